#pragma once

// The packs the progress benchmarks drill: cards "Psalm 119:1" on, or of references given, each
// with six lines.

#include <array>
#include <filesystem>
#include <fstream>
#include <span>
#include <string>
#include <vector>

#include "packs/scripture_card.h"
#include "progress/log/card_identity.h"

namespace corvalin::bench {

// Writes a pack of cards of these references; gives each card as the review log knows it, by the
// verses `namer` tells of its reference when it tells any.
inline std::vector<CardIdentity> writeBenchPack(const std::filesystem::path& pack,
                                                std::span<const std::string> references,
                                                const VerseNamer& namer = {}) {
    std::ofstream out(pack, std::ios::binary);
    std::vector<CardIdentity> cards;
    for (std::size_t n = 1; n <= references.size(); ++n) {
        std::array<std::string, ScriptureCard::lineCount> lines;
        for (std::size_t line = 0; line < lines.size(); ++line) {
            lines[line] = "verse " + std::to_string(n) + ", line " + std::to_string(line + 1);
        }
        const ScriptureCard card = ScriptureCard::fromTexts(references[n - 1], lines);
        out << card.toRecord();
        cards.push_back(CardNamer(namer).identityOf(card.reference, card.lineFields));
    }
    return cards;
}

// Writes a pack of `count` cards, Psalm 119:1 on.
inline std::vector<CardIdentity> writeBenchPack(const std::filesystem::path& pack, int count) {
    std::vector<std::string> references;
    for (int n = 1; n <= count; ++n) references.push_back("Psalm 119:" + std::to_string(n));
    return writeBenchPack(pack, references);
}

}  // namespace corvalin::bench
