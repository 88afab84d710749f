/*
 * Tests the card maker that is loaded at run time as a plugin: where it is looked for, which
 * libraries it alone pulls in, how its absence is reported and what becomes of a verse too long
 * for its card. The last test makes a real PDF through the plugin, saves it in a scratch folder,
 * reads the words back with their places and holds them against the boxes of CardSheetLayout.
 */
#include "cards/card_pdf_plugin.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "cards/card_sheet_layout.h"
#include "pdf_text.h"
#include "subprocess.h"

namespace corvalin {
namespace {

namespace fs = std::filesystem;

const fs::path kPluginFile = fs::path(CORVALIN_CARDS_PLUGIN).filename();

TEST(CardPdfPlugin, IsLookedForBesideTheProgramThenWhereItIsInstalled) {
    EXPECT_EQ(cardPdfPluginPlaces("/usr/bin/corvalin"),
              (std::vector<fs::path>{"/usr/bin" / kPluginFile, "/usr/lib/corvalin" / kPluginFile}));
    // The program as built must find the plugin as built in the first place it looks.
    EXPECT_EQ(cardPdfPluginPlaces(CORVALIN_BINARY).front(), fs::path(CORVALIN_CARDS_PLUGIN));
}

// cairo and pango, with glib, harfbuzz and freetype, would slow every start and fill the memory
// of every run.
TEST(CardPdfPlugin, AloneLinksCairoAndPango) {
    const ProgramRun program = runProgram("ldd", {CORVALIN_BINARY});
    ASSERT_EQ(program.status, 0) << program.err;
    const ProgramRun plugin = runProgram("ldd", {CORVALIN_CARDS_PLUGIN});
    ASSERT_EQ(plugin.status, 0) << plugin.err;
    // ldd lists indirect dependencies too, so a library that only another library needs would also
    // show here. The names stop before any version number and are searched for as substrings.
    for (const char* library : {"libcairo", "libpango", "libfontconfig", "libglib"}) {
        EXPECT_EQ(program.out.find(library), std::string::npos) << library << " in " << program.out;
        EXPECT_NE(plugin.out.find(library), std::string::npos) << library << " not in " << plugin.out;
    }
}

TEST(CardPdfPlugin, ThatIsMissingIsAReasonNotACrash) {
    const ScratchFolder folder;
    // The scratch folder is empty, so the one place offered has no such file.
    const std::vector<fs::path> places{folder / kPluginFile.string()};
    const Result<std::unique_ptr<CardPdfMaker>> maker = openCardPdfMaker(places);
    ASSERT_FALSE(maker);
    EXPECT_EQ(maker.failure().kind(), FailureKind::Damaged);
    EXPECT_EQ(
        std::string(maker.failure().what()),
        "the card maker cannot be loaded: " + kPluginFile.string() + " is in none of: " + places[0].string());
}

// Far more than six lines of any pack, so that it cannot fit even in the smallest type.
TEST(CardPdfPlugin, AVerseThatCannotFitEndsInAnEllipsisInsideItsCard) {
    const std::vector<fs::path> places{CORVALIN_CARDS_PLUGIN};
    const std::unique_ptr<CardPdfMaker> maker = openCardPdfMaker(places).orThrow();
    std::string endless;
    // The words come to 2292 characters with their blanks, and each has its own number, so the
    // text read back shows how far the verse got.
    for (int n = 1; n <= 300; ++n) endless += "word" + std::to_string(n) + " ";
    const std::vector<PocketCard> cards{{"Ps 119:1", "Blessed are the undefiled.", "LONG"},
                                        {"Ps 119:2", endless, "LONG"}};

    const CardPdf pdf = maker->sheets(cards, Paper::A4, "LONG").orThrow();

    // Overfull cards are given by their position from 0, so 1 is the second card.
    EXPECT_EQ(pdf.overfull, std::vector<std::size_t>{1});
    const ScratchFolder folder;
    writeFile(folder / "long.pdf", pdf.bytes);
    const std::vector<PdfWord> words = pdfWords(folder / "long.pdf");
    const CardSheetLayout layout(Paper::A4);
    const std::string back = textInside(words, 2, layout.back(1));
    EXPECT_TRUE(back.starts_with("word1 word2 word3 ")) << back;
    EXPECT_NE(back.find("\xE2\x80\xA6 Ps 119:2"), std::string::npos)
        << "an ellipsis, then the reference: " << back;
    EXPECT_EQ(back.find("word300"), std::string::npos) << back;
    // The card beside the overfull one keeps its whole text.
    EXPECT_EQ(textInside(words, 2, layout.back(0)), "Blessed are the undefiled. Ps 119:1");
    // textInside leaves out a word that sticks out of its box, so only this loop over all the
    // words can catch one.
    for (const PdfWord& word : words) {
        EXPECT_TRUE(wordInside(word, layout.back(0)) || wordInside(word, layout.back(1)) ||
                    wordInside(word, layout.front(0)) || wordInside(word, layout.front(1)))
            << word.text << " on page " << word.page;
    }
}

}  // namespace
}  // namespace corvalin
