#pragma once

// The built program in a pseudo-terminal, driven to the pack editor, with the pack files of
// its working folder at hand.

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <tuple>

#include "program_fixture.h"
#include "support/pack_records.h"
#include "support/test_files.h"

namespace corvalin {

class EditorProgramTest : public ProgramTest {
protected:
    void writePack(const std::string& name, const std::string& bytes) const {
        writeFile(workingDirectory_ / name, bytes);
    }
    std::string fileBytes(const std::string& name) const { return readFile(workingDirectory_ / name); }
    bool exists(const std::string& name) const { return std::filesystem::exists(workingDirectory_ / name); }

    testing::AssertionResult showsEditMenu() {
        for (const auto& [row, column, text] : {std::tuple{6, 28, "    E D I T   M E N U    "},
                                                std::tuple{9, 23, " 1  Memory Packs (PAKs) On Disk "},
                                                std::tuple{11, 23, " 2  ADD TO or CREATE NEW Bible PAKs"},
                                                std::tuple{13, 23, " 3  REVIEW and EDIT Exisiting PAKs"},
                                                std::tuple{15, 23, " 4  RETURN To Main Program"},
                                                std::tuple{3, 4, "╔"}, std::tuple{17, 76, "╝"}}) {
            if (auto shown = shows(row, column, text); !shown) return shown;
        }
        return testing::AssertionSuccess();
    }

    // Waits until `question` stands at the start of `row`, then types `keys`: keys typed before
    // a question is asked are thrown away, as those of a paste would be.
    testing::AssertionResult answer(int row, std::string_view question, std::string_view keys) {
        if (auto asked = shows(row, 1, question); !asked) return asked;
        session().type(keys);
        return testing::AssertionSuccess();
    }

    // Starts the program and goes through the title and the main menu to the edit menu.
    testing::AssertionResult reachEditMenu() {
        start(Start{});
        if (auto menu = reachMainMenu(); !menu) return menu;
        session().type("4");
        return showsEditMenu();
    }

    // From the edit menu: choice 2 or 3, the pack's name at the prompt below the listing.
    testing::AssertionResult namePack(char choice, const std::string& name) {
        session().type(std::string(1, choice));
        const std::string_view prompt = choice == '2' ? "Name of Corvalindeth Packet to Edit: "
                                                      : "Name of Corvalindeth Packet to Search: ";
        if (!session().waitFor([&] { return session().find(prompt).has_value(); })) {
            return testing::AssertionFailure() << "no prompt \"" << prompt << "\"" << screenForMessage();
        }
        session().type(name);
        session().press(Key::Enter);
        return testing::AssertionSuccess();
    }
};

}  // namespace corvalin
