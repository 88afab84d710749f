#include "ui/error_recovery.h"

#include <gtest/gtest.h>

namespace corvalin {
namespace {

using Kind = FailureKind;

struct PromptCase {
    Kind kind;
    PromptContinuation continuation;
};
void PrintTo(const PromptCase& c, std::ostream* out) { *out << "kind " << static_cast<int>(c.kind); }

class PackPromptRule : public ::testing::TestWithParam<PromptCase> {};

TEST_P(PackPromptRule, GoesOnWhereTheTableSays) {
    EXPECT_EQ(continuationAtPackPrompt(GetParam().kind), GetParam().continuation);
}

// Every kind that a pack prompt goes on from, and those that end the program.
INSTANTIATE_TEST_SUITE_P(
    Table, PackPromptRule,
    ::testing::Values(
        // A pack with more cards than the store holds, a pack still open, one read past its end.
        PromptCase{Kind::TableIndexOutOfRange, PromptContinuation::DamagedPack},
        PromptCase{Kind::FileAlreadyOpen, PromptContinuation::DamagedPack},
        PromptCase{Kind::InputPastEnd, PromptContinuation::DamagedPack},
        // A name of no file is asked for again; one that cannot be opened, saying why.
        PromptCase{Kind::FileNotFound, PromptContinuation::AskAgain},
        PromptCase{Kind::NotFound, PromptContinuation::AskAgainSayingWhy},
        PromptCase{Kind::PathNotFound, PromptContinuation::AskAgainSayingWhy},
        PromptCase{Kind::PermissionDenied, PromptContinuation::AskAgainSayingWhy},
        PromptCase{Kind::NotAPack, PromptContinuation::AskAgainSayingWhy},
        // A name the file system refuses.
        PromptCase{Kind::BadFileName, PromptContinuation::BackToMenu},
        PromptCase{Kind::BadFileNameOrNumber, PromptContinuation::BackToMenu},
        // Everything else ends the program: a full disk or a failing device while loading,
        // and any fault of the program itself.
        PromptCase{Kind::DiskFull, PromptContinuation::FatalReport},
        PromptCase{Kind::DeviceIoError, PromptContinuation::FatalReport},
        PromptCase{Kind::DeviceFault, PromptContinuation::FatalReport},
        PromptCase{Kind::DeviceTimeout, PromptContinuation::FatalReport},
        PromptCase{Kind::Internal, PromptContinuation::FatalReport}));

struct SaveCase {
    Kind kind;
    SaveContinuation continuation;
};
void PrintTo(const SaveCase& c, std::ostream* out) { *out << "kind " << static_cast<int>(c.kind); }

class CardNotSavedRule : public ::testing::TestWithParam<SaveCase> {};

TEST_P(CardNotSavedRule, GoesOnWhereTheTableSays) {
    EXPECT_EQ(continuationAfterFailedSave(GetParam().kind), GetParam().continuation);
}

INSTANTIATE_TEST_SUITE_P(Table, CardNotSavedRule,
                         ::testing::Values(SaveCase{Kind::PackChanged, SaveContinuation::KeepCardOnScreen},
                                           SaveCase{Kind::PackBusy, SaveContinuation::KeepCardOnScreen},
                                           SaveCase{Kind::DiskFull, SaveContinuation::BackToEditMenu},
                                           SaveCase{Kind::DeviceIoError, SaveContinuation::BackToEditMenu},
                                           SaveCase{Kind::PermissionDenied, SaveContinuation::BackToEditMenu},
                                           SaveCase{Kind::PackFull, SaveContinuation::BackToEditMenu},
                                           SaveCase{Kind::Internal, SaveContinuation::FatalReport},
                                           SaveCase{Kind::TableIndexOutOfRange,
                                                    SaveContinuation::FatalReport}));

}  // namespace
}  // namespace corvalin
