#pragma once

// The pack the progress benchmarks drill: cards "Psalm 119:1" on, each with six lines.

#include <array>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "packs/scripture_card.h"
#include "progress/card_identity.h"

namespace corvalin::bench {

// Writes a pack of `count` such cards; gives each card as the review log knows it.
inline std::vector<CardIdentity> writeBenchPack(const std::filesystem::path& pack, int count) {
    std::ofstream out(pack, std::ios::binary);
    std::vector<CardIdentity> cards;
    for (int n = 1; n <= count; ++n) {
        std::array<std::string, ScriptureCard::lineCount> lines;
        for (std::size_t line = 0; line < lines.size(); ++line) {
            lines[line] = "verse " + std::to_string(n) + ", line " + std::to_string(line + 1);
        }
        const ScriptureCard card = ScriptureCard::fromTexts("Psalm 119:" + std::to_string(n), lines);
        out << card.toRecord();
        cards.push_back(identityOf(card.reference, card.lineFields));
    }
    return cards;
}

}  // namespace corvalin::bench
