#include <chrono>

#include "program_fixture.h"

namespace corvalin {
namespace {

using std::chrono::milliseconds;

class MainMenuKey : public ProgramTest,
                    public testing::WithParamInterface<std::tuple<std::string, Keystroke>> {};

TEST_P(MainMenuKey, RefusedKeyRingsTheBellAndKeepsTheMenu) {
    const auto& [term, key] = GetParam();
    start(term);
    ASSERT_TRUE(reachMainMenu());
    const int bellsBefore = session().bellCount();

    press(key);

    EXPECT_TRUE(session().waitFor([&] { return session().bellCount() > bellsBefore; }))
        << "no bell" << screenForMessage();
    ASSERT_TRUE(session().waitForQuiet(milliseconds(100)));
    EXPECT_TRUE(showsMainMenu());
}

INSTANTIATE_TEST_SUITE_P(Keys, MainMenuKey,
                         testing::Combine(allTerms(),
                                          testing::Values(Keystroke{"Seven", "7"}, Keystroke{"Zero", "0"},
                                                          Keystroke{"Letter", "x"}, Keystroke{"Up", Key::Up},
                                                          Keystroke{"PageDown", Key::PageDown})),
                         [](const auto& info) {
                             return testNameOf(std::get<0>(info.param)) + "_" + std::get<1>(info.param).name;
                         });

class Instructions : public ProgramTest, public testing::WithParamInterface<std::string> {};

TEST_P(Instructions, ShowTheFramedTextWithAnInvisiblePromptThenReturnToTheMenu) {
    start(GetParam());
    ASSERT_TRUE(reachMainMenu());

    session().type("5");

    ASSERT_TRUE(shows(5, 9, "                     CORVALINDETH INSTRUCTIONS                  "));
    EXPECT_TRUE(shows(3, 8, "╔"));
    EXPECT_TRUE(shows(19, 73, "╝"));
    EXPECT_TRUE(shows(16, 9, "  and in the knowledge of the Son of God -- Jesus Christ.       "));
    EXPECT_TRUE(isBrightYellowOnBlack(session().style(5, 30), GetParam()));
    // The prompt is there, written black on black.
    ASSERT_TRUE(shows(23, 20, kTitlePrompt));
    for (int column = 20; column < 20 + static_cast<int>(kTitlePrompt.size()); ++column) {
        if (session().text(23, column, 1) == " ") continue;
        const CellStyle style = session().style(23, column);
        EXPECT_TRUE(style.foreground.isIndexed(0) && style.background.isIndexed(0) && !style.bold)
            << "column " << column << ": " << style.describe();
    }

    session().type("x");

    EXPECT_TRUE(showsMainMenu());
}

INSTANTIATE_TEST_SUITE_P(Terms, Instructions, allTerms(),
                         [](const auto& info) { return testNameOf(info.param); });

}  // namespace
}  // namespace corvalin
