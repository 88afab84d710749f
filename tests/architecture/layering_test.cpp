// The layers of src/ and what each may include: a folder includes only itself and the folders
// below it, and the features never include one another. A new folder must be placed here
// before it builds into the program.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <vector>

namespace corvalin {
namespace {

namespace fs = std::filesystem;

using Folders = std::set<std::string>;

// Bottom up. main.cpp, at the top, may include every folder.
const std::map<std::string, Folders>& allowedIncludes() {
    static const std::map<std::string, Folders> table = {
        {"console", {"console"}},
        {"terminal", {"terminal", "base", "console"}},
        {"base", {"base", "console"}},
        {"packs", {"packs", "base", "console"}},
        {"bible", {"bible", "packs", "base", "console"}},
        {"cards", {"cards", "packs", "base", "console"}},
        {"progress", {"progress", "packs", "base", "console"}},
        {"ui", {"ui", "packs", "base", "console"}},
        {"drill", {"drill", "ui", "progress", "bible", "packs", "base", "console"}},
        {"print", {"print", "ui", "cards", "packs", "base", "console"}},
        {"editor", {"editor", "ui", "bible", "packs", "base", "console"}},
        {"commands", {"commands", "progress", "bible", "packs", "base", "console"}},
        {"shell",
         {"shell", "commands", "drill", "print", "editor", "ui", "progress", "cards", "bible", "packs",
          "base", "console"}},
    };
    return table;
}

// The screen model knows neither files nor the terminal, so that every screen runs without them.
const Folders kSystemHeadersTheConsoleMustNotUse = {"curses.h",   "ncurses.h",  "term.h",
                                                    "dirent.h",   "fcntl.h",    "unistd.h",
                                                    "sys/stat.h", "filesystem", "fstream"};

// The outside libraries that one place alone may include, so that each is loaded only where
// it is used: the terminal library by the terminal, SQLite by the review log, SWORD by its
// plugin, CUPS by the printing, cairo and pango by the plugin of the cards.
struct OutsideLibrary {
    const char* name;
    std::function<bool(const std::string& header)> owns;
    std::regex allowedIn;  // the files, from src/
};

bool isSwordHeader(const std::string& header) {
    static const fs::path folder = CORVALIN_SWORD_HEADERS;
    return header.find('/') == std::string::npos && fs::exists(folder / header);
}

const std::vector<OutsideLibrary>& outsideLibraries() {
    static const std::vector<OutsideLibrary> libraries = {
        {"curses",
         [](const std::string& h) {
             return h == "curses.h" || h == "ncurses.h" || h == "term.h" || h.starts_with("ncursesw/");
         },
         std::regex("terminal/.*")},
        {"SQLite", [](const std::string& h) { return h.starts_with("sqlite3"); },
         std::regex(R"(progress/(sqlite_database\.cpp|sqlite_library\.h))")},
        {"SWORD", isSwordHeader, std::regex(R"(bible/sword_.*)")},
        {"CUPS", [](const std::string& h) { return h.starts_with("cups/"); }, std::regex(R"(print/cups_.*)")},
        {"cairo and pango",
         [](const std::string& h) {
             return h == "cairo.h" || h.starts_with("cairo-") || h.starts_with("pango/") ||
                    h.starts_with("fontconfig/") || h.starts_with("glib");
         },
         std::regex(R"(cards/pango_card_pdf_maker\.cpp)")},
    };
    return libraries;
}

struct Include {
    std::string header;
    bool system;
};

std::vector<Include> includesOf(const fs::path& file) {
    static const std::regex include(R"(^\s*#\s*include\s*([<"])([^>"]+)[>"])");
    std::vector<Include> found;
    std::ifstream in(file);
    for (std::string line; std::getline(in, line);) {
        std::smatch match;
        if (std::regex_search(line, match, include)) found.push_back({match[2], match[1] == "<"});
    }
    return found;
}

const fs::path kSources = fs::path(CORVALIN_SOURCE_DIR) / "src";

TEST(Layering, EveryFolderIncludesOnlyItselfAndTheFoldersBelowIt) {
    for (const auto& entry : fs::recursive_directory_iterator(kSources)) {
        const fs::path relative = fs::relative(entry.path(), kSources);
        const std::string extension = entry.path().extension().string();
        if (!entry.is_regular_file() || (extension != ".h" && extension != ".cpp")) continue;
        if (relative == "main.cpp") continue;
        const std::string folder = relative.begin()->string();
        const auto allowed = allowedIncludes().find(folder);
        if (allowed == allowedIncludes().end()) {
            ADD_FAILURE() << "src/" << folder << " has no place among the layers";
            continue;
        }
        for (const Include& include : includesOf(entry.path())) {
            if (include.system) {
                if (folder == "console") {
                    EXPECT_FALSE(kSystemHeadersTheConsoleMustNotUse.contains(include.header))
                        << relative << " uses <" << include.header << ">";
                }
                continue;
            }
            const std::size_t slash = include.header.find('/');
            const std::string included = slash == std::string::npos ? "" : include.header.substr(0, slash);
            EXPECT_TRUE(allowed->second.contains(included))
                << relative << " includes \"" << include.header << "\", which " << folder << " may not use";
        }
    }
}

TEST(Layering, EachOutsideLibraryIsIncludedOnlyWhereItIsUsed) {
    for (const auto& entry : fs::recursive_directory_iterator(kSources)) {
        const std::string extension = entry.path().extension().string();
        if (!entry.is_regular_file() || (extension != ".h" && extension != ".cpp")) continue;
        const std::string relative = fs::relative(entry.path(), kSources).string();
        for (const Include& include : includesOf(entry.path())) {
            for (const OutsideLibrary& library : outsideLibraries()) {
                if (!include.system || !library.owns(include.header)) continue;
                EXPECT_TRUE(std::regex_match(relative, library.allowedIn))
                    << relative << " includes <" << include.header << "> of " << library.name;
            }
        }
    }
}

// The table itself keeps the rule: nothing below a folder may use it, and no two use each other.
TEST(Layering, NoTwoFoldersIncludeEachOther) {
    for (const auto& [folder, allowed] : allowedIncludes()) {
        for (const std::string& other : allowed) {
            if (other == folder) continue;
            EXPECT_FALSE(allowedIncludes().at(other).contains(folder)) << folder << " and " << other;
        }
    }
}

}  // namespace
}  // namespace corvalin
