#include "print/print_memory_pack.h"

#include <string>

#include "ui/choose_pack.h"
#include "ui/printer.h"

namespace corvalin {
namespace {

Readiness printerReadiness(Printer& printer) {
    try {
        return printer.isReady();
    } catch (const Failure& failure) {
        // The printing system itself cannot be used (its library is missing, say).
        return notReady(failure.cause());
    }
}

// The printer message, and under it why the printer cannot print, for as long as a message
// stays; the line of the reason is blank again afterwards.
void showPrinterMessage(TextConsole& console, const std::string& why) {
    constexpr int column = 20;
    console.moveCursor(23, column);
    console.setStyle(kScreenStyle);
    console.writeLine("    Please Check Your Printer is ONLINE    ");
    console.moveCursor(24, column);
    console.write(why.substr(0, Screen::columns - column));
    console.pauseForMessage(Pause::ReadMessage);
    console.moveCursor(24, column);
    console.writeSpaces(Screen::columns - column);
}

// Why a printer that failed part-way stopped.
std::string reasonOf(const Failure& failure) {
    return failure.path().empty() ? failure.cause()
                                  : "cannot write " + failure.path() + ": " + failure.cause();
}

void showPrinting(TextConsole& console, const std::string& packName) {
    console.clearScreen();
    console.moveCursor(13, 27);
    console.setStyle(kScreenStyle);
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
void printListing(TextConsole& console, Printer& printer, const LoadedPack& pack) {
    printer.beginJob(pack.name);
    try {
        printer.writeLine("");
        for (int n = 1; n <= pack.cards.cardCount; ++n) {
            if (n == 1) {
                printer.writeLine(std::string(20, ' ') + " CORVALINDETH - " + pack.name);
                showPrinting(console, pack.name);
                printer.writeLine("");
                printer.writeLine("");
            }
            printCard(printer, pack.cards, n);
            // Shows the screen and lets the exit key through; keys wait until the menu.
            console.poll();
        }
        printer.endJob();
    } catch (...) {
        printer.cancelJob();  // nothing half-printed stays queued
        throw;
    }
}

}  // namespace

PrintoutEnd printMemoryPack(TextConsole& console, Printer& printer, const std::filesystem::path& folder,
                            LoadedPack& pack) {
    if (const Readiness readiness = printerReadiness(printer); !readiness) {
        showPrinterMessage(console, readiness.failure().what());
        return PrintoutEnd::PrinterNotReady;
    }
    if (choosePack(console, folder, pack) == PackChoice::BackToMainMenu) return PrintoutEnd::NoPackChosen;
    printer.whileWaiting([&console] { console.poll(); });
    try {
        printListing(console, printer, pack);
    } catch (const Failure& failure) {
        // A printer that stops taking the listing is a printer to check, not a reason to stop.
        showPrinterMessage(console, reasonOf(failure));
    }
    return PrintoutEnd::Printed;
}

}  // namespace corvalin
