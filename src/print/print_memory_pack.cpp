#include "print/print_memory_pack.h"

#include <string>

#include "ui/choose_pack.h"
#include "ui/printer.h"

namespace corvalin {
namespace {

bool printerIsReady(Printer& printer) {
    try {
        return printer.isReady();
    } catch (const Failure&) {
        return false;  // whatever the reason, the printer cannot take the listing
    }
}

void showPrinterMessage(TextConsole& console) {
    console.moveCursor(23, 20);
    console.setColour(Colour::Yellow, Colour::Black);
    console.writeLine("    Please Check Your Printer is ONLINE    ");
    console.pauseForMessage(Pause::ReadMessage);
    console.setColour(Colour::Yellow, Colour::Black);
}

void showPrinting(TextConsole& console, const std::string& packName) {
    console.clearScreen();
    console.moveCursor(13, 27);
    console.setColour(Colour::Yellow, Colour::Black);
    console.writeLine("PRINTING " + packName + " - PLEASE STANDBY");
}

void printCard(Printer& printer, const VerseStore& store, int n) {
    printer.writeLine(store.references[n]);
    printer.writeLine("");
    for (const std::string& field : store.verseLines[n]) printer.writeLine(shownLineText(field));
    printer.writeLine("");
    printer.writeLine("");
}

// The listing as one job: the empty line of the printer test, the header, the cards.
void printListing(Program& program, Printer& printer) {
    printer.beginJob(program.packName);
    try {
        printer.writeLine("");
        for (int n = 1; n <= program.store.cardCount; ++n) {
            if (n == 1) {
                printer.writeLine(std::string(20, ' ') + " CORVALINDETH - " + program.packName);
                showPrinting(program.console, program.packName);
                printer.writeLine("");
                printer.writeLine("");
            }
            printCard(printer, program.store, n);
            // Shows the screen and lets the exit key through; keys wait until the menu.
            program.console.poll();
        }
        printer.endJob();
    } catch (...) {
        printer.cancelJob();  // nothing half-printed stays queued
        throw;
    }
}

}  // namespace

ShellEntry printMemoryPack(Program& program) {
    Printer& printer = *program.printer;
    if (!printerIsReady(printer)) {
        showPrinterMessage(program.console);
        return ShellEntry::ReadMainSelection;
    }
    if (choosePack(program) == PackChoice::BackToMainMenu) return ShellEntry::ShowMainMenu;
    printer.whileWaiting([&console = program.console] { console.poll(); });
    try {
        printListing(program, printer);
    } catch (const Failure&) {
        // A printer that stops taking the listing is a printer to check, not a reason to stop.
        showPrinterMessage(program.console);
    }
    discardProgramState(program);
    initialiseProgram(program);
    return ShellEntry::EnterMainMenu;
}

}  // namespace corvalin
