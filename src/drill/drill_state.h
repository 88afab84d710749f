#pragma once

#include <cstdint>

namespace corvalin {

enum class DrillDirection : std::int16_t { ReferenceToVerse = 1, VerseToReference = 2 };

// The counters of the drill and the retest; all zero after the program state is discarded.
struct DrillState {
    DrillDirection direction = DrillDirection::ReferenceToVerse;
    std::int16_t refToVerseLeft = 0;
    std::int16_t verseToRefLeft = 0;
    std::int16_t askedCount = 0;
    std::int16_t correctCount = 0;
    std::int16_t scorePercent = 0;
    std::int16_t currentCard = 0;
    std::int16_t missedRefToVerseLeft = 0;
    std::int16_t missedVerseToRefLeft = 0;
    std::int16_t currentEntry = 0;
};

}  // namespace corvalin
