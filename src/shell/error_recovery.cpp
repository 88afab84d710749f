#include "shell/error_recovery.h"

#include <array>
#include <initializer_list>

namespace corvalin {
namespace {

using Kind = FailureKind;
using Operation = FailingOperation;

struct Rule {
    std::initializer_list<Kind> kinds;
    bool anyOperation;
    Operation operation;
    Continuation continuation;
};

const std::array<Rule, 10>& rules() {
    static const std::array<Rule, 10> table = {{
        {{Kind::TableIndexOutOfRange}, true, Operation::Other, Continuation::DamagedPack},
        {{Kind::FileNotFound}, false, Operation::ListPacksForChoosing, Continuation::PackNamePrompt},
        {{Kind::FileNotFound}, false, Operation::ListPacksForCardEntry, Continuation::CardEntryNamePrompt},
        {{Kind::FileNotFound}, false, Operation::ListPacksForBrowser, Continuation::BrowserNamePrompt},
        {{Kind::BadFileNameOrNumber, Kind::BadFileName},
         false,
         Operation::OpenPackForLoading,
         Continuation::MainMenu},
        {{Kind::BadFileName, Kind::FileNotFound},
         false,
         Operation::DeleteEmptyPack,
         Continuation::RestartPackChoice},
        {{Kind::BadFileNameOrNumber, Kind::BadFileName},
         false,
         Operation::OpenPackForEditing,
         Continuation::EditMenu},
        {{Kind::FileNotFound}, false, Operation::ListPacksForCatalogue, Continuation::CatalogueAfterListing},
        {{Kind::FileAlreadyOpen}, true, Operation::Other, Continuation::DamagedPack},
        {{Kind::InputPastEnd}, true, Operation::Other, Continuation::DamagedPack},
    }};
    return table;
}

}  // namespace

Continuation continuationFor(const Failure& failure) {
    for (const Rule& rule : rules()) {
        bool kindMatches = false;
        for (Kind kind : rule.kinds) kindMatches = kindMatches || kind == failure.kind();
        if (kindMatches && (rule.anyOperation || rule.operation == failure.operation()))
            return rule.continuation;
    }
    return Continuation::FatalReport;
}

}  // namespace corvalin
