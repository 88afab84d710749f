#include "commands/pack_check.h"

#include <cstdio>

#include "commands/pack_records.h"
#include "packs/scripture_card.h"

namespace corvalin {
namespace {

constexpr char kSeparator = ScriptureCard::lineSeparator;

bool isControlCode(char byte) {
    const auto value = static_cast<unsigned char>(byte);
    return value < 0x20 || value == 0x7F;
}

std::string hexByte(char byte) {
    char text[8];
    std::snprintf(text, sizeof text, "0x%02X", static_cast<unsigned char>(byte));
    return text;
}

bool isSeparator(char byte) { return byte == kSeparator; }

// The bytes of a field that `matches` picks, from column 1 on: the first one's column and how
// many there are.
struct Found {
    std::size_t column = 0;
    std::size_t count = 0;
};

Found findBytes(std::string_view field, bool (*matches)(char)) {
    Found found;
    for (std::size_t column = 1; column < field.size(); ++column) {
        if (!matches(field[column])) continue;
        if (found.count++ == 0) found.column = column;
    }
    return found;
}

std::string atColumn(const Found& found) {
    std::string text = " at column " + std::to_string(found.column);
    if (found.count > 1) text += " (and " + std::to_string(found.count - 1) + " more)";
    return text;
}

// The problems of one field; `field` starts one byte before its column 1.
void checkField(std::string_view field, const std::string& place, std::vector<std::string>& problems) {
    if (const Found separators = findBytes(field, isSeparator); separators.count > 0) {
        problems.push_back(place + "separator \"\\\" out of place" + atColumn(separators));
    }
    if (const Found controls = findBytes(field, isControlCode); controls.count > 0) {
        problems.push_back(place + "control code " + hexByte(field[controls.column]) + atColumn(controls));
    }
}

void checkRecord(std::string_view record, std::int64_t card, std::vector<std::string>& problems) {
    const std::string cardPlace = "card " + std::to_string(card);
    // A blank before the reference makes its columns count from 1 like a line's text.
    checkField(" " + std::string(record.substr(0, ScriptureCard::referenceLength)),
               cardPlace + ", reference: ", problems);
    for (std::size_t line = 1; line <= ScriptureCard::lineCount; ++line) {
        const std::string_view field = record.substr(lineFieldOffset(line), ScriptureCard::lineFieldLength);
        const std::string place = cardPlace + ", line " + std::to_string(line) + ": ";
        if (field.front() != kSeparator) {
            problems.push_back(place + "does not begin with the separator \"\\\"");
        }
        checkField(field, place, problems);
    }
}

std::string lengthProblem(std::size_t length) {
    const std::size_t over = length % ScriptureCard::recordLength;
    const std::string start = "length of " + std::to_string(length) + " bytes is not a whole number of " +
                              std::to_string(ScriptureCard::recordLength) + "-byte records: ";
    const bool counted = packCardCount(static_cast<std::int64_t>(length)) >
                         static_cast<std::int64_t>(length / ScriptureCard::recordLength);
    return start + (counted ? "the last card has only " + std::to_string(over) + " of its bytes"
                            : std::to_string(over) + " bytes after the last card are ignored");
}

}  // namespace

std::vector<std::string> packProblems(std::string_view packBytes) {
    std::vector<std::string> problems;
    if (packBytes.empty()) {
        problems.emplace_back("empty: the program takes an empty file for a pack that does not exist");
        return problems;
    }
    if (packBytes.size() % ScriptureCard::recordLength != 0)
        problems.push_back(lengthProblem(packBytes.size()));
    const std::vector<std::string> records = packRecords(packBytes);
    if (records.size() > static_cast<std::size_t>(ScriptureCard::maxCards)) {
        problems.push_back("holds " + std::to_string(records.size()) + " cards; the program loads at most " +
                           std::to_string(ScriptureCard::maxCards));
    }
    for (std::size_t i = 0; i < records.size(); ++i) {
        checkRecord(records[i], static_cast<std::int64_t>(i + 1), problems);
    }
    return problems;
}

}  // namespace corvalin
