#include "editor/edit_menu.h"

#include <array>

#include "editor/card_browser.h"
#include "editor/card_entry.h"
#include "editor/pack_catalogue.h"
#include "ui/error_recovery.h"
#include "ui/frames.h"
#include "ui/menu_screen.h"

namespace corvalin {
namespace {

const std::array<MenuLine, 4> kChoices = {{
    {" 1 ", " Memory Packs (PAKs) On Disk "},
    {" 2 ", " ADD TO or CREATE NEW Bible PAKs"},
    {" 3 ", " REVIEW and EDIT Exisiting PAKs"},
    {" 4 ", " RETURN To Main Program"},
}};

// The key filter lets through two digits more than the menu shows; they only redraw it.
constexpr int highestChoice = 6;
constexpr int returnToMainProgram = 4;

void showEditMenu(TextConsole& console) {
    drawMenu(console, "    E D I T   M E N U    ", 9, 23, kChoices);
    console.setStyle(kScreenStyle);
    drawFramedBox(console, 4, 76, 3, 17);
}

int readEditChoice(TextConsole& console) {
    for (;;) {
        const Key key = console.awaitKey();
        if (key.code() >= '1' && key.code() <= '0' + highestChoice) return key.digitValue();
    }
}

// Runs choice 1, 2 or 3. A pack name that cannot be a file ends it here, and the menu is
// drawn again.
void runFeature(TextConsole& console, const std::filesystem::path& folder, BibleLibrary& bible,
                const CardEdited& edited, int choice) {
    try {
        switch (choice) {
        case 1: showPackCatalogue(console, folder); break;
        case 2: enterCards(console, folder, bible); break;
        case 3: browseCards(console, folder, edited); break;
        }
    } catch (const Failure& failure) {
        if (continuationAtPackPrompt(failure.kind()) != PromptContinuation::BackToMenu) throw;
    }
}

}  // namespace

void enterPackEditor(TextConsole& console, const std::filesystem::path& folder, BibleLibrary& bible,
                     const CardEdited& edited) {
    for (;;) {
        showEditMenu(console);
        const int choice = readEditChoice(console);
        if (choice == returnToMainProgram) return;
        if (choice > returnToMainProgram) {
            console.awaitKey();  // any key, not taken as a choice
            continue;
        }
        runFeature(console, folder, bible, edited, choice);
    }
}

}  // namespace corvalin
