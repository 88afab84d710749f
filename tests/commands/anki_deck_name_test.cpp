#include "commands/anki_deck_name.h"

#include <gtest/gtest.h>

namespace corvalin {
namespace {

TEST(AnkiDeckName, IsThePacksNameAsAnkisHeaderHoldsIt) {
    const struct {
        std::string pack;
        std::string deck;
    } cases[] = {
        {"JOHN.PAK", "JOHN"},
        {"psalm23.pak", "psalm23"},
        {"packs/Daily Verses.Pak", "Daily Verses"},
        {"NOTES.TXT", "NOTES.TXT"},
        {"ROMROAD", "ROMROAD"},
        {"  Ps 23: .PAK", "Ps 23"},        // Anki drops blanks and colons at the ends
        {"\u00A0Juan\u3000.PAK", "Juan"},  // other blanks too
        {"Ps::23.PAK", "Ps: :23"},         // no deck inside another
        {"a:::b.PAK", "a: : :b"},
        {"two\nlines\t.PAK", "two\\x0alines\\x09"},  // a line end would end the header
        {"caf\xE9.PAK", "caf\\xe9"},                 // no UTF-8
        {"\xC2\x85next.PAK", "\\u0085next"},         // a C1 control
        {"1.PAK", "1.PAK"},                          // Anki's Default deck has the id 1
        {"-20.pak", "-20.pak"},
        {"+7.PAK", "+7.PAK"},
        {"1a.PAK", "1a"},
        {"2024", "corvalin 2024"},
        {".PAK", ".PAK"},  // no name of its own
        {"::.PAK", ".PAK"},
        {"dir/", "corvalin"},
        {"  :", "corvalin"},
    };
    for (const auto& c : cases) EXPECT_EQ(ankiDeckName(c.pack), c.deck) << c.pack;
}

}  // namespace
}  // namespace corvalin
