#include "commands/import_command.h"

#include <array>
#include <ostream>

#include "commands/command_files.h"
#include "commands/pack_text.h"
#include "packs/posix_file.h"
#include "packs/whole_pack_writing.h"

namespace corvalin {
namespace {

constexpr std::array<KnownOption, 1> kOptions = {{{"--force"}}};
// Far more than any card line can hold once wrapped; a longer one is refused unread.
constexpr std::size_t kLongestLine = 65536;

int runImport(const CommandArguments& arguments, CommandContext& context) {
    if (arguments.operands.size() != 2) throw usageFailure("needs TEXT and PACK");
    const std::string& textName = arguments.operands[0];
    const std::string& packName = arguments.operands[1];
    const bool force = arguments.has("--force");
    // Before anything is read, so that a refusal costs nothing.
    if (!force && posix::nameExists(packName))
        throw problemWith(packName, "exists already; --force replaces it");

    PackTextReader reader;
    readTextLines(
        textName, kLongestLine,
        [&](std::string_view line) {
            reader.readLine(line);
            return !reader.done();
        },
        [&] { reader.skipOverlongLine(kLongestLine); });
    const PackFromText pack = reader.finish();
    if (!pack.problems.empty()) {
        const std::string source = textSourceName(textName);
        for (const TextProblem& problem : pack.problems) {
            tellProblem(context.streams.err,
                        source + (problem.line > 0 ? ":" + std::to_string(problem.line) : "") + ": " +
                            problem.message);
        }
        if (pack.stoppedEarly)
            context.streams.err << "corvalin: " << source << ": the rest of the text was not read\n";
        return 1;
    }
    std::string bytes;
    for (const ScriptureCard& card : pack.cards) bytes += card.toRecord();
    if (const std::error_code error =
            writeWholePack(packName, bytes, force ? Overwrite::Replace : Overwrite::Refuse)) {
        throw problemWith(
            packName,
            error == std::errc::file_exists ? "exists already; --force replaces it" : error.message(),
            kindOfSystemError(error.value()));
    }
    return 0;
}

}  // namespace

const Command importCommand = {
    .name = "import",
    .synopsis = "TEXT PACK [--force]",
    .summary = "make a pack from text in the form that export writes",
    .details =
        "Reads TEXT (a file, or - for standard input), UTF-8 in the form that\n"
        "'corvalin export' writes, and writes the pack PACK.\n"
        "\n"
        "Each card is a reference line and its verse lines; blank lines separate cards.\n"
        "The tab-separated form of 'corvalin export --format tsv', with its header or\n"
        "without, is read too: a card a line, its reference, a tab and its verse (under\n"
        "the header's #html:true, each <br> begins a line of the card).\n"
        "A verse line longer than 70 characters is wrapped at blanks; a card holds six\n"
        "lines. Curly quotes, dashes and other punctuation that code page 437 lacks are\n"
        "written in their nearest plain form. Refused, with the line number: a reference\n"
        "over 15 characters, a verse over six lines, a \"\\\", a character that code\n"
        "page 437 cannot hold, and more than 120 cards. Nothing is written then.\n"
        "\n"
        "  --force  replace PACK if it exists (it is never replaced otherwise)\n",
    .options = kOptions,
    .run = runImport,
};

}  // namespace corvalin
