#pragma once

#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "editor/card_browser.h"
#include "shell/program.h"
#include "support/pack_records.h"
#include "support/scripted_terminal.h"

namespace corvalin {

// The pack editor on a scripted terminal, in a fresh working folder of its own.
class EditorTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Runs the editor as main-menu choice 4 does, until it hands back to the shell or the
    // script runs out (then nothing).
    std::optional<ShellEntry> runEditor();

    // The screen as it was shown when scripted key n (from 0) was read.
    const Screen& atKey(std::size_t n) const { return terminal.screensAtKeys().at(n); }
    int bells() const;

    void writeFile(const std::string& name, const std::string& bytes) const;
    std::string fileBytes(const std::string& name) const;
    bool exists(const std::string& name) const;

    testing::ScriptedTerminal terminal;
    TextConsole console{terminal};
    Program program{console, "."};
    std::filesystem::path folder;
    CardEdited cardEdited;  // what the browser tells of the cards it changes

private:
    std::filesystem::path previousFolder_;
};

// The text stands at row, column.
bool showsAt(const Screen& screen, int row, int column, std::string_view text);
bool showsEditMenu(const Screen& screen);

}  // namespace corvalin
