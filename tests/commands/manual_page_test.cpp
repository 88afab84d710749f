#include <gtest/gtest.h>

#include "subprocess.h"

namespace corvalin {
namespace {

// man (Debian package man-db) formats the page as a reader sees it and reports every
// complaint of groff about it.
TEST(ManualPage, RendersWithoutWarningsAndCoversTheProgram) {
    const ProgramRun run = runProgram("man", {"--warnings", "-l", CORVALIN_MANUAL_PAGE},
                                      {.environment = {"MANWIDTH=80", "LC_ALL=C.UTF-8", "MANPAGER=cat"}});

    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, "");
    for (const std::string topic : {"corvalin export",
                                    "corvalin import",
                                    "corvalin check",
                                    "corvalin cards",
                                    "corvalin reviews",
                                    "corvalin optimize",
                                    "corvalin today",
                                    "corvalin learn",
                                    "PAPERSIZE",
                                    "F1 or Ctrl-Q",
                                    "CORVALIN_PRINTER",
                                    "ESCDELAY",
                                    "PACK FORMAT",
                                    "441-byte records",
                                    "CORVALIN_SYNC",
                                    "CORVALIN_DEVICE",
                                    "PROGRESS ON SEVERAL MACHINES",
                                    "CORVALIN_DAY_STARTS",
                                    "CORVALIN_RETENTION",
                                    "CORVALIN_NEW_PER_DAY"}) {
        EXPECT_NE(run.out.find(topic), std::string::npos) << topic;
    }
}

}  // namespace
}  // namespace corvalin
