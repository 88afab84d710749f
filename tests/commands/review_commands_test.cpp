// `reviews` and `optimize` on a real review log, written here as drills would have written it
// from the reviews of a simulated learner.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <map>
#include <sstream>
#include <thread>

#include "packs/scripture_card.h"
#include "progress/fsrs/iso_time.h"
#include "progress/fsrs/weights_fit.h"
#include "progress/keeper/progress_keeper.h"
#include "progress/log/card_identity.h"
#include "progress/log/day_text.h"
#include "progress/log/local_time.h"
#include "progress/log/review_log.h"
#include "review_simulation.h"
#include "subprocess.h"
#include "support/pack_records.h"
#include "support/time_zone.h"

namespace corvalin {
namespace {

using std::chrono::days;
using std::chrono::sys_seconds;

const sys_seconds kNow = std::chrono::floor<std::chrono::seconds>(std::chrono::system_clock::now());

// The reviews of the simulated learner that the optimiser's own test fits.
std::vector<TimedReview> learnersReviews() { return bench::simulatedReviews(bench::namedLearner("test")); }

// The same with the ratings of the later fifth of the reviews it predicts turned round,
// recalled for forgotten and forgotten for recalled: weights fitted to the earlier ones lose to
// the defaults there.
std::vector<TimedReview> turnedRound(std::vector<TimedReview> reviews) {
    const ReviewCalendar calendar;
    std::map<std::int64_t, ReviewDay> lastDay;
    std::vector<std::size_t> predicted;
    for (std::size_t k = 0; k < reviews.size(); ++k) {
        const ReviewDay day = calendar.dayOf(reviews[k].time);
        const auto last = lastDay.find(reviews[k].card);
        if (last != lastDay.end() && last->second != day) predicted.push_back(k);
        lastDay[reviews[k].card] = day;
    }
    for (std::size_t i = predicted.size() - predicted.size() / 5; i < predicted.size(); ++i) {
        Rating& rating = reviews[predicted[i]].rating;
        rating = rating == Rating::Again ? Rating::Good : Rating::Again;
    }
    return reviews;
}

Review gradeOf(const CardIdentity& card, sys_seconds time, std::optional<Rating> rating, std::string uid,
               const std::string& pack) {
    return {std::move(uid),
            card,
            time,
            rating == Rating::Again ? Grade::NeedsStudy : Grade::Known,
            rating,
            DrillDirection::ReferenceToVerse,
            ReviewMode::Drill,
            pack};
}

class ReviewCommands : public ::testing::Test {
protected:
    void SetUp() override {
        const std::string record = cardRecord("Rom 3:23", {"For all have sinned"});
        writeFile(folder_ / "TWO.PAK", record + cardRecord("Rom 6:23", {"For the wages of sin"}));
        const ScriptureCard card = ScriptureCard::fromRecord(record);
        romans_ = CardNamer().identityOf(card.reference, card.lineFields);
    }

    // Writes the log: the reviews, card n as "Psalm n:1", and a Good review of Rom 3:23 a day ago
    // followed by an instant review, which has no rating.
    void writeLog(const std::vector<TimedReview>& reviews) {
        std::vector<Review> grades;
        for (std::size_t k = 0; k < reviews.size(); ++k) {
            const std::string number = std::to_string(reviews[k].card);
            grades.push_back(gradeOf(identityOfName("Psalm " + number + ":1\nverse " + number, {}),
                                     reviews[k].time, reviews[k].rating, "sim:" + std::to_string(k),
                                     "/packs/SIM.PAK"));
        }
        grades.push_back(gradeOf(romans_, romansTime_, Rating::Good, "t:1", "TWO.PAK"));
        grades.push_back(
            gradeOf(romans_, romansTime_ + std::chrono::minutes(1), std::nullopt, "t:2", "TWO.PAK"));
        ReviewLog(database(), ReviewLog::Access::ReadWrite, SchedulingSettings{}).store().addAll(grades);
    }
    std::filesystem::path database() const { return folder_ / "progress.sqlite3"; }
    ProgramRun run(const std::vector<std::string>& arguments) const {
        return runCorvalin(arguments, options());
    }
    RunOptions options() const {
        return {.folder = folder_.path(),
                .environment = {"CORVALIN_PROGRESS=" + database().string(),
                                "CORVALIN_PACKS=" + folder_.path().string(), "LC_ALL=C.UTF-8"}};
    }
    // Everything the log holds, as sqlite3 writes it out.
    std::string logDump() const { return runProgram("sqlite3", {database().string(), ".dump"}).out; }

    const testing::ScopedTimeZone zone_{"UTC"};
    ScratchFolder folder_;
    CardIdentity romans_;
    sys_seconds romansTime_ = kNow - days(1);
};

// The figure of this name in the lines of `optimize --format tsv`.
std::string figureOf(const std::string& table, const std::string& name) {
    std::istringstream lines(table);
    for (std::string line; std::getline(lines, line);) {
        if (line.starts_with(name + "\t")) return line.substr(name.size() + 1);
    }
    return {};
}

TEST_F(ReviewCommands, ReviewsWritesEveryRatedReviewAndOptimizeFromItFitsAsFromTheLog) {
    const std::vector<TimedReview> reviews = learnersReviews();
    writeLog(reviews);

    const ProgramRun all = run({"reviews"});
    ASSERT_EQ(all.status, 0) << all.err;
    EXPECT_TRUE(all.out.starts_with("card\ttime\trating\treference\tpack\n")) << all.out.substr(0, 200);
    EXPECT_EQ(std::count(all.out.begin(), all.out.end(), '\n'), static_cast<long>(reviews.size() + 2));
    const std::string romansLine = "\t" + isoTime(romansTime_) + "\t3\tRom 3:23\tTWO.PAK\n";
    EXPECT_NE(all.out.find(romansLine), std::string::npos);
    EXPECT_NE(all.out.find("\tPsalm 0:1\t/packs/SIM.PAK\n"), std::string::npos);
    // Of the cards of a pack, found by their names as due and stats find them.
    const ProgramRun pack = run({"reviews", "TWO.PAK"});
    EXPECT_EQ(pack.status, 0) << pack.err;
    EXPECT_TRUE(pack.out.ends_with(romansLine)) << pack.out;
    EXPECT_EQ(std::count(pack.out.begin(), pack.out.end(), '\n'), 2);

    writeFile(folder_ / "reviews.tsv", all.out);
    const ProgramRun fromLog = run({"optimize", "--dry-run", "--format", "tsv"});
    ASSERT_EQ(fromLog.status, 0) << fromLog.err;
    const ProgramRun fromTable = run({"optimize", "--from", "reviews.tsv", "--dry-run", "--format", "tsv"});
    EXPECT_EQ(fromTable.status, 0) << fromTable.err;
    EXPECT_EQ(fromTable.out, fromLog.out);
    EXPECT_EQ(run({"optimize", "--dry-run", "--format", "tsv"}).out, fromLog.out);  // the same every time
    EXPECT_EQ(figureOf(fromLog.out, "cards"), "601");
    EXPECT_EQ(figureOf(fromLog.out, "reviews"), std::to_string(reviews.size() + 1));
    EXPECT_LT(std::stod(figureOf(fromLog.out, "log_loss_fitted")),
              std::stod(figureOf(fromLog.out, "log_loss_default")));
    EXPECT_LT(std::stod(figureOf(fromLog.out, "rmse_bins_fitted")),
              std::stod(figureOf(fromLog.out, "rmse_bins_default")));
    EXPECT_TRUE(weightsOfText(figureOf(fromLog.out, "parameters")));
    std::istringstream lines(fromLog.out);
    std::vector<std::string> names;
    for (std::string line; std::getline(lines, line);) names.push_back(line.substr(0, line.find('\t')));
    EXPECT_EQ(names, (std::vector<std::string>{"cards", "reviews", "log_loss_default", "log_loss_fitted",
                                               "rmse_bins_default", "rmse_bins_fitted", "parameters"}));
}

TEST_F(ReviewCommands, FittedWeightsAreKeptAndFromThenOnScheduleEveryCard) {
    writeLog(learnersReviews());
    const ProgramRun before = run({"due", "TWO.PAK"});
    const std::string table = run({"optimize", "--dry-run", "--format", "tsv"}).out;
    const std::optional<FsrsWeights> weights = weightsOfText(figureOf(table, "parameters"));
    ASSERT_TRUE(weights);

    const ProgramRun optimized = run({"optimize"});
    ASSERT_EQ(optimized.status, 0) << optimized.err;
    EXPECT_NE(optimized.out.find("Fitted to 5123 reviews of 601 cards."), std::string::npos) << optimized.out;
    EXPECT_NE(optimized.out.find("are kept: every schedule uses them from now on"), std::string::npos)
        << optimized.out;

    // Rom 3:23 was rated Good once: its stability is the fitted weight of that, and it falls due
    // when the fitted weights say.
    EXPECT_EQ(
        runProgram("sqlite3", {database().string(), "SELECT value FROM meta WHERE name = 'weights'"}).out,
        figureOf(table, "parameters") + "\n");
    const ProgramRun stability = runProgram(
        "sqlite3",
        {database().string(),
         "SELECT stability FROM card_states JOIN card_names USING (card) WHERE name LIKE 'Rom 3:23%'"});
    EXPECT_NEAR(std::stod(stability.out), (*weights)[2], 1e-9) << stability.out;
    const Scheduling fitted(kDefaultDayStartHour, {*weights, kDefaultDesiredRetention});
    const ReviewDay due =
        fitted.scheduler.review(std::nullopt, {fitted.calendar.dayOf(romansTime_), Rating::Good}).due;
    const ProgramRun after = run({"due", "TWO.PAK"});
    EXPECT_EQ(after.out,
              "TWO.PAK: 0 due now, 1 new; next due " +
                  dueText(due, fitted.calendar.dayOf(ProgressKeeper::systemNow()), fitted.calendar) + "\n");
    EXPECT_NE(after.out, before.out);
    // The card listing reads the same fitted state: reference, pack, state, then stability.
    std::istringstream listing(run({"due", "TWO.PAK", "--cards", "--format", "tsv"}).out);
    std::string line;
    bool listed = false;
    while (std::getline(listing, line)) {
        if (!line.starts_with("Rom 3:23")) continue;
        std::istringstream fields(line);
        std::string field;
        for (int n = 0; n < 4; ++n) std::getline(fields, field, '\t');
        EXPECT_NEAR(std::stod(field), (*weights)[2], 1e-4) << line;
        listed = true;
    }
    EXPECT_TRUE(listed);

    char losses[64];
    std::snprintf(losses, sizeof losses, "(log loss %.4f, was %.4f)",
                  std::stod(figureOf(table, "log_loss_fitted")),
                  std::stod(figureOf(table, "log_loss_default")));
    const ProgramRun stats = run({"stats", "TWO.PAK"});
    EXPECT_NE(stats.out.find("FSRS-6 weights: fitted to your reviews on " +
                             localTimeText(kNow).substr(0, 10) + " " + losses + "\n"),
              std::string::npos)
        << stats.out;
    EXPECT_TRUE(run({"stats", "TWO.PAK", "--format", "tsv"})
                    .out.ends_with("\tfitted " + localTimeText(kNow).substr(0, 10) + "\n"));
}

// A dry run, too few reviews, weights that lose to the defaults on the latest reviews, a table
// that cannot be read: each says so, and the log is as it was.
TEST_F(ReviewCommands, WhatKeepsNoWeightsLeavesTheLogAsItWas) {
    struct Case {
        std::vector<TimedReview> reviews;
        std::vector<std::string> arguments;
        int status;
        std::string said;
    };
    const std::vector<TimedReview> reviews = learnersReviews();
    writeFile(folder_ / "bad.tsv", "card\ttime\trating\nPs 1\t2026-03-01T09:30:00Z\t7\n");
    for (const Case& c : {
             Case{reviews, {"optimize", "--dry-run"}, 0, "; with --dry-run they are not kept.\n"},
             Case{{reviews.begin(), reviews.begin() + 40},
                  {"optimize"},
                  1,
                  "corvalin: Too few reviews to fit: "},
             Case{turnedRound(reviews), {"optimize"}, 0, "predict the latest no better than the defaults"},
             Case{reviews,
                  {"optimize", "--from", "bad.tsv"},
                  1,
                  "corvalin: bad.tsv: line 2: the rating \"7\" is not 1 (Again), 2 (Hard), 3 (Good) or 4 "
                  "(Easy)\n"},
         }) {
        std::filesystem::remove(database());
        writeLog(c.reviews);
        const std::string before = logDump();
        const ProgramRun optimized = run(c.arguments);
        EXPECT_EQ(optimized.status, c.status) << c.said << optimized.err;
        EXPECT_NE((optimized.out + optimized.err).find(c.said), std::string::npos)
            << optimized.out << optimized.err;
        EXPECT_EQ(logDump(), before) << c.said;
        EXPECT_NE(run({"stats", "TWO.PAK"}).out.find("FSRS-6 weights: the published defaults\n"),
                  std::string::npos);
    }
}

TEST_F(ReviewCommands, CtrlCStopsTheFitAndLeavesTheLogAsItWas) {
    writeLog(learnersReviews());
    const std::string before = logDump();
    // Enough reviews that the fit takes seconds.
    std::ostringstream table;
    bench::writeReviewTable(table, bench::simulatedReviews({bench::kVerseLearnerWeights, 36000, 365, 5}));
    writeFile(folder_ / "many.tsv", table.str());

    RunningProgram optimizing = startCorvalin({"optimize", "--from", "many.tsv"}, options());
    for (int tries = 0;
         tries < 3000 && optimizing.errorsSoFar().find("Fitting the weights") == std::string::npos; ++tries) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    optimizing.signal(SIGINT);
    const ProgramRun stopped = optimizing.finish();
    EXPECT_EQ(stopped.status, 128 + SIGINT) << stopped.err;
    EXPECT_NE(stopped.err.find("corvalin: stopped; nothing was changed\n"), std::string::npos) << stopped.err;
    EXPECT_EQ(stopped.out, "");
    EXPECT_EQ(logDump(), before);
}

}  // namespace
}  // namespace corvalin
