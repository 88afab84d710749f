#include "packs/verse_store.h"

#include <gtest/gtest.h>

#include "support/failure_of.h"

namespace corvalin {
namespace {

ScriptureCard cardNamed(const std::string& reference) {
    const std::array<std::string, 6> lines = {"line one", "", "", "", "", "line six"};
    return ScriptureCard::fromTexts(reference, lines);
}

TEST(VerseStoreTest, StoresCardsOneToOneHundredTwentyUnderTheirNumbers) {
    VerseStore store;
    store.storeCard(1, cardNamed("FIRST"));
    store.storeCard(120, cardNamed("LAST"));
    EXPECT_EQ(store.references[1], "FIRST          ");
    EXPECT_EQ(store.references[120], "LAST           ");
    EXPECT_EQ(store.verseLines[120][0], "\\line one" + std::string(62, ' '));
    EXPECT_EQ(store.verseLines[120][5], "\\line six" + std::string(62, ' '));
    EXPECT_TRUE(store.references[0].empty());
}

TEST(VerseStoreTest, HasNoRoomOutsideCardsOneToOneHundredTwenty) {
    VerseStore store;
    for (const std::int64_t n : {121, 0, -1}) {
        const auto failure = failureOf([&] { store.storeCard(n, cardNamed("OVER")); });
        ASSERT_TRUE(failure);
        EXPECT_EQ(failure->kind(), FailureKind::TableIndexOutOfRange);
    }
    for (const std::string& reference : store.references) {
        EXPECT_TRUE(reference.empty());
    }
}

}  // namespace
}  // namespace corvalin
