// The pieces of a day's practice that need no screen: which words a learning step hides, the
// order in which the day's cards are asked, and which cards a day's practice holds.

#include <gtest/gtest.h>

#include "drill/practice_plan.h"
#include "drill/practice_queue.h"
#include "drill/word_mask.h"
#include "support/pack_folder.h"
#include "support/pack_records.h"

namespace corvalin {
namespace {

std::vector<VerseWord> wordsOf(const std::array<std::string, 6>& lines) {
    return verseWords(ScriptureCard::fromRecord(cardRecord("John 3:16", lines)).lineFields);
}

TEST(HiddenWords, AreTheSameForACardAndEachStepHidesWhatTheOneBeforeDid) {
    const std::vector<VerseWord> words =
        wordsOf({"For God so loved the world, that he gave his only begotten Son, that",
                 "whosoever believeth in him"});
    const std::uint64_t seed = seedOf("John 3:16");
    const std::vector<bool> third = hiddenWords(words, 1.0 / 3, seed);
    const std::vector<bool> twoThirds = hiddenWords(words, 2.0 / 3, seed);
    EXPECT_EQ(hiddenWords(words, 1.0 / 3, seed), third);
    EXPECT_EQ(std::count(third.begin(), third.end(), true), 6);  // a third of 18 words
    EXPECT_EQ(std::count(twoThirds.begin(), twoThirds.end(), true), 12);
    for (std::size_t n = 0; n < words.size(); ++n) {
        EXPECT_TRUE(!third[n] || twoThirds[n]) << words[n].text;
    }
    const std::vector<bool> all = hiddenWords(words, 1.0, seed);
    EXPECT_EQ(std::count(all.begin(), all.end(), true), static_cast<long>(words.size()));
    EXPECT_NE(hiddenWords(words, 1.0 / 3, seedOf("John 3:17")), third);
}

TEST(HiddenWords, KeepTheFirstLetterAndThePunctuation) {
    EXPECT_EQ(hiddenWordText("For"), "F__");
    EXPECT_EQ(hiddenWordText("world,"), "w____,");
    EXPECT_EQ(hiddenWordText("\"Verily,"), "\"V_____,");
    EXPECT_EQ(hiddenWordText("12"), "1_");
    // A dash standing alone is no word to hide.
    const std::vector<VerseWord> words = wordsOf({"hope - and love"});
    const std::vector<bool> all = hiddenWords(words, 1.0, 7);
    EXPECT_FALSE(all[1]);
}

PracticeCard card(std::int16_t number, double recall, bool isNew = false) {
    return {0, number, "k" + std::to_string(number), isNew, recall};
}

std::vector<std::int16_t> order(PracticeQueue queue) {
    std::vector<std::int16_t> asked;
    while (!queue.empty()) {
        asked.push_back(queue.front().card);
        queue.settle();
    }
    return asked;
}

TEST(PracticeQueue, AsksTheLeastLikelyToBeRecalledFirstThenTheNewOnes) {
    const PracticeQueue queue({card(1, 0.9), card(2, 0.5), card(3, 0.7)},
                              {card(4, 1, true), card(5, 1, true)});
    EXPECT_EQ(order(queue), (std::vector<std::int16_t>{2, 3, 1, 4, 5}));
}

TEST(PracticeQueue, AForgottenCardComesBackAfterThreeOthersOrAtTheEnd) {
    PracticeQueue queue({card(1, 0.1), card(2, 0.2), card(3, 0.3), card(4, 0.4), card(5, 0.5)}, {});
    queue.askAgainLater();
    EXPECT_EQ(order(queue), (std::vector<std::int16_t>{2, 3, 4, 1, 5}));
    PracticeQueue few({card(1, 0.1), card(2, 0.2)}, {});
    few.askAgainLater();
    EXPECT_EQ(order(few), (std::vector<std::int16_t>{2, 1}));
    few.settle();
    few.askAgainLater();  // alone: at once again
    EXPECT_EQ(few.front().card, 1);
}

// What a session keeps before each grade to take it back: copies that the queue moving on
// leaves as they were.
TEST(PracticeQueue, ACopyStaysAsItWasWhileTheQueueMovesOn) {
    PracticeQueue queue({card(1, 0.1), card(2, 0.2), card(3, 0.3), card(4, 0.4)}, {card(5, 1, true)});
    const PracticeQueue before = queue;
    queue.askAgainLater();
    queue.settle();
    const PracticeQueue middle = queue;
    queue.askAgainLater();
    queue.askAgainLater();
    EXPECT_EQ(order(before), (std::vector<std::int16_t>{1, 2, 3, 4, 5}));
    EXPECT_EQ(order(middle), (std::vector<std::int16_t>{3, 4, 1, 5}));
    EXPECT_EQ(order(queue), (std::vector<std::int16_t>{1, 5, 3, 4}));
}

// A card learned one day and reviewed on a later one was not begun that later day: the day's
// new cards are all still to come.
using PracticePlan = testing::PackFolderTest;

TEST_F(PracticePlan, ACardLearnedEarlierAndReviewedTodayLeavesTodaysNewCardsWhole) {
    writeFile("TWO.PAK", cardRecord("Memo A", {"first"}) + cardRecord("Memo B", {"second"}));
    const std::vector<std::filesystem::path> packs{"TWO.PAK"};
    std::chrono::sys_seconds now =
        std::chrono::sys_days(std::chrono::year(2026) / 12 / 1) + std::chrono::hours(12);
    ProgressKeeper progress({"progress.sqlite3", {}, {}, "test"}, [&] { return now; });
    progress.beginDrill();
    const auto answerFirst = [&](Practice& practice, ReviewMode mode) {
        const PracticeCard card = practice.queue.front();
        const LoadedPack& pack = practice.packs[card.pack];
        const CardIdentity identity =
            progress.identityOf(pack.cards.references[card.card], pack.cards.verseLines[card.card], card.key);
        progress.answer({identity, DrillDirection::ReferenceToVerse, mode, "TWO.PAK"},
                        {Grade::Known, std::nullopt}, practice.reviews);
        progress.waitUntilWritten(std::chrono::seconds(10));
        return identity;
    };
    Practice first = practiceOfToday(packs, progress, 1);
    ASSERT_EQ(countOf(first).fresh, 1);
    const CardIdentity learned = answerFirst(first, ReviewMode::Learning);
    EXPECT_EQ(countOf(practiceOfToday(packs, progress, 1)).fresh, 0) << "the day's one new card is begun";

    now += std::chrono::days(2);
    Practice later = practiceOfToday(packs, progress, 1);
    EXPECT_EQ(countOf(later).due, 1);
    EXPECT_EQ(countOf(later).fresh, 1);
    EXPECT_EQ(answerFirst(later, ReviewMode::Practice), learned);
    EXPECT_EQ(countOf(practiceOfToday(packs, progress, 1)).fresh, 1);
    progress.finish(std::chrono::seconds(10));
}

}  // namespace
}  // namespace corvalin
