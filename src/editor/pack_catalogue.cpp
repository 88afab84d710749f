#include "editor/pack_catalogue.h"

#include "editor/pack_listing.h"

namespace corvalin {

void showPackCatalogue(TextConsole& console) {
    console.setColour(14, 0);
    console.clearScreen();
    listPackFiles(console, FailingOperation::ListPacksForCatalogue, Continuation::CatalogueAfterListing);
    console.writeLine();
    console.writeLine("<ESC> for MENU");
    while (console.awaitKey() != keys::escape) {
    }
}

}  // namespace corvalin
