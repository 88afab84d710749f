#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <iostream>
#include <random>

#include "editor_e2e_fixture.h"

namespace corvalin {
namespace {

using EditorDurability = EditorProgramTest;

constexpr int kCardsBefore = 12;
constexpr int kCardsTyped = 6;

// Card n as the kill test types it: long enough that its record crosses a page of the file now
// and then, different for every card.
std::array<std::string, 6> killTestLines(int n) {
    const std::string number = std::to_string(n);
    return {"line one of card " + number,
            "line two of card " + number,
            "line three",
            "line four",
            "line five",
            "the last line of card " + number};
}
std::string killTestReference(int n) { return "Card " + std::to_string(n); }

// From the edit menu to the first new card's screen of the pack of kCardsBefore cards.
testing::AssertionResult startAppending(PtySession& session) {
    session.type("2");
    if (!session.waitFor([&] { return session.find("Name of Corvalindeth Packet to Edit: ").has_value(); })) {
        return testing::AssertionFailure() << "no name prompt";
    }
    session.type("KILL.PAK\r");
    if (!session.waitForText(1, 1, "KILL.PAK - Scripture Card # 13 ")) {
        return testing::AssertionFailure() << "no card screen";
    }
    return testing::AssertionSuccess();
}

// The program asks "Any more verses" after card k of those typed: card k is on disk.
bool asksForMoreAfter(const PtySession& session, int k) {
    const std::string header = "KILL.PAK - Scripture Card # " + std::to_string(kCardsBefore + k) + " ";
    return session.text(1, 1, static_cast<int>(header.size())) == header &&
           session.text(12, 1, 23) == "Any more verses  (Y/N)?";
}

// Types card k of those typed and confirms it once the question is asked.
testing::AssertionResult typeCard(PtySession& session, int k) {
    const int n = kCardsBefore + k;
    session.type(cardKeys(killTestReference(n), killTestLines(n)));
    const std::string header = "KILL.PAK - Scripture Card # " + std::to_string(n) + " ";
    if (!session.waitFor([&] {
            return session.text(1, 1, static_cast<int>(header.size())) == header &&
                   session.text(11, 1, 31) == "Is everything correct ?  (Y/N)?";
        })) {
        return testing::AssertionFailure() << "no question after card " << n;
    }
    session.type("y");
    return testing::AssertionSuccess();
}

// Every record is whole, the first kCardsBefore are untouched, and the cards written after
// them are the typed ones, at least the `confirmed` ones.
testing::AssertionResult wholeWithConfirmedCards(const std::string& pack, int confirmed) {
    if (pack.size() % 441 != 0) {
        return testing::AssertionFailure() << "the pack is " << pack.size() << " bytes, not whole records";
    }
    const int cards = static_cast<int>(pack.size() / 441);
    if (cards < kCardsBefore + confirmed || cards > kCardsBefore + kCardsTyped) {
        return testing::AssertionFailure()
               << cards << " cards, while " << confirmed << " were confirmed after " << kCardsBefore;
    }
    for (int n = 1; n <= cards; ++n) {
        const std::string expected =
            n <= kCardsBefore ? sampleRecord(n) : cardRecord(killTestReference(n), killTestLines(n));
        if (pack.compare(static_cast<std::size_t>(n - 1) * 441, 441, expected) != 0) {
            return testing::AssertionFailure() << "card " << n << " is not what was typed";
        }
    }
    return testing::AssertionSuccess();
}

// Each run types some cards, waiting for "Any more verses" after each as a person would, and is
// killed at a random moment after confirming the last: while it takes the keys, while it writes
// the card, or while it asks for more.
TEST_F(EditorDurability, KilledAtRandomMomentsWhileWritingCardsEveryRecordIsWholeAndEveryConfirmedCardThere) {
    constexpr int kRuns = 250;
    const unsigned seed = std::random_device{}();
    std::mt19937 random(seed);
    RecordProperty("seed", static_cast<int>(seed));

    // A run without a kill gives the span from typing a card to the question after it.
    writePack("KILL.PAK", samplePack(kCardsBefore));
    ASSERT_TRUE(reachEditMenu());
    ASSERT_TRUE(startAppending(session()));
    std::chrono::microseconds cardSpan{0};
    for (int k = 1; k <= kCardsTyped; ++k) {
        const auto typed = std::chrono::steady_clock::now();
        ASSERT_TRUE(typeCard(session(), k)) << screenForMessage();
        ASSERT_TRUE(session().waitFor([&] { return asksForMoreAfter(session(), k); })) << screenForMessage();
        cardSpan = std::max(cardSpan, std::chrono::duration_cast<std::chrono::microseconds>(
                                          std::chrono::steady_clock::now() - typed));
        session().type(k < kCardsTyped ? "y" : "n");
    }
    ASSERT_TRUE(showsEditMenu());
    ASSERT_TRUE(wholeWithConfirmedCards(fileBytes("KILL.PAK"), kCardsTyped));

    int killedBeforeTheQuestion = 0;
    for (int run = 1; run <= kRuns; ++run) {
        writePack("KILL.PAK", samplePack(kCardsBefore));
        ASSERT_TRUE(reachEditMenu()) << "run " << run;
        ASSERT_TRUE(startAppending(session())) << "run " << run;
        const int last = std::uniform_int_distribution<int>(1, kCardsTyped)(random);
        const std::chrono::microseconds delay(
            std::uniform_int_distribution<long long>(0, cardSpan.count() * 5 / 4)(random));
        int confirmed = 0;
        for (int k = 1; k < last; ++k) {
            ASSERT_TRUE(typeCard(session(), k)) << "run " << run;
            ASSERT_TRUE(session().waitFor([&] { return asksForMoreAfter(session(), k); })) << "run " << run;
            confirmed = k;
            session().type("y");
        }
        ASSERT_TRUE(typeCard(session(), last)) << "run " << run;
        const auto killAt = std::chrono::steady_clock::now() + delay;
        session().waitFor(
            [&] {
                if (asksForMoreAfter(session(), last)) confirmed = last;
                return std::chrono::steady_clock::now() >= killAt;
            },
            std::chrono::duration_cast<std::chrono::milliseconds>(delay) + std::chrono::milliseconds(1));
        session().sendSignal(SIGKILL);
        ASSERT_TRUE(session().waitForExit().has_value());
        if (confirmed < last) ++killedBeforeTheQuestion;
        ASSERT_TRUE(wholeWithConfirmedCards(fileBytes("KILL.PAK"), confirmed))
            << "run " << run << ", seed " << seed;
    }
    RecordProperty("runs", kRuns);
    std::cout << kRuns << " runs killed at random moments, " << killedBeforeTheQuestion
              << " of them before the question after the last card was seen (seed " << seed << ")\n";
}

// The next card would cross the file size limit: the write fails, the program says so and goes
// back to the edit menu, and the pack stays as it was.
TEST_F(EditorDurability, WriteFailureSaysSoAndGoesBackToTheEditMenuWithThePackIntact) {
    writePack("LIMIT.PAK", samplePack(kCardsBefore));
    rlimit before{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &before), 0);
    rlimit limited = before;
    limited.rlim_cur = kCardsBefore * 441 + 200;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limited), 0);
    start(Start{});  // the program inherits the limit
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &before), 0);

    ASSERT_TRUE(reachMainMenu());
    session().type("4");
    ASSERT_TRUE(showsEditMenu());
    ASSERT_TRUE(namePack('2', "LIMIT.PAK"));
    ASSERT_TRUE(shows(1, 1, "LIMIT.PAK - Scripture Card # 13 "));
    session().type(cardKeys("Romans 10:17", {"So then faith cometh by hearing,",
                                             "and hearing by the word of God.", "", "", "", ""}));
    ASSERT_TRUE(answer(11, "Is everything correct ?  (Y/N)?", "y"));
    ASSERT_TRUE(shows(12, 1, "The card was not saved in LIMIT.PAK:"));
    EXPECT_TRUE(shows(13, 1, "  File too large."));
    EXPECT_TRUE(shows(14, 1, "Press any key to go back to the edit menu"));
    EXPECT_EQ(fileBytes("LIMIT.PAK"), samplePack(kCardsBefore));

    session().type("x");
    ASSERT_TRUE(showsEditMenu());
    session().type("4");
    ASSERT_TRUE(showsMainMenu());
    session().type("6");
    const auto status = session().waitForExit();
    ASSERT_TRUE(status.has_value());
    EXPECT_TRUE(status->exited && status->code == 0) << status->describe();
    EXPECT_EQ(fileBytes("LIMIT.PAK"), samplePack(kCardsBefore));
}

}  // namespace
}  // namespace corvalin
