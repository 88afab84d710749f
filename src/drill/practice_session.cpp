#include "drill/practice_session.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <set>
#include <string>
#include <vector>

#include "base/invariant.h"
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
// cards, only what the session knew of the card graded.
struct Moment {
    PracticeQueue queue;
    Tally tally;
    std::string key;
    std::optional<CardState> state;
    AnswersSoFar answers;
    std::optional<std::int16_t> versesLeftShown;  // the counter on row 3 as the grade was given
};

struct TakenGrade {
    Moment before;
    std::vector<CardAnswer> answers;  // the rows it wrote to the log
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
            view.notice = tools_.progress.takeNotice().value_or(lineBelow());
            TakenGrade step{moment(card), {}};
            // The key the practice holds is the log's: only a card it names by its text alone is
            // asked of the Bible again, so that no question waits for the Bible to load for nothing.
            const Asking asking{tools_.progress.identityOf(texts.reference, texts.lineFields, card.key),
                                view.direction, ReviewMode::Practice, pack.file.name()};
            const auto answer = [&](const Response& response, ReviewMode mode) {
                Asking asked = asking;
                asked.mode = mode;
                step.answers.push_back(tools_.progress.answer(asked, response, practice_.reviews));
                return step.answers.back().review.grade;
            };
            showPackName(pack);
            const Backspace backspace = backspaceInPractice(!taken_.empty());
            if (card.isNew) {
                QuestionView learningView = view;
                learningView.direction = DrillDirection::ReferenceToVerse;
                switch (learnCard(tools_.console, learningView, texts, backspace)) {
                case Learning::TakenBack: takeBack(); continue;
                case Learning::LeftNew: practice_.queue.settle(); continue;
                case Learning::Learned:
                    // Typed from memory without a slip: its first review.
                    answer(Response{Grade::Known, TypedAnswer{}}, ReviewMode::Learning);
                    ++tally_.learned;
                    effect_ = effectOf(step.answers.back(), texts.reference, tools_.progress.today());
                    practice_.queue.settle();
                    break;
                }
            } else {
                // A due card must be asked: one without a verse to type is said instead.
                const bool typed = options_.typed && (view.direction == DrillDirection::VerseToReference ||
                                                      hasWordsToType(texts));
                const ReviewMode mode = typed ? ReviewMode::Typing : ReviewMode::Practice;
                const Answered answered = [&](const Response& response) { return answer(response, mode); };
                const auto left = static_cast<std::int16_t>(practice_.queue.size());
                const AskedCard asked =
                    typed ? askTyped(tools_.console, tools_.bible, view, texts, left, answered, backspace)
                          : askUntilGraded(tools_.console, view, texts, left, answered, backspace);
                if (asked.takenBack) {
                    // A 3 that asked the card again is the last grade: the card is asked anew.
                    if (!step.answers.empty()) taken_.push_back(std::move(step));
                    takeBack();
                    continue;
                }
                if (!asked.grade) return true;
                count(card, texts, step.answers.back());
            }
            taken_.push_back(std::move(step));
        }
        return false;
    }

    // A card counts as known when its answer tells the scheduler so: a 1 after a 3 is forgotten.
    void count(const PracticeCard& card, const CardTexts& texts, const CardAnswer& answer) {
        const bool known = answer.review.rating ? *answer.review.rating != Rating::Again
                                                : answer.review.grade == Grade::Known;
        ++tally_.asked;
        writeAnyKeyPrompt(tools_.console);
        if (known) {
            ++tally_.correct;
            ++tally_.reviewed;
            practice_.queue.settle();
            effect_ = effectOf(answer, texts.reference, tools_.progress.today());
        } else {
            tally_.forgotten.insert(card.key);
            practice_.queue.askAgainLater();
            // Asked anew when it comes back: its answer then is rated again.
            practice_.reviews.askAnew(card.key);
            effect_ = std::string(referenceShown(texts.reference)) + ": again in this session";
        }
        versesLeftShown_ = static_cast<std::int16_t>(practice_.queue.size());
        showTally();
    }

    // Row 3: the score once a card is counted, and the counter once one was shown.
    void showTally() {
        TextConsole& console = tools_.console;
        console.setStyle(kScreenStyle);
        console.moveCursor(3, 1);
        console.writeSpaces(Screen::columns);
        if (tally_.asked > 0) showScoreLine(console, tally_.correct, tally_.asked);
        if (versesLeftShown_) showVersesLeft(console, *versesLeftShown_);
    }

    // Row 24 under a question: what the last grade did, and that it can be taken back.
    std::string lineBelow() {
        std::string effect = std::exchange(effect_, {});
        if (taken_.empty()) return effect;
        return effect.empty() ? std::string(kTakeBackLine) : effect + ".  Backspace takes it back";
    }

    Moment moment(const PracticeCard& card) const {
        // A card due shows the counter anew with its answer; a card learned shows none.
        const std::optional<std::int16_t> versesLeft =
            card.isNew ? versesLeftShown_ : static_cast<std::int16_t>(practice_.queue.size());
        return {practice_.queue,
                tally_,
                card.key,
                practice_.reviews.stateOf(card.key),
                practice_.reviews.answersOf(card.key),
                versesLeft};
    }

    // The last grade taken back: its rows gone from the log, the practice and row 3 as they were
    // before it.
    void takeBack() {
        invariant(!taken_.empty(), "a grade is taken back only when there is one");
        effect_.clear();
        TakenGrade last = std::move(taken_.back());
        taken_.pop_back();
        std::for_each(last.answers.rbegin(), last.answers.rend(),
                      [&](const CardAnswer& answer) { tools_.progress.takeBack(answer); });
        practice_.queue = std::move(last.before.queue);
        tally_ = std::move(last.before.tally);
        practice_.reviews.restore(last.before.key, last.before.state, last.before.answers);
        versesLeftShown_ = last.before.versesLeftShown;
        showTally();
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
        const std::optional<ReviewDay> next = practice_.reviews.nextDueDay();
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
    std::string effect_;  // what the last grade did, for the line under the next screen
    std::optional<std::int16_t> versesLeftShown_;  // the counter on row 3, once one is shown
};

}  // namespace

void runPractice(PracticeTools tools, Practice& practice, const PracticeOptions& options) {
    tools.progress.beginDrill();
    PracticeRun(tools, practice, options).run();
}

}  // namespace corvalin
