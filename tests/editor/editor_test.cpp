#include "editor_test.h"

#include <cstdlib>
#include <fstream>
#include <iterator>

#include "editor/edit_menu.h"
#include "support/test_files.h"

namespace corvalin {

namespace fs = std::filesystem;

void EditorTest::SetUp() {
    std::string pattern = (fs::temp_directory_path() / "corvalin-editor-XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    folder = pattern;
    previousFolder_ = fs::current_path();
    fs::current_path(folder);
    program.packFolder = folder;
    program.secondsOfDay = [] { return 7u; };
    console.armExitKey();
}

void EditorTest::TearDown() {
    fs::current_path(previousFolder_);
    std::error_code ignored;
    fs::remove_all(folder, ignored);
}

std::optional<ShellEntry> EditorTest::runEditor() {
    try {
        enterPackEditor(console, program.packFolder, program.bible, cardEdited);
        return ShellEntry::EnterMainMenu;
    } catch (const testing::ScriptExhausted&) {
        return std::nullopt;
    }
}

int EditorTest::bells() const {
    int count = 0;
    for (const testing::Sound& sound : terminal.sounds()) {
        count += sound.kind == testing::Sound::Kind::Bell;
    }
    return count;
}

void EditorTest::writeFile(const std::string& name, const std::string& bytes) const {
    corvalin::writeFile(folder / name, bytes);
}

std::string EditorTest::fileBytes(const std::string& name) const { return readFile(folder / name); }

bool EditorTest::exists(const std::string& name) const { return fs::exists(folder / name); }

bool showsAt(const Screen& screen, int row, int column, std::string_view text) {
    return testing::textAt(screen, row, column, static_cast<int>(text.size())) == text;
}

bool showsEditMenu(const Screen& screen) {
    return showsAt(screen, 6, 28, "    E D I T   M E N U    ") &&
           showsAt(screen, 9, 23, " 1  Memory Packs (PAKs) On Disk ") &&
           showsAt(screen, 11, 23, " 2  ADD TO or CREATE NEW Bible PAKs") &&
           showsAt(screen, 13, 23, " 3  REVIEW and EDIT Exisiting PAKs") &&
           showsAt(screen, 15, 23, " 4  RETURN To Main Program") && screen.cell(5, 27).character == 0xC9 &&
           screen.cell(7, 53).character == 0xBC && screen.cell(3, 4).character == 0xC9 &&
           screen.cell(17, 76).character == 0xBC;
}

}  // namespace corvalin
