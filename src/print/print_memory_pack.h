#pragma once

#include <filesystem>

#include "console/text_console.h"
#include "packs/loaded_pack.h"
#include "ui/printer.h"

namespace corvalin {

// How a printout ended, which decides where the main menu goes on.
enum class PrintoutEnd {
    PrinterNotReady,  // the printer message was shown; nothing was printed
    NoPackChosen,     // the name at the pack prompt can be no file
    Printed,          // every card went to the printer, or it stopped part-way and said so
};

// Main-menu choice 3: checks the printer, lets the user choose a pack of the folder and prints
// every card.
PrintoutEnd printMemoryPack(TextConsole& console, Printer& printer, const std::filesystem::path& folder,
                            LoadedPack& pack);

}  // namespace corvalin
