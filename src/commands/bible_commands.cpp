#include "commands/bible_commands.h"

#include <algorithm>
#include <array>
#include <ostream>
#include <span>
#include <string>
#include <vector>

#include "bible/bible_choice.h"
#include "bible/bible_library.h"
#include "commands/pack_text.h"
#include "console/code_page_437.h"
#include "packs/pak_file.h"

namespace corvalin {
namespace {

constexpr std::array<KnownOption, 1> kBibleOption = {{{"--bible", true}}};

// The words of a reference, as a shell splits "John 3:16" when it is not quoted, joined again.
std::string referenceOf(std::span<const std::string> words) {
    std::string reference;
    for (const std::string& word : words) reference += (reference.empty() ? "" : " ") + word;
    return reference;
}

// The cards of the reference in the words, from the Bible that --bible names.
std::vector<ScriptureCard> lookUp(const CommandArguments& arguments, std::span<const std::string> words,
                                  const RunSettings& settings) {
    const auto bible = arguments.options.find("--bible");
    BibleLibrary library = BibleLibrary::preferring(settings.bible);
    return std::move(library.cards(referenceOf(words), bible == arguments.options.end() ? "" : bible->second)
                         .orThrow()
                         .cards);
}

int runBibles(const CommandArguments& arguments, CommandContext& context) {
    if (!arguments.operands.empty()) throw usageFailure("takes no PACK or REFERENCE");
    BibleLibrary library = BibleLibrary::preferring(context.settings.bible);
    const std::vector<BibleModule> bibles = library.bibles().orThrow();
    if (bibles.empty()) throw Failure::saying(FailureKind::NotInstalled, noBibleInstalled);
    std::size_t nameWidth = 0;
    std::size_t abbreviationWidth = 0;
    for (const BibleModule& bible : bibles) {
        nameWidth = std::max(nameWidth, bible.name.size());
        abbreviationWidth = std::max(abbreviationWidth, bible.abbreviation.size());
    }
    for (const BibleModule& bible : bibles) {
        std::string name = bible.name;
        std::string abbreviation = bible.abbreviation;
        name.resize(nameWidth, ' ');
        abbreviation.resize(abbreviationWidth, ' ');
        context.streams.out << name << "  " << abbreviation << "  " << bible.language << "  "
                            << bible.description << '\n';
    }
    return 0;
}

int runLookup(const CommandArguments& arguments, CommandContext& context) {
    if (arguments.operands.empty()) throw usageFailure("needs a REFERENCE");
    context.streams.out << packToText(lookUp(arguments, arguments.operands, context.settings));
    return 0;
}

int runAdd(const CommandArguments& arguments, CommandContext& context) {
    if (arguments.operands.size() < 2) throw usageFailure("needs PACK and a REFERENCE");
    const std::string& packName = arguments.operands.front();
    const std::vector<ScriptureCard> cards =
        lookUp(arguments, std::span(arguments.operands).subspan(1), context.settings);
    std::vector<std::string> records;
    records.reserve(cards.size());
    for (const ScriptureCard& card : cards) records.push_back(card.toRecord());
    PakFile pack;
    try {
        pack = PakFile::openForWriting(packName, PakFile::IfMissing::Create);
        const std::int64_t first = pack.appendCards(records);
        const auto last = first + static_cast<std::int64_t>(records.size()) - 1;
        context.streams.out << packName << ": added " << records.size()
                            << (records.size() == 1 ? " card" : " cards") << ", now " << last
                            << (last == 1 ? " card" : " cards") << '\n';
    } catch (const Failure& failure) {
        // A pack made for cards that could not go in is not left behind empty.
        pack.closeAndDeleteIfCreatedEmpty();
        throw problemWith(packName, failure.cause(), failure.kind());
    }
    return 0;
}

}  // namespace

const Command biblesCommand = {
    .name = "bibles",
    .synopsis = "",
    .summary = "list the installed Bibles that verses are looked up in",
    .details =
        "Lists the Bibles installed for the SWORD library, one a line: its name, its\n"
        "abbreviation, its language and its description. Exit status 1 when there is\n"
        "none; the Debian package sword-text-kjv holds the King James Version.\n",
    .options = {},
    .run = runBibles,
};

const Command lookupCommand = {
    .name = "lookup",
    .synopsis = "REFERENCE... [--bible MODULE]",
    .summary = "write the cards of a Bible passage as import reads them",
    .details =
        "Looks the passage up in an installed Bible and writes its cards to standard\n"
        "output in the form that 'corvalin import - PACK' reads. References as people\n"
        "write them: \"John 3:16\", \"Jn 3:16-18\", \"Rom 3:23; 6:23\", \"Ps 23\",\n"
        "\"1 Cor 13:4-7\". Each card is one verse, or as many verses in a row as fit six\n"
        "lines of 70 characters; its reference is in the short form (\"Ps 119:105\").\n"
        "\n"
        "  --bible MODULE  the Bible, by its name or abbreviation (see 'corvalin\n"
        "                  bibles'); else CORVALIN_BIBLE; else the King James Version\n"
        "                  when installed, else the first English Bible, else the first.\n",
    .options = kBibleOption,
    .run = runLookup,
};

const Command addCommand = {
    .name = "add",
    .synopsis = "PACK REFERENCE... [--bible MODULE]",
    .summary = "add the cards of a Bible passage to a pack",
    .details =
        "Looks the passage up as 'corvalin lookup' does and adds its cards after the\n"
        "last card of PACK, which is made when there is none. The pack is written whole\n"
        "and under the lock that the editor takes, so that a program working on it\n"
        "meanwhile loses nothing. Cards that would take the pack past 120 are refused,\n"
        "and nothing is written then.\n"
        "\n"
        "  --bible MODULE  the Bible, as for 'corvalin lookup'.\n",
    .options = kBibleOption,
    .run = runAdd,
};

}  // namespace corvalin
