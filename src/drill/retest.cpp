#include "drill/retest.h"

#include "drill/direction_menu.h"
#include "drill/grade_log.h"
#include "drill/question_screens.h"
#include "drill/random_draw.h"
#include "ui/frames.h"

namespace corvalin {
namespace {

// What the retest of the chosen direction works on.
struct RetestList {
    std::vector<RetestEntry>& entries;
    std::int16_t& left;
    CardStatus* status;
    bool byReference;  // entries are told apart by their reference, else by their line 1 field

    std::string& keyText(RetestEntry& entry) const { return byReference ? entry.reference : entry.lines[0]; }
    const std::string& cardField(const VerseStore& store, int card) const {
        return byReference ? store.references[card] : store.verseLines[card][0];
    }
};

RetestList chosenList(Program& program) {
    VerseStore& store = program.store;
    DrillState& drill = program.drill;
    if (program.drill.direction == DrillDirection::ReferenceToVerse) {
        return {store.missedRefToVerse, drill.missedRefToVerseLeft, store.refToVerseStatus.data(), true};
    }
    return {store.missedVerseToRef, drill.missedVerseToRefLeft, store.verseToRefStatus.data(), false};
}

std::int16_t pickRetestEntry(Program& program, const RetestList& list) {
    const auto count = static_cast<std::int16_t>(list.entries.size());
    return drawOpenNumber(program, count,
                          [&](std::int16_t k) { return !list.keyText(list.entries[k - 1]).empty(); });
}

void gradeRetestEntry(Program& program, const RetestList& list, RetestEntry& entry, Grade grade) {
    writeAnyKeyPrompt(program.console);
    const std::string& key = list.keyText(entry);
    for (int card = 1; card <= program.store.cardCount; ++card) {
        if (list.cardField(program.store, card) != key) continue;
        if (grade == Grade::Known) {
            list.status[card] = CardStatus::KnownOnRetest;
        } else {
            list.status[card] = CardStatus::MissedOnRetest;
            break;
        }
    }
    list.keyText(entry).clear();
    --list.left;
    showVersesLeft(program.console, list.left);
}

// The end of a retest, complete or ended early: waits for any key, then the main menu.
ShellEntry showRetestEnded(TextConsole& console, std::string_view how) {
    console.moveCursor(17, 3);
    console.write(std::string(how) + " Press any key for menu ");
    console.awaitKey();
    return ShellEntry::ShowMainMenu;
}

}  // namespace

void buildRetestLists(Program& program) {
    TextConsole& console = program.console;
    console.moveCursor(23, 34);
    console.writeSpaces(14);
    VerseStore& store = program.store;
    store.missedRefToVerse.clear();
    store.missedVerseToRef.clear();
    for (int card = 1; card <= store.cardCount; ++card) {
        const RetestEntry copy{store.references[card], store.verseLines[card]};
        if (store.refToVerseStatus[card] == CardStatus::Missed) store.missedRefToVerse.push_back(copy);
        if (store.verseToRefStatus[card] == CardStatus::Missed) store.missedVerseToRef.push_back(copy);
    }
    program.drill.missedRefToVerseLeft = static_cast<std::int16_t>(store.missedRefToVerse.size());
    program.drill.missedVerseToRefLeft = static_cast<std::int16_t>(store.missedVerseToRef.size());
}

ShellEntry startRetest(Program& program) {
    buildRetestLists(program);
    if (program.store.missedRefToVerse.empty() && program.store.missedVerseToRef.empty()) {
        program.console.setColour(Colour::Yellow, Colour::Black);
        program.console.moveCursor(23, 20);
        program.console.write(" There are no verses/refs to be retested on ");
        program.console.pauseForMessage(Pause::ReadMessage);
        return ShellEntry::ReadMainSelection;
    }
    return chooseDirection(program, MenuMode::Retest);
}

ShellEntry runRetest(Program& program) {
    const RetestList list = chosenList(program);
    QuestionView view{program.packName, program.drill.direction};
    while (list.left > 0) {
        RetestEntry& entry = list.entries[pickRetestEntry(program, list) - 1];
        const CardTexts card{entry.reference, entry.lines};
        takeProgressNotice(program, view);
        const std::optional<Grade> grade =
            askUntilGraded(program.console, view, card, list.left,
                           [&](const GradeGiving& given) { logGrade(program, card, given, "retest"); });
        // Ended early: the cards not retested stay missed, for the next retest.
        if (!grade)
            return showRetestEnded(program.console, "The retest was ended early: the rest stay missed.");
        gradeRetestEntry(program, list, entry, *grade);
    }
    return showRetestEnded(program.console, "You have been retested with all missed verses/refs.");
}

}  // namespace corvalin
