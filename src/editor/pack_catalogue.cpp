#include "editor/pack_catalogue.h"

#include "console/list_files.h"
#include "packs/scripture_card.h"

namespace corvalin {

void showPackCatalogue(TextConsole& console) {
    console.setColour(14, 0);
    console.clearScreen();
    listFiles(console, packFilePattern);
    console.writeLine();
    console.writeLine("<ESC> for MENU");
    while (console.awaitKey() != keys::escape) {
    }
}

}  // namespace corvalin
