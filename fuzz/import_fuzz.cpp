// Any bytes as the plain text of a pack: reading it never crashes, a text read without
// problems gives sound cards, and writing those cards out again reads back the same.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "commands/pack_text.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace corvalin;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const PackFromText read = packFromText(text);
    if (!read.problems.empty()) return 0;
    if (read.cards.empty() || read.cards.size() > static_cast<std::size_t>(ScriptureCard::maxCards))
        std::abort();
    for (const ScriptureCard& card : read.cards) {
        const std::string record = card.toRecord();
        if (record.size() != ScriptureCard::recordLength) std::abort();
        for (std::size_t line = 1; line <= ScriptureCard::lineCount; ++line) {
            if (record[lineFieldOffset(line)] != ScriptureCard::lineSeparator) std::abort();
        }
        if (record.find(ScriptureCard::lineSeparator) != lineFieldOffset(1)) std::abort();
    }
    const PackFromText again = packFromText(packToText(read.cards));
    if (!again.problems.empty() || again.cards.size() != read.cards.size()) std::abort();
    for (std::size_t i = 0; i < read.cards.size(); ++i) {
        if (again.cards[i].toRecord() != read.cards[i].toRecord()) std::abort();
    }
    return 0;
}
