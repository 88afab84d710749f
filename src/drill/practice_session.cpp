#include "drill/practice_session.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <set>
#include <string>
#include <vector>

#include "console/placed_text.h"
#include "drill/grade_log.h"
#include "drill/learning_steps.h"
#include "drill/question_screens.h"
#include "drill/score.h"
#include "drill/typed_recall.h"
#include "progress/log/card_identity.h"
#include "progress/log/day_text.h"
#include "ui/frames.h"

namespace corvalin {
namespace {

constexpr std::string_view kTakeBackLine = "Backspace takes back the last grade";

// What a practice has done so far.
struct Tally {
    int reviewed = 0;  // cards due, known
    int learned = 0;   // new cards learned
    std::set<std::string> forgotten;
    std::int16_t asked = 0;  // for the score line, as in the drill
    std::int16_t correct = 0;
};

// All that a grade changes, kept from before it so that the grade can be taken back: of the
// states of the cards, only that of the card graded.
struct Moment {
    PracticeQueue queue;
    Tally tally;
    std::string key;
    std::optional<CardState> state;
};

struct TakenGrade {
    Moment before;
    std::vector<std::string> uids;  // the rows it wrote to the log
};

class PracticeRun {
public:
    PracticeRun(PracticeTools tools, Practice& practice, const PracticeOptions& options)
        : tools_(tools), practice_(practice), options_(options) {}

    void run() {
        const auto started = std::chrono::steady_clock::now();
        for (;;) {
            const bool ended = askAll();
            const Key key = showEnd(ended, std::chrono::steady_clock::now() - started);
            if (key != keys::backspace || taken_.empty()) return;
            takeBack();
        }
    }

private:
    // Asks until no card is left (false) or the user ends the practice with Escape (true).
    bool askAll() {
        while (!practice_.queue.empty()) {
            const PracticeCard card = practice_.queue.front();
            const LoadedPack& pack = practice_.packs[card.pack];
            const CardTexts texts{pack.cards.references[card.card], pack.cards.verseLines[card.card]};
            QuestionView view{kTitle, options_.direction};
            view.notice =
                tools_.progress.takeNotice().value_or(taken_.empty() ? "" : std::string(kTakeBackLine));
            TakenGrade step{moment(card.key), {}};
            const CardIdentity identity = identityOf(card, texts);
            const auto log = [&](Grade grade, std::optional<Rating> rating, ReviewMode mode) {
                step.uids.push_back(tools_.progress.record({{},
                                                            identity,
                                                            tools_.progress.now(),
                                                            grade,
                                                            rating,
                                                            view.direction,
                                                            mode,
                                                            pack.file.name()}));
                if (rating) {
                    std::optional<CardState>& state = practice_.states[card.key];
                    state = tools_.progress.scheduling().scheduler.review(state,
                                                                          {tools_.progress.today(), *rating});
                }
            };
            showPackName(pack);
            if (card.isNew) {
                QuestionView learningView = view;
                learningView.direction = DrillDirection::ReferenceToVerse;
                switch (learnCard(tools_.console, learningView, texts, !taken_.empty())) {
                case Learning::TakenBack: takeBack(); continue;
                case Learning::LeftNew: practice_.queue.settle(); continue;
                case Learning::Learned:
                    log(Grade::Known, Rating::Good, ReviewMode::Learning);
                    ++tally_.learned;
                    practice_.queue.settle();
                    break;
                }
            } else {
                // A due card must be asked: one without a verse to type is said instead.
                const bool typed = options_.typed && (view.direction == DrillDirection::VerseToReference ||
                                                      hasWordsToType(texts));
                const ReviewMode mode = typed ? ReviewMode::Typing : ReviewMode::Practice;
                const GradeTaken graded = [&](Grade grade, Rating rating) {
                    // The same card again at once tells the scheduler nothing.
                    log(grade, grade == Grade::InstantReview ? std::nullopt : std::optional(rating), mode);
                };
                const auto left = static_cast<std::int16_t>(practice_.queue.size());
                const AskedCard asked =
                    typed ? askTyped(tools_.console, tools_.bible, view, texts, left, graded, !taken_.empty())
                          : askUntilGraded(tools_.console, view, texts, left, graded, !taken_.empty());
                if (asked.takenBack) {
                    takeBack();
                    continue;
                }
                if (!asked.grade) return true;
                count(card, *asked.grade);
            }
            taken_.push_back(std::move(step));
        }
        return false;
    }

    void count(const PracticeCard& card, Grade grade) {
        ++tally_.asked;
        writeAnyKeyPrompt(tools_.console);
        if (grade == Grade::Known) {
            ++tally_.correct;
            ++tally_.reviewed;
            practice_.queue.settle();
        } else {
            tally_.forgotten.insert(card.key);
            practice_.queue.askAgainLater();
        }
        showScoreLine(tools_.console, tally_.correct, tally_.asked);
        showVersesLeft(tools_.console, static_cast<std::int16_t>(practice_.queue.size()));
    }

    Moment moment(const std::string& key) const {
        const auto state = practice_.states.find(key);
        return {practice_.queue, tally_, key, state == practice_.states.end() ? std::nullopt : state->second};
    }

    // The card as the log knows it. The key the practice holds is the Bible's, unless it names the
    // card by its text alone: only then is the Bible asked again, so that the card comes to be known
    // by its verses, and no question waits for the Bible to load for nothing.
    CardIdentity identityOf(const PracticeCard& card, const CardTexts& texts) const {
        if (card.key.starts_with(kVersesKeyPrefix))
            return {cardName(texts.reference, texts.lineFields), card.key};
        return tools_.progress.identityOf(texts.reference, texts.lineFields);
    }

    // The last grade taken back: its rows gone from the log, the practice as it was before it.
    void takeBack() {
        if (taken_.empty()) return tools_.console.beep();
        TakenGrade last = std::move(taken_.back());
        taken_.pop_back();
        std::for_each(last.uids.rbegin(), last.uids.rend(),
                      [&](const std::string& uid) { tools_.progress.withdraw(uid); });
        practice_.queue = std::move(last.before.queue);
        tally_ = std::move(last.before.tally);
        practice_.states[last.before.key] = last.before.state;
        if (tally_.asked > 0) showScoreLine(tools_.console, tally_.correct, tally_.asked);
    }

    void showPackName(const LoadedPack& pack) {
        tools_.console.setStyle(kScreenStyle);
        tools_.console.moveCursor(1, 1);
        tools_.console.writeSpaces(Screen::columns);
        tools_.console.moveCursor(1, 1);
        tools_.console.write(pack.name.substr(0, Screen::columns - 1));
    }

    Key showEnd(bool ended, std::chrono::steady_clock::duration took) {
        TextConsole& console = tools_.console;
        const ReviewDay today = tools_.progress.today();
        const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(took).count();
        const std::optional<ReviewDay> next = nextDueDay(practice_);
        const std::string lines[] = {
            ended ? "Today's review was ended: the rest wait." : "Today's review is done.",
            "Reviewed " + std::to_string(tally_.reviewed) + "    Learned " + std::to_string(tally_.learned) +
                "    Forgotten " + std::to_string(tally_.forgotten.size()),
            "Time " + std::to_string(seconds / 60) + " min " + std::to_string(seconds % 60) +
                " s    Days in a row " + std::to_string(tools_.progress.daysInARow(!taken_.empty())),
            next ? "The next card falls due " + dueText(*next, today, tools_.progress.scheduling().calendar) +
                       "."
                 : "No card is due later.",
        };
        console.setStyle(kScreenStyle);
        console.clearScreen();
        drawFramedBox(console, 8, 73, 6, 16);
        int row = 8;
        for (const std::string& line : lines) {
            console.moveCursor(row, 1 + static_cast<int>((Screen::columns - line.size()) / 2));
            console.write(line);
            row += 2;
        }
        if (!taken_.empty()) writeCentred(console, 24, kTakeBackLine);
        return waitAnyKey(console);
    }

    inline static const std::string kTitle = "TODAY'S REVIEW";

    PracticeTools tools_;
    Practice& practice_;
    const PracticeOptions& options_;
    Tally tally_;
    std::vector<TakenGrade> taken_;
};

}  // namespace

void runPractice(PracticeTools tools, Practice& practice, const PracticeOptions& options) {
    tools.progress.beginDrill();
    PracticeRun(tools, practice, options).run();
}

}  // namespace corvalin
