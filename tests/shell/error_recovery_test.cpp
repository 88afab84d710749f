#include "shell/error_recovery.h"

#include <gtest/gtest.h>

namespace corvalin {
namespace {

using Kind = FailureKind;
using Operation = FailingOperation;
using Goes = Continuation;

struct RuleCase {
    Kind kind;
    Operation operation;
    Goes continuation;
};

void PrintTo(const RuleCase& c, std::ostream* out) {
    *out << "kind " << static_cast<int>(c.kind) << " operation " << static_cast<int>(c.operation);
}

class ErrorRecoveryRule : public ::testing::TestWithParam<RuleCase> {};

TEST_P(ErrorRecoveryRule, GoesOnWhereTheFirstMatchingRuleSays) {
    const RuleCase& c = GetParam();
    EXPECT_EQ(continuationFor(Failure(c.kind, c.operation, "a test")), c.continuation);
}

// Each rule where it matches, and the near misses that fall through to a later rule or to the
// fatal report.
INSTANTIATE_TEST_SUITE_P(
    Table, ErrorRecoveryRule,
    ::testing::Values(
        // A pack with more cards than the store holds, wherever it shows.
        RuleCase{Kind::TableIndexOutOfRange, Operation::Other, Goes::DamagedPack},
        RuleCase{Kind::TableIndexOutOfRange, Operation::OpenPackForEditing, Goes::DamagedPack},
        // An empty listing goes on after the listing of whoever listed.
        RuleCase{Kind::FileNotFound, Operation::ListPacksForChoosing, Goes::PackNamePrompt},
        RuleCase{Kind::FileNotFound, Operation::ListPacksForCardEntry, Goes::CardEntryNamePrompt},
        RuleCase{Kind::FileNotFound, Operation::ListPacksForBrowser, Goes::BrowserNamePrompt},
        RuleCase{Kind::FileNotFound, Operation::ListPacksForCatalogue, Goes::CatalogueAfterListing},
        RuleCase{Kind::FileNotFound, Operation::Other, Goes::FatalReport},
        RuleCase{Kind::DeviceIoError, Operation::ListPacksForChoosing, Goes::FatalReport},
        // A name the file system refuses.
        RuleCase{Kind::BadFileName, Operation::OpenPackForLoading, Goes::MainMenu},
        RuleCase{Kind::BadFileNameOrNumber, Operation::OpenPackForLoading, Goes::MainMenu},
        RuleCase{Kind::BadFileName, Operation::OpenPackForEditing, Goes::EditMenu},
        RuleCase{Kind::BadFileNameOrNumber, Operation::OpenPackForEditing, Goes::EditMenu},
        RuleCase{Kind::FileNotFound, Operation::OpenPackForLoading, Goes::FatalReport},
        RuleCase{Kind::PathNotFound, Operation::OpenPackForLoading, Goes::FatalReport},
        RuleCase{Kind::PermissionDenied, Operation::OpenPackForLoading, Goes::FatalReport},
        RuleCase{Kind::BadFileName, Operation::Other, Goes::FatalReport},
        // An empty pack that cannot be deleted.
        RuleCase{Kind::BadFileName, Operation::DeleteEmptyPack, Goes::RestartPackChoice},
        RuleCase{Kind::FileNotFound, Operation::DeleteEmptyPack, Goes::RestartPackChoice},
        RuleCase{Kind::BadFileNameOrNumber, Operation::DeleteEmptyPack, Goes::FatalReport},
        RuleCase{Kind::PermissionDenied, Operation::DeleteEmptyPack, Goes::FatalReport},
        // A pack still open, or read past its end, wherever that happens.
        RuleCase{Kind::FileAlreadyOpen, Operation::OpenPackForLoading, Goes::DamagedPack},
        RuleCase{Kind::FileAlreadyOpen, Operation::OpenPackForEditing, Goes::DamagedPack},
        RuleCase{Kind::InputPastEnd, Operation::Other, Goes::DamagedPack},
        RuleCase{Kind::InputPastEnd, Operation::ListPacksForChoosing, Goes::DamagedPack},
        // Everything else ends the program: a full disk or a failing device while loading,
        // printing or editing, and any fault of the program itself.
        RuleCase{Kind::DiskFull, Operation::Other, Goes::FatalReport},
        RuleCase{Kind::DiskFull, Operation::OpenPackForLoading, Goes::FatalReport},
        RuleCase{Kind::DeviceIoError, Operation::Other, Goes::FatalReport},
        RuleCase{Kind::DeviceIoError, Operation::OpenPackForLoading, Goes::FatalReport},
        RuleCase{Kind::DeviceFault, Operation::Other, Goes::FatalReport},
        RuleCase{Kind::DeviceTimeout, Operation::Other, Goes::FatalReport},
        RuleCase{Kind::OutOfPaper, Operation::Other, Goes::FatalReport},
        RuleCase{Kind::Internal, Operation::OpenPackForLoading, Goes::FatalReport}));

}  // namespace
}  // namespace corvalin
