#pragma once

#include <filesystem>
#include <memory>
#include <span>
#include <vector>

#include "base/result.h"
#include "cards/card_pdf_maker.h"

namespace corvalin {

// Where the cards plugin is looked for, for the program at `executable` (pluginPlaces()).
std::vector<std::filesystem::path> cardPdfPluginPlaces(const std::filesystem::path& executable);
// The same for the running program.
std::vector<std::filesystem::path> cardPdfPluginPlacesOfThisProgram();

// A new maker from the first of `places` that holds the plugin, which is loaded then: cairo and
// pango cost nothing to a run that makes no cards. Fails with Damaged.
Result<std::unique_ptr<CardPdfMaker>> openCardPdfMaker(std::span<const std::filesystem::path> places);

}  // namespace corvalin
