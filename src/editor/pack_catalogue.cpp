#include "editor/pack_catalogue.h"

#include "packs/scripture_card.h"
#include "ui/pack_listing.h"

namespace corvalin {

void showPackCatalogue(TextConsole& console, const std::filesystem::path& folder) {
    console.setStyle(kScreenStyle);
    console.clearScreen();
    listFiles(console, folder, packFilePattern);
    console.writeLine();
    console.writeLine("<ESC> for MENU");
    while (console.awaitKey() != keys::escape) {
    }
}

}  // namespace corvalin
