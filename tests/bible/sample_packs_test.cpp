/*
 * Runs each sample pack's source through the pack text parser, then looks every resulting card up
 * again by its own reference in the library and compares the two as joined text.
 */
#include "sample_packs.h"

#include <gtest/gtest.h>

#include "bible/bible_library.h"
#include "card_texts.h"
#include "commands/pack_text.h"
#include "console/code_page_437.h"
#include "subprocess.h"

namespace corvalin {
namespace {

using testing::joinedText;
using testing::withoutTrailingBlanks;

// A slip in typing a sample verse shows here, against the King James module's own text.
TEST(SamplePacks, HoldTheKingJamesTextOfEveryReference) {
    BibleLibrary library({CORVALIN_SWORD_PLUGIN});
    for (const SamplePack& sample : samplePacks()) {
        const PackFromText pack = packFromText(readFile(sample.source));
        ASSERT_TRUE(pack.problems.empty()) << sample.source;
        for (const ScriptureCard& card : pack.cards) {
            // The card's reference is padded and in code page 437; the lookup is given it trimmed
            // and as UTF-8.
            const std::string reference = cp437ToUtf8(withoutTrailingBlanks(card.reference));
            const Result<LookedUpCards> looked = library.cards(reference, "KJV");
            ASSERT_TRUE(looked) << sample.source << ": " << looked.failure().what();
            // The single card is viewed as a span of length one, so that both sides go through
            // joinedText.
            EXPECT_EQ(joinedText(std::span(&card, 1)), joinedText(looked->cards))
                << sample.source << ": " << reference;
        }
    }
}

}  // namespace
}  // namespace corvalin
