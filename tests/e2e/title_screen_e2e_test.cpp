#include "program_fixture.h"

namespace corvalin {
namespace {

class TitleScreen : public ProgramTest, public testing::WithParamInterface<std::string> {};

TEST_P(TitleScreen, ShowsTheFramedTitleInBrightYellowOnBlack) {
    start(GetParam());

    ASSERT_TRUE(shows(23, 20, kTitlePrompt));
    EXPECT_TRUE(shows(1, 1, "╔"));
    EXPECT_TRUE(shows(1, 80, "╗"));
    EXPECT_TRUE(shows(12, 1, "║"));
    EXPECT_TRUE(shows(12, 80, "║"));
    EXPECT_TRUE(shows(23, 1, "╚"));
    EXPECT_TRUE(shows(23, 80, "╝"));
    // The prompt covers columns 20 to 61 of the bottom edge, and no more.
    EXPECT_TRUE(shows(23, 19, "═"));
    EXPECT_TRUE(shows(23, 62, "═"));
    EXPECT_TRUE(shows(13, 3, "                             Version 2.02                                  "));
    EXPECT_TRUE(shows(14, 3, "                         A Corvalindeth Program                            "));

    const struct {
        int row;
        int column;
    } samples[] = {{1, 1}, {23, 62}, {13, 32}, {14, 28}, {23, 22}};
    for (const auto& cell : samples) {
        EXPECT_TRUE(isBrightYellowOnBlack(session().style(cell.row, cell.column), GetParam()))
            << "at row " << cell.row << " column " << cell.column;
    }
}

// Without a UTF-8 locale the frame comes from the terminal's line-drawing set.
TEST_P(TitleScreen, DrawsTheFrameWithLineDrawingCharactersInTheCLocale) {
    start(Start{.term = GetParam(), .locale = "C"});

    ASSERT_TRUE(shows(23, 20, kTitlePrompt));
    EXPECT_TRUE(shows(1, 1, "┌"));
    EXPECT_TRUE(shows(1, 80, "┐"));
    EXPECT_TRUE(shows(12, 1, "│"));
    EXPECT_TRUE(shows(23, 1, "└"));
    EXPECT_TRUE(shows(23, 19, "─"));
    EXPECT_TRUE(shows(13, 3, "                             Version 2.02                                  "));
}

INSTANTIATE_TEST_SUITE_P(Terms, TitleScreen, allTerms(),
                         [](const auto& info) { return testNameOf(info.param); });

// Before the first main menu the exit key and its alias are ordinary keys.
class TitleScreenKey : public ProgramTest,
                       public testing::WithParamInterface<std::tuple<std::string, Keystroke>> {};

TEST_P(TitleScreenKey, LeadsToTheMainMenu) {
    const auto& [term, key] = GetParam();
    start(term);
    ASSERT_TRUE(shows(23, 20, kTitlePrompt));

    press(key);

    EXPECT_TRUE(showsMainMenu());
}

INSTANTIATE_TEST_SUITE_P(
    Keys, TitleScreenKey,
    testing::Combine(allTerms(), testing::Values(Keystroke{"F1", Key::F1}, Keystroke{"CtrlQ", "\x11"},
                                                 Keystroke{"Letter", "x"}, Keystroke{"Enter", Key::Enter})),
    [](const auto& info) {
        return testNameOf(std::get<0>(info.param)) + "_" + std::get<1>(info.param).name;
    });

}  // namespace
}  // namespace corvalin
