#include "commands/pack_records.h"

#include "packs/scripture_card.h"

namespace corvalin {

std::vector<std::string> packRecords(std::string_view packBytes) {
    const auto count = packCardCount(static_cast<std::int64_t>(packBytes.size()));
    std::vector<std::string> records;
    records.reserve(static_cast<std::size_t>(count));
    for (std::int64_t n = 0; n < count; ++n) {
        const std::size_t offset = static_cast<std::size_t>(n) * ScriptureCard::recordLength;
        records.push_back(completedCardRecord(packBytes.substr(offset, ScriptureCard::recordLength)));
    }
    return records;
}

}  // namespace corvalin
