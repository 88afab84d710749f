#include "bible/bible_choice.h"

#include <gtest/gtest.h>

#include <vector>

// The fallbacks of the choice, which the Bibles installed for the other tests (the King James
// Version among them) never reach.

namespace corvalin {
namespace {

const BibleModule kLuther{"GerLut1545", "Luther", "de", "Luther (1545)"};
const BibleModule kVulgate{"Vulgate", "Vulgate", "la", "Latin Vulgate"};
const BibleModule kWorldEnglish{"engWEB2015eb", "WEB", "en", "World English Bible"};
const BibleModule kBritish{"BritishBible", "BB", "en-GB", "A British Bible"};

TEST(BibleChoiceWithoutKingJames, TakesTheFirstEnglishBible) {
    const std::vector<BibleModule> installed = {kLuther, kBritish, kWorldEnglish};
    EXPECT_EQ(chooseBible(installed, "")->name, "BritishBible");
}

TEST(BibleChoiceWithoutEnglish, TakesTheFirstBible) {
    const std::vector<BibleModule> installed = {kVulgate, kLuther};
    EXPECT_EQ(chooseBible(installed, "")->name, "Vulgate");
}

}  // namespace
}  // namespace corvalin
