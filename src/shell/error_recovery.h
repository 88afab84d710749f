#pragma once

#include "console/failure.h"

namespace corvalin {

// Where the program goes on after a failure. Each value is a catch at that place in the
// code; a catch that meets a failure meant for another place lets it pass.
enum class Continuation {
    DamagedPack,            // the damaged-pack message, then the pack choice from its start
    PackNamePrompt,         // the pack choice's help text and name prompt
    RestartPackChoice,      // the pack choice from its start, without a message
    MainMenu,               // the main menu drawn again
    CardEntryNamePrompt,    // card entry's name prompt, after the listing
    BrowserNamePrompt,      // the browser's name prompt, after the listing
    CatalogueAfterListing,  // the catalogue's "<ESC> for MENU"
    EditMenu,               // the edit menu drawn again
    FatalReport,            // the program ends with the fatal report
};

// The rule table: the first rule that matches the failure's kind and operation decides.
Continuation continuationFor(const Failure& failure);

}  // namespace corvalin
