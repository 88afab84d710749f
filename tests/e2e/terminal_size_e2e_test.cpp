#include "program_fixture.h"

namespace corvalin {
namespace {

class TerminalSize : public ProgramTest, public testing::WithParamInterface<std::string> {};

TEST_P(TerminalSize, TooSmallShowsANoticeUntilEnlarged) {
    start(Start{.term = GetParam(), .columns = 60, .rows = 20});

    EXPECT_TRUE(session().waitFor([&] { return session().find("80") && session().find("24"); }))
        << "no notice naming 80 by 24" << screenForMessage();

    session().resize(24, 80);

    EXPECT_TRUE(shows(23, 20, kTitlePrompt));
    EXPECT_TRUE(shows(1, 1, "╔"));
    EXPECT_TRUE(shows(13, 3, "                             Version 2.02                                  "));
}

TEST_P(TerminalSize, ANarrowNoticeIsWrappedSoThatEveryWordCanBeRead) {
    start(Start{.term = GetParam(), .columns = 24, .rows = 20});
    for (const char* word : {"corvalin", "80", "columns", "24", "rows.", "This", "one", "enlarge", "window;",
                             "program", "goes", "was."}) {
        EXPECT_TRUE(session().waitFor([&] { return session().find(word).has_value(); }))
            << "\"" << word << "\" is not to be seen" << screenForMessage();
    }
}

TEST_P(TerminalSize, LargerShowsTheScreenAtTheTopLeft) {
    start(Start{.term = GetParam(), .columns = 100, .rows = 30});

    ASSERT_TRUE(shows(23, 20, kTitlePrompt));
    EXPECT_TRUE(shows(1, 1, "╔"));
    EXPECT_TRUE(shows(1, 80, "╗" + std::string(20, ' ')));
    EXPECT_TRUE(shows(23, 80, "╝"));
    for (int row = 24; row <= 30; ++row) {
        EXPECT_TRUE(shows(row, 1, std::string(100, ' ')));
    }
}

INSTANTIATE_TEST_SUITE_P(Terms, TerminalSize, allTerms(),
                         [](const auto& info) { return testNameOf(info.param); });

}  // namespace
}  // namespace corvalin
