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

std::vector<std::string> packProblems(std::string_view firstBytes, std::int64_t length) {
    std::vector<std::string> problems;
    if (length == 0) {
        problems.emplace_back("empty: it holds no cards");
        return problems;
    }
    if (length % static_cast<std::int64_t>(ScriptureCard::recordLength) != 0)
        problems.push_back(lengthProblem(static_cast<std::size_t>(length)));
    const std::int64_t count = packCardCount(length);
    if (count > ScriptureCard::maxCards) {
        problems.push_back("holds " + std::to_string(count) + " cards; the program loads at most " +
                           std::to_string(ScriptureCard::maxCards));
    }
    // Only the cards the program could load are looked into, so that a huge file costs no more.
    const std::vector<std::string> records = packRecords(firstBytes);
    for (std::size_t i = 0; i < records.size() && i < static_cast<std::size_t>(ScriptureCard::maxCards);
         ++i) {
        checkRecord(records[i], static_cast<std::int64_t>(i + 1), problems);
    }
    if (problems.size() > maxProblemsReported) {
        const std::size_t more = problems.size() - maxProblemsReported;
        problems.resize(maxProblemsReported);
        problems.push_back("and " + std::to_string(more) + " more problems");
    }
    return problems;
}

}  // namespace corvalin
