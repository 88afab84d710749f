#include "print/cards_command.h"

#include <algorithm>
#include <array>
#include <filesystem>
#include <iterator>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <system_error>
#include <vector>

#include "cards/card_pdf_plugin.h"
#include "cards/paper.h"
#include "cards/pocket_cards.h"
#include "packs/posix_file.h"
#include "print/configured_printer.h"
#include "print/cups_printer.h"
#include "print/output_file.h"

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

// Where the PDF is written: the file named by -o, else NAME.pdf after the first pack; none when
// it goes to standard output, or only to the printer.
std::optional<std::string> outputNameOf(const CommandArguments& arguments) {
    const auto output = arguments.options.find("-o");
    if (output != arguments.options.end())
        return output->second == kStandardOutput ? std::nullopt : std::optional(output->second);
    if (arguments.has("--print")) return std::nullopt;
    return fs::path(arguments.operands.front()).stem().string() + ".pdf";
}

constexpr std::string_view kSourceRefusal =
    "is one of the packs the cards are made of: name another file for the PDF with -o";

// Both sides along the long edge, so each back lands behind its front, on the paper the sheets
// were made for and at their own size, so the cards keep theirs.
std::vector<JobOption> jobOptionsFor(Paper paper) {
    return {{"sides", "two-sided-long-edge"}, {"media", mediaNameOf(paper)}, {"print-scaling", "none"}};
}

int runCards(const CommandArguments& arguments, CommandContext& context) {
    if (arguments.operands.empty()) throw usageFailure("needs at least one PACK");
    const std::optional<Paper> asked = paperAskedFor(arguments);
    const RunSettings& settings = context.settings;
    // A PDF written over one of its own packs would lose the pack: refused before any work.
    const std::vector<posix::FileIdentity> packs = filesNamed(arguments.operands);
    const std::optional<std::string> file = outputNameOf(arguments);
    std::optional<OutputFile> output;
    if (file) {
        output = OutputFile{.path = settings.startFolder / *file,
                            .shown = *file,
                            .sources = packs,
                            .sourceRefusal = kSourceRefusal};
        refuseASource(*output);
    }

    const PacksCards cards = cardsOf(arguments.operands);
    const Paper paper = paperOf(asked, settings);
    const std::string title = titleOf(arguments.operands);
    const CardPdf pdf = pdfOf(cards, paper, title);
    for (const std::size_t n : pdf.overfull) {
        tellProblem(context.streams.err,
                    cards.packs[n] + ": " + cards.cards[n].reference +
                        ": the verse does not fit its card even in the smallest type; its end is left out");
    }

    const auto option = arguments.options.find("-o");
    if (option != arguments.options.end() && option->second == kStandardOutput)
        context.streams.out << pdf.bytes;
    if (output) writeOutputFile(*output, pdf.bytes);
    if (arguments.has("--print"))
        printDocument(settings.printer, title, pdf.bytes, "application/pdf", jobOptionsFor(paper));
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
        "                     to NAME.pdf in the current folder, after the first PACK.\n"
        "                     A file there is replaced whole, keeping its owner and mode,\n"
        "                     or written in place where it has other hard links; a link\n"
        "                     is followed; a device or FIFO is written through; one of\n"
        "                     the PACKs, a folder or a block device is refused\n"
        "  --paper a4|letter  the paper; otherwise the printer's (lpoptions media), else\n"
        "                     PAPERSIZE, else Letter in the US and Canada, else A4\n"
        "  --print            print the cards where printouts go (CORVALIN_PRINTER, else\n"
        "                     the CUPS printer), on both sides along the long edge; a\n"
        "                     file is written as well only with -o\n",
    .options = kOptions,
    .run = runCards,
};

}  // namespace corvalin
