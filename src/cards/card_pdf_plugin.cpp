#include "cards/card_pdf_plugin.h"

#include "base/plugin.h"

namespace corvalin {
namespace {

namespace fs = std::filesystem;

constexpr const char* kPluginFile = CORVALIN_CARDS_PLUGIN_FILE;

}  // namespace

// Made by the build: the plugin as it was built.
extern const FileFingerprint cardPdfPluginFingerprint;

std::vector<fs::path> cardPdfPluginPlaces(const fs::path& executable) {
    return pluginPlaces(executable, kPluginFile);
}

std::vector<fs::path> cardPdfPluginPlacesOfThisProgram() { return pluginPlacesOfThisProgram(kPluginFile); }

Result<std::unique_ptr<CardPdfMaker>> openCardPdfMaker(std::span<const fs::path> places) {
    return makeWithPlugin<CardPdfMaker>(
        places, {kPluginFile, createCardPdfMakerSymbol, cardPdfMakerVersion, "the card maker", cardPdfPluginFingerprint});
}

}  // namespace corvalin
