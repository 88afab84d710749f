// A day's practice as a user meets it: `corvalin today` over two packs, the new cards a day,
// a card forgotten and asked again, the steps by which a new verse is learned, a grade taken
// back, the main menu's offer on row 24, and `due --quiet`. Time is set with faketime.

#include <algorithm>
#include <set>

#include "logged_program_fixture.h"
#include "support/pack_records.h"
#include "support/test_files.h"

namespace corvalin {
namespace {

using std::chrono::milliseconds;

constexpr std::string_view kDone = "Today's review is done.";
constexpr std::string_view kTakeBack = "Backspace takes it back";

std::string trimmed(std::string text) {
    text.erase(text.find_last_not_of(' ') + 1);
    return text;
}

class Practice : public LoggedProgramTest {
protected:
    void SetUp() override {
        LoggedProgramTest::SetUp();
        writeFile(workingDirectory_ / "ONE.PAK",
                  cardRecord("John 3:16", {"For God so loved the world"}) +
                      cardRecord("Romans 6:23", {"For the wages of sin is death"}));
        writeFile(workingDirectory_ / "TWO.PAK", cardRecord("Psalm 23:1", {"The LORD is my shepherd"}) +
                                                     cardRecord("Phil 4:13", {"I can do all things"}));
    }

    // Every card of `pack` drilled and known at `time`.
    void drillKnown(const std::string& time, const std::string& pack) {
        const auto drill = startAt(time, {"drill", pack});
        for (int card = 0; card < 2; ++card) grade(*drill, '1');
        ASSERT_TRUE(drill->waitForText(17, 18, kQuizzed)) << drill->numberedScreen();
        drill->type(" ");
        expectFarewell(*drill);
    }

    // The end screen of a practice: its line of counts, then a key and the farewell.
    static void expectEnd(PtySession& session, std::string_view counts) {
        EXPECT_TRUE(session.waitForText(8, 29, kDone)) << session.numberedScreen();
        EXPECT_TRUE(session.waitFor([&] { return session.find(counts).has_value(); }))
            << counts << '\n'
            << session.numberedScreen();
        session.type(" ");
        expectFarewell(session);
    }

    // The steps of learning the card standing on `session`: a key at each of the four steps
    // that show the verse, then `typed` at the fifth.
    static void learn(PtySession& session, std::string_view typed) {
        for (int step = 1; step <= 4; ++step) {
            const std::string label = "Learning a new verse: step " + std::to_string(step) + " of 5";
            ASSERT_TRUE(session.waitFor([&] { return session.row(17).find(label) != std::string::npos; }))
                << label << '\n'
                << session.numberedScreen();
            session.type(" ");
        }
        ASSERT_TRUE(session.waitFor([&] { return session.row(17).find("from memory") != std::string::npos; }))
            << session.numberedScreen();
        session.type(typed);
    }

    std::string gradesOf(const std::string& reference) const {
        return logQuery(
            "SELECT r.mode || ' ' || r.grade || ' ' || ifnull(r.rating, '-') FROM reviews r JOIN "
            "card_names n ON n.card = r.card WHERE n.name LIKE '" +
            reference + "%' ORDER BY r.rowid");
    }
};

TEST_F(Practice, TheDueCardsOfTwoPacksAreAskedInOneSessionTheMostOverdueFirstEachNamedOnRowOne) {
    drillKnown("2026-11-01 09:00:00", "TWO.PAK");
    drillKnown("2026-12-01 09:00:00", "ONE.PAK");

    const auto today = startAt("2027-01-15 09:00:00", {"today"});
    std::vector<std::string> packs;
    for (int card = 0; card < 4; ++card) {
        ASSERT_TRUE(today->waitForText(21, 21, kSayPrompt)) << today->numberedScreen();
        packs.push_back(trimmed(today->row(1)));
        grade(*today, '1');
    }
    EXPECT_EQ(packs, (std::vector<std::string>{"TWO.PAK", "TWO.PAK", "ONE.PAK", "ONE.PAK"}));
    expectEnd(*today, "Reviewed 4    Learned 0    Forgotten 0");
    EXPECT_EQ(loggedGrades(), 8);
}

TEST_F(Practice, ACardForgottenComesBackInTheSessionUntilKnownWithEveryGradeLogged) {
    drillKnown("2026-12-01 09:00:00", "ONE.PAK");
    const auto today = startAt("2027-01-15 09:00:00", {"today", "ONE.PAK"});
    const std::string forgotten = grade(*today, '2');
    const std::string other = grade(*today, '1');
    EXPECT_NE(other, forgotten);
    EXPECT_EQ(grade(*today, '1'), forgotten);
    expectEnd(*today, "Reviewed 2    Learned 0    Forgotten 1");
    EXPECT_EQ(gradesOf(trimmed(forgotten)), "drill 1 3\npractice 2 1\npractice 1 3\n");
}

TEST_F(Practice, TheNewCardsOfADayAreCountedAcrossItsSessions) {
    const std::vector<std::pair<std::string, std::string>> threeADay = {{"CORVALIN_NEW_PER_DAY", "3"}};
    {
        const auto first = startAt("2027-01-15 09:00:00", {"today"}, threeADay);
        learn(*first, "fgsltw");
        learn(*first, "ftwosid");
        ASSERT_TRUE(first->waitFor([&] { return first->row(17).find("step 1 of 5") != std::string::npos; }));
        first->press(Key::F1);
        expectFarewell(*first);
    }
    EXPECT_EQ(loggedGrades(), 2);

    session_ = startAt("2027-01-15 10:00:00", {}, threeADay);
    ASSERT_TRUE(reachMainMenu());
    EXPECT_TRUE(shows(24, 1, "T  today's review: 0 due, 1 new in 1 pack"));

    // T from the main menu: the last new card of the day, then the main menu again, offering none.
    session().type("t");
    learn(session(), "tlims");
    ASSERT_TRUE(shows(10, 22, "Reviewed 0    Learned 1    Forgotten 0"));
    session().type(" ");
    ASSERT_TRUE(showsMainMenu());
    EXPECT_EQ(session().row(24), std::string(80, ' ')) << screenForMessage();
    const int bells = session().bellCount();
    session().type("t");
    EXPECT_TRUE(session().waitFor([&] { return session().bellCount() > bells; })) << "T is refused";
    EXPECT_TRUE(showsMainMenu());
    EXPECT_TRUE(session().waitFor([&] { return loggedGrades() == 3; })) << loggedGrades();
}

TEST_F(Practice, ANewVerseIsLearnedInFiveStepsAndASlipSendsItBackOne) {
    writeFile(workingDirectory_ / "NEW.PAK",
              cardRecord("John 3:16", {"For God so loved the world, that he gave his only"}));
    const auto learning = startAt("2027-01-15 09:00:00", {"learn", "NEW"});
    const auto step = [&](int number) {
        const std::string label = "Learning a new verse: step " + std::to_string(number) + " of 5";
        EXPECT_TRUE(learning->waitFor([&] { return learning->row(17).find(label) != std::string::npos; }))
            << label << '\n'
            << learning->numberedScreen();
        EXPECT_TRUE(learning->waitForQuiet(milliseconds(50)));
        return learning->text(8, 6, 50);
    };
    // The words a step hides, by their places: a first letter, then underscores.
    const auto hidden = [](const std::string& line) {
        std::set<std::size_t> places;
        for (std::size_t at = line.find('_'); at != std::string::npos; at = line.find('_', at + 1)) {
            places.insert(line.rfind(' ', at) + 1);
        }
        return places;
    };
    EXPECT_EQ(step(1), "For God so loved the world, that he gave his only ");
    EXPECT_TRUE(learning->find("Read it aloud, then press a key")) << learning->numberedScreen();
    learning->type(" ");
    const std::string second = step(2);
    learning->type(" ");
    const std::string third = step(3);
    learning->type(" ");
    EXPECT_EQ(step(4), "F__ G__ s_ l____ t__ w____, t___ h_ g___ h__ o___ ");
    EXPECT_EQ(hidden(second).size(), 4U) << second;
    EXPECT_EQ(hidden(third).size(), 7U) << third;
    const std::set<std::size_t> hiddenSecond = hidden(second);
    const std::set<std::size_t> hiddenThird = hidden(third);
    EXPECT_TRUE(
        std::includes(hiddenThird.begin(), hiddenThird.end(), hiddenSecond.begin(), hiddenSecond.end()))
        << "step 3 hides the words of step 2 and more:\n"
        << second << '\n'
        << third;
    learning->type(" ");

    // Step 5 from an empty frame; a wrong word is a slip and step 4 comes again.
    EXPECT_TRUE(
        learning->waitFor([&] { return learning->row(17).find("from memory") != std::string::npos; }));
    EXPECT_EQ(learning->text(8, 6, 50), std::string(50, ' '));
    learning->type("fgsltwthghx");
    EXPECT_TRUE(learning->waitFor([&] {
        return learning->row(17).find("1 slip: once more") != std::string::npos;
    })) << learning->numberedScreen();
    learning->type(" ");
    step(4);
    learning->type(" ");
    EXPECT_TRUE(
        learning->waitFor([&] { return learning->row(17).find("from memory") != std::string::npos; }));
    learning->type("fgsltwthgho");
    expectEnd(*learning, "Reviewed 0    Learned 1    Forgotten 0");
    EXPECT_EQ(gradesOf("John 3:16"), "learning 1 3\n");
}

TEST_F(Practice, BackspaceAfterAGradeAsksTheCardAgainAndTakesItsRowFromTheLog) {
    drillKnown("2026-12-01 09:00:00", "ONE.PAK");
    const auto today = startAt("2027-01-15 09:00:00", {"today", "ONE.PAK"});
    const std::string first = grade(*today, '2');
    // The bottom line tells what the grade did, and that it can be taken back.
    ASSERT_TRUE(
        today->waitForText(24, 1, trimmed(first) + ": again in this session.  " + std::string(kTakeBack)))
        << today->numberedScreen();
    EXPECT_TRUE(today->waitForText(3, 18, " # CORRECT = 0")) << today->numberedScreen();
    // The grade is written by a thread of its own, a moment after the next question shows.
    EXPECT_TRUE(today->waitFor([&] { return loggedGrades() == 3; })) << loggedGrades();
    today->press(Key::Backspace);
    EXPECT_EQ(grade(*today, '1'), first) << "the card taken back is asked again";
    EXPECT_TRUE(today->waitForText(3, 18, " # CORRECT = 1")) << today->numberedScreen();
    grade(*today, '1');
    expectEnd(*today, "Reviewed 2    Learned 0    Forgotten 0");
    EXPECT_EQ(gradesOf(trimmed(first)), "drill 1 3\npractice 1 3\n");
}

// Row 3 after each grade taken back is row 3 as that grade was given: the score of the grades
// before it, and the counter of the cards left then; with none left, the counter alone.
TEST_F(Practice, EachGradeTakenBackTakesTheScoreAndTheCounterOnRowThreeBackWithIt) {
    drillKnown("2026-11-01 09:00:00", "TWO.PAK");
    drillKnown("2026-12-01 09:00:00", "ONE.PAK");
    const auto today = startAt("2027-01-15 09:00:00", {"today"});
    const auto rowThreeAsGraded = [&](char value) {
        EXPECT_TRUE(today->waitForText(21, 21, kSayPrompt)) << today->numberedScreen();
        EXPECT_TRUE(today->waitForQuiet(milliseconds(50)));
        today->type(" ");
        EXPECT_TRUE(today->waitForText(23, 31, kGradePrompt)) << today->numberedScreen();
        EXPECT_TRUE(today->waitForQuiet(milliseconds(50)));
        std::string row = today->row(3);
        today->type(std::string(1, value));
        return row;
    };
    std::vector<std::string> asGraded;
    for (char value : {'2', '1', '1'}) asGraded.push_back(rowThreeAsGraded(value));
    EXPECT_EQ(asGraded.front(), std::string(60, ' ') + "VERSES LEFT =  4 " + std::string(3, ' '));
    const std::string score = " # ASKED = 2      # CORRECT = 1    CURRENT SCORE =  50 % ";
    EXPECT_EQ(asGraded.back().substr(0, score.size()), score);
    EXPECT_EQ(asGraded.back().substr(60, 17), "VERSES LEFT =  3 ");
    ASSERT_TRUE(today->waitForText(3, 61, "VERSES LEFT =  2 ")) << today->numberedScreen();
    for (auto graded = asGraded.rbegin(); graded != asGraded.rend(); ++graded) {
        ASSERT_TRUE(today->waitForText(21, 21, kSayPrompt)) << today->numberedScreen();
        today->press(Key::Backspace);
        EXPECT_TRUE(today->waitFor([&] { return today->row(3) == *graded; })) << "wanted row 3:\n"
                                                                              << *graded << '\n'
                                                                              << today->numberedScreen();
    }
}

// A 3 is a grade too: Backspace at the question it asked again takes it back, row and all.
TEST_F(Practice, BackspaceAtACardAskedAgainTakesBackTheThreeThatAskedIt) {
    drillKnown("2026-12-01 09:00:00", "ONE.PAK");
    const auto today = startAt("2027-01-15 09:00:00", {"today", "ONE.PAK"});
    const std::string asked = grade(*today, '3');
    EXPECT_TRUE(today->waitFor([&] { return loggedGrades() == 3; })) << loggedGrades();
    ASSERT_TRUE(today->waitForText(21, 21, kSayPrompt)) << today->numberedScreen();
    today->press(Key::Backspace);
    EXPECT_TRUE(today->waitFor([&] { return loggedGrades() == 2; })) << loggedGrades();
    EXPECT_EQ(grade(*today, '1'), asked);
    grade(*today, '1');
    expectEnd(*today, "Reviewed 2    Learned 0    Forgotten 0");
    EXPECT_EQ(gradesOf(trimmed(asked)), "drill 1 3\npractice 1 3\n");
}

// Backspace before the first grade of a practice, at each screen that asks: the bell, and the
// screen as it was.
struct NothingToTakeBack {
    std::string name;
    std::vector<std::string> arguments;
    // The screens met in turn: a text each shows, and the keys that lead on from it.
    std::vector<std::pair<std::string, std::string>> screens;
};
std::ostream& operator<<(std::ostream& out, const NothingToTakeBack& c) { return out << c.name; }

class BackspaceRefused : public Practice, public testing::WithParamInterface<NothingToTakeBack> {};

TEST_P(BackspaceRefused, RingsTheBellAndLeavesTheScreenAsItWas) {
    writeFile(workingDirectory_ / "NEW.PAK", cardRecord("Genesis 1:1", {"In the beginning God created"}));
    drillKnown("2026-12-01 09:00:00", "ONE.PAK");
    const auto practice = startAt("2027-01-15 09:00:00", GetParam().arguments);
    for (const auto& [shows, next] : GetParam().screens) {
        ASSERT_TRUE(practice->waitFor([&] { return practice->find(shows).has_value(); }))
            << shows << '\n'
            << practice->numberedScreen();
        ASSERT_TRUE(practice->waitForQuiet(milliseconds(50)));
        const std::string screen = practice->screenText();
        const int bells = practice->bellCount();
        practice->press(Key::Backspace);
        EXPECT_TRUE(practice->waitFor([&] { return practice->bellCount() > bells; }))
            << shows << '\n'
            << practice->numberedScreen();
        EXPECT_TRUE(practice->waitForQuiet(milliseconds(50)));
        EXPECT_TRUE(practice->screenText() == screen) << "before Backspace:\n"
                                                      << screen << "after it:\n"
                                                      << practice->numberedScreen();
        practice->type(next);
    }
    EXPECT_EQ(loggedGrades(), 2) << "only the drill's";
}

INSTANTIATE_TEST_SUITE_P(
    Screens, BackspaceRefused,
    testing::Values(NothingToTakeBack{"AQuestion", {"today", "ONE.PAK"}, {{std::string(kSayPrompt), ""}}},
                    NothingToTakeBack{"EachLearningStep",
                                      {"learn", "NEW"},
                                      {{"step 1 of 5", " "},
                                       {"step 2 of 5", " "},
                                       {"step 3 of 5", " "},
                                       {"step 4 of 5", " "},
                                       {"step 5 of 5, from memory", "i"},
                                       {"step 5 of 5, from memory", ""}}},
                    NothingToTakeBack{"ATypedAnswerBeforeAndAfterAWord",
                                      {"today", "--type", "ONE.PAK"},
                                      {{"Type the first letter of each word", "f"},
                                       {"Type the first letter of each word", ""}}}),
    [](const testing::TestParamInfo<NothingToTakeBack>& info) { return info.param.name; });

TEST_F(Practice, DueQuietAnswersByItsStatusAlone) {
    EXPECT_EQ(commandRun("2027-01-15 09:00:00", {"due", "--quiet"}), std::make_pair(0, std::string()))
        << "new cards wait";
    drillKnown("2027-01-15 09:00:00", "ONE.PAK");
    drillKnown("2027-01-15 09:00:00", "TWO.PAK");
    EXPECT_EQ(commandRun("2027-01-15 10:00:00", {"due", "--quiet"}), std::make_pair(1, std::string()));
    EXPECT_EQ(commandRun("2027-02-15 10:00:00", {"due", "--quiet"}), std::make_pair(0, std::string()));
}

}  // namespace
}  // namespace corvalin
