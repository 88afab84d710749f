/*
 * Tests how a paper is recognised by name and how choosePaper settles on one. The sources are
 * tried in a fixed order, and one that is absent or names a paper other than the two known is
 * passed over for the next, with A4 at the end. The printer's paper comes through a callback,
 * which lets a test count how often it is asked.
 */
#include "cards/paper.h"

#include <gtest/gtest.h>

namespace corvalin {
namespace {

TEST(Paper, NamesAreThoseOfTheOptionPapersizeAndCupsInAnyCase) {
    for (const char* name : {"a4", "A4", "iso_a4_210x297mm"}) EXPECT_EQ(paperNamed(name), Paper::A4) << name;
    for (const char* name : {"letter", "Letter", "na_letter_8.5x11in"})
        EXPECT_EQ(paperNamed(name), Paper::Letter) << name;
    // The whole name has to match: the blank after the last a4 is not trimmed away.
    for (const char* name : {"", "a5", "legal", "a4 "}) EXPECT_FALSE(paperNamed(name)) << name;
}

TEST(Paper, AskedForElseThePrintersElsePapersizeElseTheLocalesElseA4) {
    struct Case {
        const char* name;
        std::optional<Paper> asked;
        // Without a value the printer names no paper.
        std::optional<std::string> media;
        std::string paperSize;
        std::string territory;
        Paper chosen;
    };
    // A printer's media may be a list with commas: in "Upper,na_letter_8.5x11in" the tray is
    // skipped and the paper after it counts.
    const Case cases[] = {
        {"asked", Paper::A4, "Letter", "letter", "US", Paper::A4},
        {"the printer's", {}, "Letter", "a4", "DE", Paper::Letter},
        {"the printer's, with its tray", {}, "Upper,na_letter_8.5x11in", "a4", "DE", Paper::Letter},
        {"a printer's other paper passed over", {}, "Legal", "a4", "US", Paper::A4},
        {"PAPERSIZE", {}, {}, "letter", "DE", Paper::Letter},
        {"another PAPERSIZE passed over", {}, {}, "a5", "US", Paper::Letter},
        {"the US", {}, {}, "", "US", Paper::Letter},
        {"Canada", {}, {}, "", "CA", Paper::Letter},
        {"elsewhere", {}, {}, "", "GB", Paper::A4},
        {"no locale", {}, {}, "", "", Paper::A4},
    };
    for (const Case& c : cases) {
        int asks = 0;
        const PaperDefaults defaults{[&] {
                                         ++asks;
                                         return c.media;
                                     },
                                     c.paperSize, c.territory};
        EXPECT_EQ(choosePaper(c.asked, defaults), c.chosen) << c.name;
        // The printing system is asked only when nothing before it decides.
        EXPECT_EQ(asks, c.asked ? 0 : 1) << c.name;
    }
}

TEST(Paper, WithNoPrinterToAskTheRestDecide) {
    // The callback is left empty here, so choosePaper has to go on without calling it.
    EXPECT_EQ(choosePaper({}, {{}, "letter", ""}), Paper::Letter);
}

}  // namespace
}  // namespace corvalin
