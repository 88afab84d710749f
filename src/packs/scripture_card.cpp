#include "packs/scripture_card.h"

#include "base/failure.h"

namespace corvalin {

namespace {

// The text padded with blanks, or cut, to exactly `width` bytes.
std::string fitted(std::string_view text, std::size_t width) {
    std::string result(text.substr(0, width));
    result.resize(width, ' ');
    return result;
}

}  // namespace

ScriptureCard ScriptureCard::fromRecord(std::string_view record) {
    if (record.size() != recordLength) {
        throw Failure(
            FailureKind::Internal, "splitting a card record", "",
            "it has " + std::to_string(record.size()) + " bytes, not " + std::to_string(recordLength));
    }
    ScriptureCard card;
    card.reference = record.substr(0, referenceLength);
    for (std::size_t line = 1; line <= lineCount; ++line) {
        card.lineFields[line - 1] = record.substr(lineFieldOffset(line), lineFieldLength);
    }
    return card;
}

ScriptureCard ScriptureCard::fromTexts(std::string_view reference,
                                       std::span<const std::string, lineCount> lineTexts) {
    ScriptureCard card;
    card.reference = fitted(reference, referenceLength);
    for (std::size_t i = 0; i < lineCount; ++i) {
        card.lineFields[i] = lineSeparator + fitted(lineTexts[i], lineTextLength);
    }
    return card;
}

std::string ScriptureCard::toRecord() const {
    std::string record = reference;
    for (const std::string& field : lineFields) {
        record += field;
    }
    return record;
}

std::string completedCardRecord(std::string_view present) {
    std::string record(present.substr(0, ScriptureCard::recordLength));
    record.resize(ScriptureCard::recordLength, ' ');
    for (std::size_t line = 1; line <= ScriptureCard::lineCount; ++line) {
        if (lineFieldOffset(line) >= present.size()) {
            record[lineFieldOffset(line)] = ScriptureCard::lineSeparator;
        }
    }
    return record;
}

std::string_view shownLineText(std::string_view lineField) {
    return lineField.empty() ? lineField : lineField.substr(1);
}

std::int64_t packCardCount(std::int64_t byteLength) {
    const auto length = static_cast<std::int64_t>(ScriptureCard::recordLength);
    return (byteLength + length / 2) / length;
}

std::optional<std::string> noRoomFor(std::int64_t adding, std::int64_t holding) {
    if (holding + adding <= ScriptureCard::maxCards) return std::nullopt;
    return "it holds " + std::to_string(holding) + " cards; " + std::to_string(adding) +
           " more would pass the " + std::to_string(ScriptureCard::maxCards) + " that a pack can hold";
}

std::vector<std::string> splitCardRecord(std::string_view text, std::size_t fieldCount) {
    std::vector<std::string> fields;
    while (fields.size() < fieldCount) {
        const std::size_t separator = text.find(ScriptureCard::lineSeparator);
        if (separator == std::string_view::npos) {
            fields.emplace_back(text);
            break;
        }
        fields.emplace_back(text.substr(0, separator));
        text.remove_prefix(separator + 1);
    }
    return fields;
}

CardFields cardFieldsFromRecord(std::string_view record) {
    const std::vector<std::string> split = splitCardRecord(record, cardFieldCount);
    CardFields fields;
    for (std::size_t i = 0; i < cardFieldCount; ++i) {
        const std::size_t width = i == 0 ? ScriptureCard::referenceLength : ScriptureCard::lineTextLength;
        fields[i] = fitted(i < split.size() ? std::string_view(split[i]) : "", width);
    }
    return fields;
}

std::string cardRecordFromFields(const CardFields& fields) {
    return ScriptureCard::fromTexts(fields[0],
                                    std::span<const std::string, cardFieldCount>(fields).subspan<1>())
        .toRecord();
}

}  // namespace corvalin
