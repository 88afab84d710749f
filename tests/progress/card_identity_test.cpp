#include "progress/log/card_identity.h"

#include <gtest/gtest.h>

#include "support/pack_records.h"

namespace corvalin {
namespace {

CardIdentity identity(const std::string& reference, const std::array<std::string, 6>& lines,
                      const VerseNamer& namer = {}) {
    const ScriptureCard card = ScriptureCard::fromRecord(cardRecord(reference, lines));
    return CardNamer(namer).identityOf(card.reference, card.lineFields);
}

TEST(CardName, IsTheReferenceAndTheVerseWithoutTheBlanksAtTheirEnds) {
    const std::string name = identity("Ps 23:1", {"The LORD is my shepherd;", "I shall not want."}).name;
    EXPECT_EQ(name, "Ps 23:1\nThe LORD is my shepherd; I shall not want.");
    // The same verse in another pack, typed with other blanks at the ends, has the same name.
    EXPECT_EQ(identity("  Ps 23:1", {"  The LORD is my shepherd;  ", "", "I shall not want."}).name, name);
    // An edited verse has another name.
    EXPECT_NE(identity("Ps 23:1", {"The LORD is my shepherd;", "I shall want."}).name, name);
    // Code page 437 is kept as UTF-8, as the log's other texts are.
    EXPECT_EQ(identity("Ps 23:1", {"\x82"}).name, "Ps 23:1\n\xC3\xA9");
    // Read straight from the record, the same name.
    const std::string record = cardRecord("  Ps 23:1", {"The LORD is my shepherd;", "", "I shall \x82."});
    const ScriptureCard card = ScriptureCard::fromRecord(record);
    EXPECT_EQ(cardNameOfRecord(record), cardName(card.reference, card.lineFields));
}

TEST(CardKey, IsTheVersesTheReferenceNamesElseTheName) {
    const VerseNamer namer = [](std::string_view reference) -> std::optional<std::string> {
        if (reference == "Ps 23:1" || reference == "Psalm 23:1") return "Ps.23.1";
        return std::nullopt;
    };
    const CardIdentity card = identity("Ps 23:1", {"The LORD is my shepherd;"}, namer);
    EXPECT_EQ(card.key, "verses:Ps.23.1");
    // Another spelling of the reference, or a corrected text, is the same card.
    EXPECT_EQ(identity("Psalm 23:1", {"The LORD is my shepherd."}, namer).key, card.key);
    // A reference that names no verse, or no Bible to ask, leaves the card known by its name.
    const CardIdentity note = identity("Memo", {"Pray daily"}, namer);
    EXPECT_EQ(note.key, "text:" + note.name);
    EXPECT_EQ(identity("Ps 23:1", {"The LORD is my shepherd;"}).key, "text:" + card.name);
}

}  // namespace
}  // namespace corvalin
