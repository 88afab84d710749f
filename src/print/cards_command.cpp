#include "print/cards_command.h"

#include <algorithm>
#include <array>
#include <filesystem>
#include <iterator>
#include <memory>
#include <ostream>
#include <system_error>
#include <vector>

#include "cards/card_pdf_plugin.h"
#include "cards/paper.h"
#include "cards/pocket_cards.h"
#include "packs/posix_file.h"
#include "print/configured_printer.h"
#include "print/cups_printer.h"

namespace corvalin {
namespace {

namespace fs = std::filesystem;

constexpr std::array<KnownOption, 3> kOptions = {{{"-o", true}, {"--paper", true}, {"--print"}}};
constexpr std::string_view kStandardOutput = "-";

struct PacksCards {
    std::vector<PocketCard> cards;
    std::vector<std::string> packs;  // the pack of each card, as named
};

PacksCards cardsOf(const std::vector<std::string>& packs) {
    PacksCards all;
    for (const std::string& pack : packs) {
        std::vector<PocketCard> cards;
        try {
            cards = pocketCardsOf(pack);
        } catch (const Failure& failure) {
            throw problemWith(pack, failure.cause(), failure.kind());
        }
        all.packs.insert(all.packs.end(), cards.size(), pack);
        std::ranges::move(cards, std::back_inserter(all.cards));
    }
    if (all.cards.empty()) {
        if (packs.size() == 1) throw problemWith(packs.front(), "holds no cards");
        throw Failure::saying(FailureKind::NotFound, "none of the packs holds a card");
    }
    return all;
}

std::optional<Paper> paperAskedFor(const CommandArguments& arguments) {
    const auto option = arguments.options.find("--paper");
    if (option == arguments.options.end()) return std::nullopt;
    const std::optional<Paper> paper = paperNamed(option->second);
    if (!paper) throw usageFailure("unknown paper '" + option->second + "' (a4 or letter)");
    return paper;
}

Paper paperOf(std::optional<Paper> asked, const RunSettings& settings) {
    PaperDefaults defaults{{}, settings.paper};
    // The printer's own paper counts where the printouts go to the printing system.
    if (!settings.printer.file) defaults.destinationMedia = defaultDestinationMedia;
    return choosePaper(asked, defaults);
}

// The names of the packs, for the document and the print job: "JOHN, PSALM23".
std::string titleOf(const std::vector<std::string>& packs) {
    std::string title;
    for (const std::string& pack : packs) title += (title.empty() ? "" : ", ") + packNameOf(pack);
    return title;
}

CardPdf pdfOf(const PacksCards& cards, Paper paper, const std::string& title) {
    const std::unique_ptr<CardPdfMaker> maker =
        openCardPdfMaker(cardPdfPluginPlacesOfThisProgram()).orThrow();
    return maker->sheets(cards.cards, paper, title).orThrow();
}

// In one step, so that an interrupted run leaves the file as it was or the whole PDF.
void writeWhole(const fs::path& path, const std::string& shown, std::string_view bytes) {
    std::error_code error;
    posix::replaceFileWhole(path.string(), bytes, posix::newFileMode(), posix::Replacement::Replace, error);
    if (error) throw Failure(kindOfSystemError(error.value()), "", shown, error.message(), error.value());
}

// Both sides along the long edge, so each back lands behind its front, on the paper the sheets
// were made for and at their own size, so the cards keep theirs.
std::vector<JobOption> jobOptionsFor(Paper paper) {
    return {{"sides", "two-sided-long-edge"}, {"media", mediaNameOf(paper)}, {"print-scaling", "none"}};
}

int runCards(const CommandArguments& arguments, CommandContext& context) {
    if (arguments.operands.empty()) throw usageFailure("needs at least one PACK");
    const std::optional<Paper> asked = paperAskedFor(arguments);
    const PacksCards cards = cardsOf(arguments.operands);
    const RunSettings& settings = context.settings;
    const Paper paper = paperOf(asked, settings);
    const std::string title = titleOf(arguments.operands);
    const CardPdf pdf = pdfOf(cards, paper, title);
    for (const std::size_t n : pdf.overfull) {
        context.streams.err
            << "corvalin: " << cards.packs[n] << ": " << cards.cards[n].reference
            << ": the verse does not fit its card even in the smallest type; its end is left out\n";
    }

    const auto output = arguments.options.find("-o");
    const bool print = arguments.has("--print");
    if (output != arguments.options.end() && output->second == kStandardOutput) {
        context.streams.out << pdf.bytes;
    } else if (output != arguments.options.end() || !print) {
        const std::string file = output != arguments.options.end()
                                     ? output->second
                                     : fs::path(arguments.operands.front()).stem().string() + ".pdf";
        writeWhole(settings.startFolder / file, file, pdf.bytes);
    }
    if (print) printDocument(settings.printer, title, pdf.bytes, "application/pdf", jobOptionsFor(paper));
    return pdf.overfull.empty() ? 0 : 1;
}

}  // namespace

const Command cardsCommand = {
    .name = "cards",
    .synopsis = "PACK... [-o FILE.pdf] [--paper a4|letter] [--print]",
    .summary = "make pocket cards of packs, to print on both sides and cut out",
    .details =
        "Makes the cards of the packs into pocket cards in a PDF: 85 by 55 mm, ten to a\n"
        "sheet, with cut marks. Each sheet is a page of fronts (the reference, and the\n"
        "pack's name small) and a page of backs (the verse, and the reference small),\n"
        "mirrored so that, printed on both sides along the long edge, each back lands\n"
        "behind its front. A verse is set as large as fits its card; one that does not\n"
        "fit even in the smallest type is reported, its end left out (status 1).\n"
        "\n"
        "  -o FILE            write the PDF to FILE (- for standard output); without it,\n"
        "                     to NAME.pdf in the current folder, after the first PACK\n"
        "  --paper a4|letter  the paper; otherwise the printer's (lpoptions media), else\n"
        "                     PAPERSIZE, else Letter in the US and Canada, else A4\n"
        "  --print            print the cards where printouts go (CORVALIN_PRINTER, else\n"
        "                     the CUPS printer), on both sides along the long edge; a\n"
        "                     file is written as well only with -o\n",
    .options = kOptions,
    .run = runCards,
};

}  // namespace corvalin
