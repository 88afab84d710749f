// What an answer means, as a user gives it in a drill, its retest and the day's review: one
// meaning for each key everywhere, read back from the log.

#include "logged_program_fixture.h"
#include "support/pack_records.h"
#include "support/test_files.h"

namespace corvalin {
namespace {

class Answers : public LoggedProgramTest {
protected:
    void SetUp() override {
        LoggedProgramTest::SetUp();
        writeFile(workingDirectory_ / "ONE.PAK", cardRecord("John 3:16", {"For God so loved the world"}) +
                                                     cardRecord("Romans 6:23", {"For the wages of sin"}));
    }

    // Each grade of the card asked as `reference` (as the question showed it): mode, key, rating.
    std::string gradesOf(std::string reference) const {
        reference.erase(reference.find_last_not_of(' ') + 1);
        return logQuery(
            "SELECT r.mode || ' ' || r.grade || ' ' || ifnull(r.rating, '-') FROM reviews r JOIN "
            "card_names n ON n.card = r.card WHERE n.name LIKE '" +
            reference + "%' ORDER BY r.rowid");
    }

    void chooseDrillDirection() {
        ASSERT_TRUE(shows(10, 29, " 1 - REFERENCE to VERSE"));
        session().type("1");
    }
};

// 3 (show it again) before a card's first 1 makes that 1 a card forgotten, in each of the three:
// logged Again, and due again at once.
TEST_F(Answers, ThreeBeforeTheFirstOneMakesItForgottenInADrillItsRetestAndTodaysReview) {
    session_ = startAt("2026-12-24 09:00:00", {});
    ASSERT_TRUE(reachMainMenu());
    session().type("1");
    ASSERT_TRUE(shows(22, 25, "Memory Pack Name? "));
    session().type("ONE.PAK\r");
    chooseDrillDirection();
    const std::string shownAgain = grade(session(), '3');
    EXPECT_EQ(grade(session(), '1'), shownAgain) << "the same card again";
    const std::string missed = grade(session(), '2');
    ASSERT_TRUE(shows(17, 18, kQuizzed));
    EXPECT_TRUE(shows(3, 18, " # CORRECT = 1")) << "the drill counts the key";
    session().type(" ");
    ASSERT_TRUE(showsMainMenu());
    session().type("2");
    chooseDrillDirection();
    EXPECT_EQ(grade(session(), '3'), missed);
    grade(session(), '1');
    ASSERT_TRUE(shows(17, 3, "You have been retested with all missed verses/refs."));
    session().type(" ");
    ASSERT_TRUE(showsMainMenu());
    session().press(Key::F1);
    expectFarewell(session());
    EXPECT_EQ(gradesOf(shownAgain), "drill 3 -\ndrill 1 1\n");
    EXPECT_EQ(gradesOf(missed), "drill 2 1\nretest 3 -\nretest 1 1\n");

    // Both are due the next day. In today's review the card shown again comes back, as one
    // forgotten does, and its answer then is rated afresh.
    const auto today = startAt("2026-12-25 09:00:00", {"today", "ONE.PAK"});
    const std::string first = grade(*today, '3');
    EXPECT_EQ(grade(*today, '1'), first);
    const std::string other = grade(*today, '1');
    EXPECT_NE(other, first);
    EXPECT_EQ(grade(*today, '1'), first) << "asked again, until known";
    EXPECT_TRUE(today->waitForText(8, 29, "Today's review is done.")) << today->numberedScreen();
    EXPECT_TRUE(today->waitFor([&] { return today->find("Forgotten 1").has_value(); }))
        << today->numberedScreen();
    today->type(" ");
    expectFarewell(*today);
    const std::string before =
        first == shownAgain ? "drill 3 -\ndrill 1 1\n" : "drill 2 1\nretest 3 -\nretest 1 1\n";
    EXPECT_EQ(gradesOf(first), before + "practice 3 -\npractice 1 1\npractice 1 3\n");
}

}  // namespace
}  // namespace corvalin
