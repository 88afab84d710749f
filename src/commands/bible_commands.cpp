#include "commands/bible_commands.h"

#include <algorithm>
#include <array>
#include <functional>
#include <ostream>
#include <span>
#include <string>
#include <vector>

#include "bible/bible_choice.h"
#include "bible/bible_library.h"
#include "bible/reference_syntax.h"
#include "commands/pack_addition.h"
#include "commands/pack_text.h"
#include "console/visible_text.h"
#include "packs/pack_folder.h"

namespace corvalin {
namespace {

constexpr std::array<KnownOption, 1> kBibleOption = {{{"--bible", true}}};
constexpr std::array<KnownOption, 2> kAddOptions = {{{"--bible", true}, {"--duplicates"}}};

// The cards of one reference of the command line.
struct Passage {
    std::string reference;
    std::vector<ScriptureCard> cards;
};

// Looks up the references in the words one at a time, from the Bible that --bible names, and
// gives each passage to `take` as soon as its cards are made, so that no more than one passage's
// cards are held at once; the notes of the look-ups go to the error stream. The first reference
// that fails ends the command. Once a write on the output has failed nothing more is looked up:
// the command ends with the write error.
void lookUpEach(const CommandArguments& arguments, std::span<const std::string> words,
                CommandContext& context, const std::function<void(const Passage&)>& take) {
    const auto bible = arguments.options.find("--bible");
    BibleLibrary library = BibleLibrary::preferring(context.settings.bible);
    for (std::string& reference : referencesInWords(words)) {
        if (!context.streams.out) return;
        LookedUpCards looked =
            library.cards(reference, bible == arguments.options.end() ? "" : bible->second).orThrow();
        for (const std::string& note : looked.notes) tellProblem(context.streams.err, note);
        take({std::move(reference), std::move(looked.cards)});
    }
}

int runBibles(const CommandArguments& arguments, CommandContext& context) {
    if (!arguments.operands.empty()) throw usageFailure("takes no PACK or REFERENCE");
    BibleLibrary library = BibleLibrary::preferring(context.settings.bible);
    const std::vector<BibleModule> bibles = library.bibles().orThrow();
    if (bibles.empty()) throw Failure::saying(FailureKind::NotInstalled, noBibleInstalled);
    // What a module's configuration file says, made visible: it is any text a file holds.
    struct Shown {
        std::string name, abbreviation, language, description;
    };
    std::vector<Shown> shown;
    std::size_t nameWidth = 0;
    std::size_t abbreviationWidth = 0;
    for (const BibleModule& bible : bibles) {
        shown.push_back({visibleText(bible.name), visibleText(bible.abbreviation),
                         visibleText(bible.language), visibleText(bible.description)});
        nameWidth = std::max(nameWidth, shown.back().name.size());
        abbreviationWidth = std::max(abbreviationWidth, shown.back().abbreviation.size());
    }
    for (Shown& bible : shown) {
        bible.name.resize(nameWidth, ' ');
        bible.abbreviation.resize(abbreviationWidth, ' ');
        context.streams.out << bible.name << "  " << bible.abbreviation << "  " << bible.language << "  "
                            << bible.description << '\n';
    }
    return 0;
}

int runLookup(const CommandArguments& arguments, CommandContext& context) {
    if (arguments.operands.empty()) throw usageFailure("needs a REFERENCE");
    bool first = true;
    lookUpEach(arguments, arguments.operands, context, [&](const Passage& passage) {
        // A blank line parts the cards, the last of one passage from the first of the next too.
        context.streams.out << (first ? "" : "\n") << packToText(passage.cards);
        first = false;
    });
    return 0;
}

int runAdd(const CommandArguments& arguments, CommandContext& context) {
    if (arguments.operands.size() < 2) throw usageFailure("needs PACK and a REFERENCE");
    const NamedPack named = packNamed(arguments.operands.front(), context.settings.packs).orThrow();
    PackAddition addition(named, arguments.has("--duplicates"));
    // The pack is written after the last passage: a reference that fails, or cards past what the
    // pack can take, end the command with nothing written and the rest not looked up.
    lookUpEach(arguments, std::span(arguments.operands).subspan(1), context, [&](const Passage& passage) {
        if (!addition.take(passage.cards)) {
            tellProblem(context.streams.err,
                        named.shown + ": " + passage.reference +
                            " is a card of it already: not added (--duplicates adds it)");
        }
    });
    const PackAddition::Added added = addition.write();
    context.streams.out << named.shown << ": added " << added.cards << (added.cards == 1 ? " card" : " cards")
                        << ", now " << added.packCards << (added.packCards == 1 ? " card" : " cards") << '\n';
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
        "Looks the passages up in an installed Bible and writes their cards to standard\n"
        "output in the form that 'corvalin import - PACK' reads. References as people\n"
        "write them: \"John 3:16\", \"Jn 3:16-18\", \"Rom 3:23; 6:23\", \"Ps 23\",\n"
        "\"1 Cor 13:4-7\", in English or in the Bible's own language (\"Juan 3:16\").\n"
        "Each word that begins with a book begins a reference of its own: \"Phil 4:6-7\"\n"
        "\"Rom 8:28\" are two, John 3:16 unquoted is one. Each card is one verse, or as\n"
        "many verses in a row as fit six lines of 70 characters; its reference is in\n"
        "the short form (\"Ps 119:105\"). A verse too long for a card goes on two or\n"
        "more (\"Esth 8:9a\", \"Esth 8:9b\"); verses the Bible has no text for are left\n"
        "out, with a note. A reference that names more than a pack holds is refused.\n"
        "The cards of each passage are written as soon as it is looked up: a reference\n"
        "that is refused ends the command after the cards of those before it.\n"
        "\n"
        "  --bible MODULE  the Bible, by its name or abbreviation (see 'corvalin\n"
        "                  bibles'); else CORVALIN_BIBLE; else the King James Version\n"
        "                  when installed, else the first English Bible, else the first.\n",
    .options = kBibleOption,
    .run = runLookup,
};

const Command addCommand = {
    .name = "add",
    .synopsis = "PACK REFERENCE... [--bible MODULE] [--duplicates]",
    .summary = "add the cards of a Bible passage to a pack",
    .details =
        "Looks the passages up as 'corvalin lookup' does and adds their cards after the\n"
        "last card of PACK, which is made when there is none. A PACK that is no path is\n"
        "found in the pack folder, in any case, and with or without .PAK. The pack is\n"
        "written whole and under the lock that the editor takes, so that a program\n"
        "working on it meanwhile loses nothing. A passage whose cards the pack has\n"
        "already is not added again. Cards that would take the pack past 120 are\n"
        "refused as soon as they are counted, without looking up the references after\n"
        "them, and nothing is written then, nor when a reference names no verse.\n"
        "\n"
        "  --bible MODULE  the Bible, as for 'corvalin lookup'.\n"
        "  --duplicates    add a passage even when the pack has its cards already.\n",
    .options = kAddOptions,
    .run = runAdd,
};

}  // namespace corvalin
