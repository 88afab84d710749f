#include "commands/pack_addition.h"

#include <algorithm>
#include <cctype>
#include <optional>
#include <string_view>
#include <utility>

#include "commands/command_files.h"
#include "commands/pack_check.h"
#include "run/command.h"

namespace corvalin {
namespace {

// A card's reference as it is compared: without blanks, in lower case.
std::string plainReference(std::string_view reference) {
    std::string plain;
    for (const char c : reference) {
        if (c != ' ') plain += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return plain;
}

std::set<std::string> referencesIn(PakFile& pack) {
    std::set<std::string> references;
    for (std::int64_t n = 1; n <= pack.cardCount(); ++n) {
        references.insert(plainReference(ScriptureCard::fromRecord(pack.readCardRecord(n)).reference));
    }
    return references;
}

// Cards added after a damaged record would be read out of step with it: a pack that check finds
// unsound is left as it is, for the user to mend.
void refuseUnsound(const std::string& pack) {
    const PackFileBytes bytes = readPackFile(pack);
    if (bytes.length == 0) return;  // new, or emptied: the cards are its first
    const std::vector<std::string> problems = packProblems(bytes.bytes, bytes.length);
    if (problems.empty()) return;
    throw Failure::saying(FailureKind::Damaged, "it is not sound (" + problems.front() +
                                                    "; corvalin check tells all): nothing was added");
}

// The pack of that name opened to add to; not open when there is none yet.
PakFile packIfThere(const std::string& name) {
    try {
        return PakFile::openForWriting(name, PakFile::IfMissing::Fail);
    } catch (const Failure& failure) {
        if (failure.kind() != FailureKind::FileNotFound) throw;
        return {};
    }
}

// Does a step on the pack; its failure is told as a problem of the pack as the user named it.
template <typename Step>
auto onPack(const NamedPack& named, Step&& step) {
    try {
        return step();
    } catch (const Failure& failure) {
        throw problemWith(named.shown, failure.cause(), failure.kind());
    }
}

}  // namespace

PackAddition::PackAddition(NamedPack pack, bool duplicates) : named_(std::move(pack)) {
    onPack(named_, [&] {
        pack_ = packIfThere(named_.path.string());
        if (!pack_.isOpen()) return;
        refuseUnsound(named_.path.string());
        holding_ = pack_.cardCount();
        if (!duplicates) held_ = referencesIn(pack_);
    });
}

bool PackAddition::take(std::span<const ScriptureCard> cards) {
    const bool held = !held_.empty() && std::ranges::all_of(cards, [&](const ScriptureCard& card) {
        return held_.contains(plainReference(card.reference));
    });
    if (held) return false;
    for (const ScriptureCard& card : cards) records_.push_back(card.toRecord());
    if (const std::optional<std::string> full =
            noRoomFor(static_cast<std::int64_t>(records_.size()), holding_)) {
        throw problemWith(named_.shown, *full, FailureKind::PackFull);
    }
    return true;
}

PackAddition::Added PackAddition::write() {
    return onPack(named_, [&] {
        try {
            if (!pack_.isOpen()) {
                pack_ = PakFile::openForWriting(named_.path.string(), PakFile::IfMissing::Create);
                // Another program may have made it meanwhile.
                refuseUnsound(named_.path.string());
            }
            const auto adding = static_cast<std::int64_t>(records_.size());
            const std::int64_t first = adding == 0 ? pack_.cardCount() + 1 : pack_.appendCards(records_);
            return Added{records_.size(), first + adding - 1};
        } catch (const Failure&) {
            // A pack made for cards that could not go in is not left behind empty.
            pack_.closeAndDeleteIfCreatedEmpty();
            throw;
        }
    });
}

}  // namespace corvalin
