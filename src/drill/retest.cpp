#include "drill/retest.h"

#include "drill/direction_menu.h"
#include "drill/question_screens.h"
#include "drill/random_draw.h"
#include "shell/frames.h"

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

void pickRetestEntry(Program& program, const RetestList& list) {
    const auto count = static_cast<std::int16_t>(list.entries.size());
    program.drill.currentEntry = drawOpenNumber(
        program, count, [&](std::int16_t k) { return !list.keyText(list.entries[k - 1]).empty(); });
}

void gradeRetestEntry(Program& program, const RetestList& list, char grade) {
    writeAnyKeyPrompt(program.console);
    RetestEntry& entry = list.entries[program.drill.currentEntry - 1];
    const std::string& key = list.keyText(entry);
    for (int card = 1; card <= program.store.cardCount; ++card) {
        if (list.cardField(program.store, card) != key) continue;
        if (grade == '1') {
            list.status[card] = CardStatus::KnownOnRetest;
        } else {
            list.status[card] = CardStatus::MissedOnRetest;
            break;
        }
    }
    list.keyText(entry).clear();
    --list.left;
    showVersesLeft(program, list.left);
}

ShellEntry showRetestComplete(Program& program) {
    program.console.moveCursor(17, 3);
    program.console.write("You have been retested with all missed verses/refs. Press any key for menu ");
    program.console.awaitKey();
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
        program.console.setColour(14, 0);
        program.console.moveCursor(23, 20);
        program.console.write(" There are no verses/refs to be retested on ");
        program.console.pause(PauseLength::Count18999);
        return ShellEntry::ReadMainSelection;
    }
    return chooseDirection(program);
}

ShellEntry runRetest(Program& program) {
    const RetestList list = chosenList(program);
    while (list.left > 0) {
        pickRetestEntry(program, list);
        const RetestEntry& entry = list.entries[program.drill.currentEntry - 1];
        const CardTexts card{entry.reference, entry.lines};
        char grade;
        do {
            showQuestion(program, card);
            revealAnswer(program, card);
            program.console.discardTypeAhead();
            showVersesLeft(program, list.left);
            grade = readGrade(program);
        } while (grade == '3');
        gradeRetestEntry(program, list, grade);
    }
    return showRetestComplete(program);
}

}  // namespace corvalin
