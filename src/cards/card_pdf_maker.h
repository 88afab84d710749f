#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <vector>

#include "base/result.h"
#include "cards/paper.h"

// What the cards plugin gives the program: sheets of pocket cards as a PDF, the texts set with
// pango and drawn with cairo. The plugin and the program are built together from this header;
// the version keeps a plugin left over from another build from being used.

namespace corvalin {

inline constexpr int cardPdfMakerVersion = 1;

// One card as it is printed, its texts in UTF-8.
struct PocketCard {
    std::string reference;
    std::string verse;  // one paragraph, broken into lines where it is set
    std::string packName;
};

struct CardPdf {
    std::string bytes;
    // The cards (their places among those given) whose verse does not fit even in the smallest
    // type: the end of each is left out, marked by an ellipsis.
    std::vector<std::size_t> overfull;
};

class CardPdfMaker {
public:
    virtual ~CardPdfMaker() = default;

    // The sheets of the cards in order, each a page of fronts (the reference large, the pack's
    // name small) and a page of backs (the verse, the reference small), with cut marks; `title`
    // is the document's. Fails with NotInstalled when the typeface is not installed, Internal
    // when the PDF cannot be made.
    virtual Result<CardPdf> sheets(std::span<const PocketCard> cards, Paper paper,
                                   const std::string& title) = 0;
};

}  // namespace corvalin

// The plugin's one entry point: a new maker the caller owns, or null when the plugin was built
// for another version of this interface.
extern "C" corvalin::CardPdfMaker* corvalinCreateCardPdfMaker(int version);

namespace corvalin {
inline constexpr const char* createCardPdfMakerSymbol = "corvalinCreateCardPdfMaker";
}  // namespace corvalin
