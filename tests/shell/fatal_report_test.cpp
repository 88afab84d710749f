#include <gtest/gtest.h>

#include "shell/program.h"
#include "shell/run_program.h"
#include "support/scripted_terminal.h"

namespace corvalin {
namespace {

using testing::ScriptedTerminal;
using testing::textAt;

// A long reason (a long pack name, say) is wrapped under its label's text, never cut, and the
// frame grows round it.
TEST(FatalReport, WrapsALongReasonInsideItsFrame) {
    ScriptedTerminal terminal;
    terminal.type("x");
    TextConsole console(terminal);
    const std::string name(100, 'N');
    showFatalReport(console, "device input/output error (code 57)",
                    "reading card 3 of pack " + name + ".PAK: Input/output error");

    const Screen& shown = console.screen();
    EXPECT_EQ(textAt(shown, 12, 8, 44), "Failure: device input/output error (code 57)");
    EXPECT_EQ(textAt(shown, 13, 8, 33), "While:   reading card 3 of pack  ");
    EXPECT_EQ(textAt(shown, 14, 8, 66), "         " + name.substr(0, 57));
    EXPECT_EQ(textAt(shown, 15, 8, 57), "         " + name.substr(57) + ".PAK:");
    EXPECT_EQ(textAt(shown, 16, 8, 27), "         Input/output error");
    EXPECT_EQ(textAt(shown, 18, 8, 33), "Press any key to end the program.");
    EXPECT_EQ(shown.cell(19, 5).character, 0xC8);
    EXPECT_EQ(shown.cell(19, 76).character, 0xBC);
    EXPECT_EQ(shown.cell(17, 76).character, 0xBA);
}

}  // namespace
}  // namespace corvalin
