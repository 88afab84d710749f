#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "progress/fsrs/fsrs.h"
#include "progress/log/card_identity.h"

namespace corvalin {

// Whether a number is one of the values of an enumeration from `first` to `last`: asked before
// a number read is taken as one, since a cast to a narrow enumeration wraps it.
template <typename Enum>
constexpr bool numberWithin(int number, Enum first, Enum last) {
    return number >= static_cast<int>(first) && number <= static_cast<int>(last);
}

// The grade a user gives at the grading menu, by its key. Which rating each tells the
// scheduler is the drill's to decide.
enum class Grade : std::int8_t {
    Known = 1,          // "You knew the verse"
    NeedsStudy = 2,     // "Needs more study"
    InstantReview = 3,  // "INSTANT review of verse": the same card again, nothing counted
};

enum class DrillDirection : std::int8_t { ReferenceToVerse = 1, VerseToReference = 2 };

// How the card was asked: in a drill, its retest, a drill typed, learning a new card, or a
// day's practice.
enum class ReviewMode : std::int8_t { Drill, Retest, Typing, Learning, Practice };

// One grade given: made where the grade is given, written to the review log as one row, and
// read back from it as the same value.
struct Review {
    std::string uid;  // unique on every machine: the machine's name and a number ("laptop-3f2a:17")
    CardIdentity card;
    std::chrono::sys_seconds time;
    Grade grade = Grade::Known;
    std::optional<Rating> rating;  // what it told the scheduler; nothing for a grade only logged
    DrillDirection direction = DrillDirection::ReferenceToVerse;
    ReviewMode mode = ReviewMode::Drill;
    std::string pack;  // the path of the pack it was asked from
};

// The machine a uid names: what comes before its first ':' ("laptop-3f2a" of "laptop-3f2a:17").
std::string_view machineOfUid(std::string_view uid);

// The mode as the log writes it ("drill", "retest", "typing"), and back; nothing for a text
// that names no mode.
std::string_view modeName(ReviewMode mode);
std::optional<ReviewMode> modeNamed(std::string_view name);

}  // namespace corvalin
