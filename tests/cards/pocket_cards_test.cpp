#include "cards/pocket_cards.h"

#include <gtest/gtest.h>

#include "support/pack_records.h"

namespace corvalin {
namespace {

TEST(PocketCards, ACardIsItsTextsInUnicodeWithTheLinesMadeOneParagraph) {
    const ScriptureCard card = ScriptureCard::fromRecord(cardRecord(
        "Ps 23:1 \x90", {"  The LORD is my caf\x82, se\xA4or,", "", "\x91ther \xB3 ok  ", "", "", ""}));
    const PocketCard pocket = pocketCardOf(card, "PSALM23");
    EXPECT_EQ(pocket.reference, "Ps 23:1 \xC3\x89");
    EXPECT_EQ(pocket.verse, "The LORD is my caf\xC3\xA9, se\xC3\xB1or, \xC3\xA6ther \xE2\x94\x82 ok");
    EXPECT_EQ(pocket.packName, "PSALM23");
}

TEST(PocketCards, APackIsNamedByItsFileWithoutFolderOrExtension) {
    EXPECT_EQ(packNameOf("packs/JOHN.PAK"), "JOHN");
    EXPECT_EQ(packNameOf("/x/caf\xC3\xA9.pak"), "caf\xC3\xA9");
    // Bytes that are no UTF-8 are shown as on the screen, never handed on as they are.
    EXPECT_EQ(packNameOf("bad\xFF.PAK"), "bad?");
}

}  // namespace
}  // namespace corvalin
