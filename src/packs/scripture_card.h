#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace corvalin {

// One pack record: a 15-byte reference and six 71-byte line fields, each field starting with
// the separator. Bytes are code page 437 and are kept exactly as they are.
struct ScriptureCard {
    static constexpr std::size_t recordLength = 441;
    static constexpr std::size_t referenceLength = 15;
    static constexpr std::size_t lineFieldLength = 71;
    static constexpr std::size_t lineTextLength = 70;
    static constexpr std::size_t lineCount = 6;
    static constexpr int maxCards = 120;
    static constexpr char lineSeparator = '\\';

    std::string reference;                          // referenceLength bytes
    std::array<std::string, lineCount> lineFields;  // lineFieldLength bytes, separator first

    // Cuts a whole record at its fixed offsets. Throws Failure unless it is recordLength bytes.
    static ScriptureCard fromRecord(std::string_view record);
    // A card from typed texts, each padded with blanks (or cut) to its width.
    static ScriptureCard fromTexts(std::string_view reference,
                                   std::span<const std::string, lineCount> lineTexts);

    std::string toRecord() const;
};

// The names of pack files, as the listings show them.
inline constexpr const char* packFilePattern = "*.PAK";

// Byte offset of line field `line` (1 to 6) in a record.
constexpr std::size_t lineFieldOffset(std::size_t line) {
    return ScriptureCard::referenceLength + (line - 1) * ScriptureCard::lineFieldLength;
}

// A record whose first bytes are `present` (at most a record): the bytes it lacks are blanks,
// with the separator at the start of each line field they reach.
std::string completedCardRecord(std::string_view present);

// What a reader sees of a line field: everything after its separator.
std::string_view shownLineText(std::string_view lineField);

// Number of cards in a pack file of this length: the length in records, to the nearest whole.
std::int64_t packCardCount(std::int64_t byteLength);

// Why `adding` cards more do not go into a pack of `holding` cards, in the words a pack refuses
// them with ("it holds 118 cards; 3 more would pass the 120 that a pack can hold"); nothing when
// they fit.
std::optional<std::string> noRoomFor(std::int64_t adding, std::int64_t holding);

// The editor's split of a record text: fields in turn up to each separator; the last assigned
// field takes the rest of the text. Returns only the fields assigned, at most fieldCount.
std::vector<std::string> splitCardRecord(std::string_view text, std::size_t fieldCount);

// The editor's seven working fields: the reference (15 bytes) and six line texts (70 bytes).
inline constexpr std::size_t cardFieldCount = 1 + ScriptureCard::lineCount;
using CardFields = std::array<std::string, cardFieldCount>;

// Splits a record as the editor does, each field fitted to its width. Fields that a damaged
// record lacks are blank, so they can never carry over another card's texts.
CardFields cardFieldsFromRecord(std::string_view record);
// The record the editor writes for its fields.
std::string cardRecordFromFields(const CardFields& fields);

}  // namespace corvalin
