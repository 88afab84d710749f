#include "progress/card_key.h"

#include <gtest/gtest.h>

#include "support/pack_records.h"

namespace corvalin {
namespace {

std::string keyOf(const std::string& reference, const std::array<std::string, 6>& lines) {
    const ScriptureCard card = ScriptureCard::fromRecord(cardRecord(reference, lines));
    return cardKey(card.reference, card.lineFields);
}

TEST(CardKey, IsTheReferenceAndTheVerseWithoutTheBlanksAtTheirEnds) {
    const std::string key = keyOf("Ps 23:1", {"The LORD is my shepherd;", "I shall not want."});
    EXPECT_EQ(key, "Ps 23:1\nThe LORD is my shepherd; I shall not want.");
    // The same verse in another pack, typed with other blanks at the ends, shares its progress.
    EXPECT_EQ(keyOf("  Ps 23:1", {"  The LORD is my shepherd;  ", "", "I shall not want."}), key);
    // An edited verse is a new card.
    EXPECT_NE(keyOf("Ps 23:1", {"The LORD is my shepherd;", "I shall want."}), key);
    // Code page 437 is kept as UTF-8, as the log's other texts are.
    EXPECT_EQ(keyOf("Ps 23:1", {"\x82"}), "Ps 23:1\n\xC3\xA9");
}

}  // namespace
}  // namespace corvalin
