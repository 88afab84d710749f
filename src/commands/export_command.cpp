#include "commands/export_command.h"

#include <array>
#include <ostream>

#include "commands/anki_deck_name.h"
#include "commands/command_files.h"
#include "commands/pack_check.h"
#include "commands/pack_records.h"
#include "commands/pack_text.h"

namespace corvalin {
namespace {

constexpr std::array<KnownOption, 2> kOptions = {{{"--format", true}, {"--no-header"}}};

int runExport(const CommandArguments& arguments, CommandContext& context) {
    if (arguments.operands.size() != 1) throw usageFailure("needs one PACK");
    const auto format = arguments.options.find("--format");
    const std::string formatName = format == arguments.options.end() ? "text" : format->second;
    if (formatName != "text" && formatName != "tsv") {
        throw usageFailure("unknown format '" + formatName + "' (text or tsv)");
    }
    if (arguments.has("--no-header") && formatName != "tsv")
        throw usageFailure("--no-header is for --format tsv");
    const std::string& name = arguments.operands[0];
    const PackFileBytes pack = readPackFile(name);
    std::vector<ScriptureCard> cards;
    for (const std::string& record : packRecords(pack.bytes))
        cards.push_back(ScriptureCard::fromRecord(record));
    if (formatName == "text") {
        context.streams.out << packToText(cards);
    } else if (arguments.has("--no-header")) {
        context.streams.out << packToBareTsv(cards);
    } else {
        context.streams.out << packToAnkiTsv(cards, ankiDeckName(name));
    }
    // What could be written is written; a pack that is not sound is still said to be so.
    const std::vector<std::string> problems = packProblems(pack.bytes, pack.length);
    for (const std::string& problem : problems)
        tellProblem(context.streams.err, std::string(name).append(": ").append(problem));
    return problems.empty() ? 0 : 1;
}

}  // namespace

const Command exportCommand = {
    .name = "export",
    .synopsis = "PACK [--format text|tsv [--no-header]]",
    .summary = "write a pack as UTF-8 text on standard output",
    .details =
        "Writes the cards of PACK to standard output as UTF-8 text.\n"
        "\n"
        "  --format text  (the default) each card is its reference on one line and its\n"
        "                 verse lines below, with a blank line between cards; a line\n"
        "                 that is empty inside a card is written \".\". This is the form\n"
        "                 that 'corvalin import' reads back into the very same pack.\n"
        "  --format tsv   one line per card, the reference, a tab and the verse, for\n"
        "                 Anki's text import. Header lines preset the separator, HTML,\n"
        "                 the note type Basic, a deck named after PACK (JOHN.PAK goes\n"
        "                 to the deck JOHN) and the tag corvalin. The verse's lines\n"
        "                 are joined by <br>, an empty one kept, and <, > and & are\n"
        "                 written &lt;, &gt; and &amp;. A field with a quote, and a\n"
        "                 reference that begins with #, is quoted, its quotes\n"
        "                 doubled. 'corvalin import' reads it back into the same pack.\n"
        "  --no-header    with --format tsv, for other programs: no header lines, no\n"
        "                 HTML, the verse lines joined by blanks; only a field that a\n"
        "                 CSV reader would misread (one that begins with a quote, a\n"
        "                 reference that begins with #) is quoted.\n",
    .options = kOptions,
    .run = runExport,
};

}  // namespace corvalin
