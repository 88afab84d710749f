// The layers of src/ and what each may include: a folder includes only itself and the folders
// below it, and the features never include one another. A new folder must be placed here
// before it builds into the program. Its CMakeLists.txt must link what its files include.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace corvalin {
namespace {

namespace fs = std::filesystem;

using Names = std::set<std::string>;
using Graph = std::map<std::string, Names>;

// Bottom up. main.cpp, at the top, may include every folder. A key may be a nested folder, such
// as progress/log: a file or header belongs to the longest key that its folders begin with, by
// whole folder names, so progress/log/review_log.h is of progress/log when that key is here and
// of progress when it is not.
const Graph& allowedIncludes() {
    static const Graph table = {
        {"console", {"console"}},
        {"terminal", {"terminal", "base", "console"}},
        {"base", {"base", "console"}},
        {"packs", {"packs", "base", "console"}},
        {"bible", {"bible", "packs", "base", "console"}},
        {"cards", {"cards", "packs", "base", "console"}},
        {"progress/fsrs", {"progress/fsrs", "base", "console"}},
        {"progress/log", {"progress/log", "progress/fsrs", "packs", "base", "console"}},
        {"progress/sync", {"progress/sync", "progress/log", "progress/fsrs", "packs", "base", "console"}},
        {"progress/keeper",
         {"progress/keeper", "progress/sync", "progress/log", "progress/fsrs", "packs", "base", "console"}},
        {"ui", {"ui", "packs", "base", "console"}},
        {"run",
         {"run", "ui", "progress/sync", "progress/log", "progress/fsrs", "cards", "packs", "base",
          "console"}},
        {"drill",
         {"drill", "ui", "progress/keeper", "progress/sync", "progress/log", "progress/fsrs", "bible",
          "packs", "base", "console"}},
        {"print", {"print", "run", "ui", "cards", "packs", "base", "console"}},
        {"editor", {"editor", "ui", "bible", "packs", "base", "console"}},
        {"commands",
         {"commands", "run", "progress/keeper", "progress/sync", "progress/log", "progress/fsrs", "bible",
          "packs", "base", "console"}},
        {"shell",
         {"shell", "commands", "drill", "print", "editor", "run", "ui", "progress/keeper", "progress/sync",
          "progress/log", "progress/fsrs", "cards", "bible", "packs", "base", "console"}},
    };
    return table;
}

// The layer of a path from src/, or "" for one that belongs to none.
std::string layerOf(const fs::path& path) {
    std::string layer;
    fs::path folder;
    for (const fs::path& name : path.parent_path()) {
        folder /= name;
        if (allowedIncludes().contains(folder.generic_string())) layer = folder.generic_string();
    }
    return layer;
}

// The screen model knows neither files nor the terminal, so that every screen runs without them.
const Names kSystemHeadersTheConsoleMustNotUse = {"curses.h",   "ncurses.h",  "term.h",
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
         std::regex(R"(progress/log/(sqlite_database\.cpp|sqlite_library\.h))")},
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

const fs::path kSources = fs::path(CORVALIN_SOURCE_DIR) / "src";

// The headers and sources of the program, from src/, in order.
const std::vector<fs::path>& sources() {
    static const std::vector<fs::path> found = [] {
        std::set<fs::path> files;
        for (const auto& entry : fs::recursive_directory_iterator(kSources)) {
            const std::string extension = entry.path().extension().string();
            if (entry.is_regular_file() && (extension == ".h" || extension == ".cpp")) {
                files.insert(fs::relative(entry.path(), kSources));
            }
        }
        return std::vector<fs::path>(files.begin(), files.end());
    }();
    return found;
}

struct Include {
    std::string header;
    bool system;
};

std::vector<Include> includesOf(const fs::path& source) {
    static const std::regex include(R"(^\s*#\s*include\s*([<"])([^>"]+)[>"])");
    std::vector<Include> found;
    std::ifstream in(kSources / source);
    for (std::string line; std::getline(in, line);) {
        std::smatch match;
        if (std::regex_search(line, match, include)) found.push_back({match[2], match[1] == "<"});
    }
    return found;
}

// The nodes that edges lead to from start, start among them.
Names reachableFrom(const Graph& graph, const std::string& start) {
    Names reached = {start};
    std::vector<std::string> next = {start};
    while (!next.empty()) {
        const auto edges = graph.find(next.back());
        next.pop_back();
        if (edges == graph.end()) continue;
        for (const std::string& node : edges->second) {
            if (reached.insert(node).second) next.push_back(node);
        }
    }
    return reached;
}

// The groups of two or more nodes of which each reaches every other.
std::set<Names> cyclesOf(const Graph& graph) {
    std::set<Names> cycles;
    for (const auto& [node, edges] : graph) {
        Names tied;
        for (const std::string& other : reachableFrom(graph, node)) {
            if (reachableFrom(graph, other).contains(node)) tied.insert(other);
        }
        if (tied.size() > 1) cycles.insert(tied);
    }
    return cycles;
}

std::string listed(const Names& names) {
    std::string list;
    for (const std::string& name : names) list += (list.empty() ? "" : ", ") + name;
    return list;
}

// The layers that each layer's files include, itself among them.
Graph includedLayers() {
    Graph included;
    for (const fs::path& source : sources()) {
        const std::string layer = layerOf(source);
        if (layer.empty()) continue;
        for (const Include& include : includesOf(source)) {
            if (!include.system) included[layer].insert(layerOf(include.header));
        }
    }
    return included;
}

// What the layers' CMakeLists.txt build into the program: each library, by the layer that
// defines it, and the corvalin libraries that each links. Plugins (MODULE libraries) are loaded
// at run time, not linked, and so are left out.
struct LinkGraph {
    std::map<std::string, Graph> librariesOfLayer;  // layer -> library -> the libraries it links
    std::map<std::string, std::string> layerOfLibrary;
};

std::string withoutComments(std::istream& in) {
    std::string text;
    for (std::string line; std::getline(in, line);) text += line.substr(0, line.find('#')) + '\n';
    return text;
}

Graph librariesDefinedIn(const fs::path& cmakeLists) {
    static const std::regex added(R"(add_library\(\s*(\w+)\s+(\w+))");
    static const std::regex linked(R"(target_link_libraries\(\s*(\w+)([^)]*)\))");
    static const std::regex ours(R"((?:^|\s)(corvalin_\w+)(?=\s|$))");
    std::ifstream in(cmakeLists);
    const std::string text = withoutComments(in);
    Graph libraries;
    for (std::sregex_iterator match(text.begin(), text.end(), added), end; match != end; ++match) {
        if ((*match)[2] != "MODULE") libraries[(*match)[1]];
    }
    for (std::sregex_iterator match(text.begin(), text.end(), linked), end; match != end; ++match) {
        const auto library = libraries.find((*match)[1]);
        if (library == libraries.end()) continue;
        const std::string arguments = (*match)[2];
        for (std::sregex_iterator word(arguments.begin(), arguments.end(), ours); word != end; ++word) {
            library->second.insert((*word)[1]);
        }
    }
    return libraries;
}

const LinkGraph& linkGraph() {
    static const LinkGraph graph = [] {
        LinkGraph made;
        for (const auto& [layer, allowed] : allowedIncludes()) {
            Graph& libraries = made.librariesOfLayer[layer];
            libraries = librariesDefinedIn(kSources / layer / "CMakeLists.txt");
            for (const auto& [library, links] : libraries) made.layerOfLibrary[library] = layer;
        }
        return made;
    }();
    return graph;
}

// The layers whose libraries each layer's libraries link directly.
Graph linkedLayers() {
    Graph linked;
    for (const auto& [layer, libraries] : linkGraph().librariesOfLayer) {
        for (const auto& [library, links] : libraries) {
            for (const std::string& link : links) {
                const auto other = linkGraph().layerOfLibrary.find(link);
                if (other != linkGraph().layerOfLibrary.end()) linked[layer].insert(other->second);
            }
        }
    }
    return linked;
}

TEST(Layering, EveryFolderIncludesOnlyItselfAndTheFoldersBelowIt) {
    for (const fs::path& source : sources()) {
        if (source == "main.cpp") continue;
        const std::string layer = layerOf(source);
        if (layer.empty()) {
            ADD_FAILURE() << "src/" << source.parent_path().generic_string()
                          << " has no place among the layers";
            continue;
        }
        for (const Include& include : includesOf(source)) {
            if (include.system) {
                if (layer == "console") {
                    EXPECT_FALSE(kSystemHeadersTheConsoleMustNotUse.contains(include.header))
                        << source << " uses <" << include.header << ">";
                }
                continue;
            }
            EXPECT_TRUE(allowedIncludes().at(layer).contains(layerOf(include.header)))
                << source << " includes \"" << include.header << "\", which " << layer << " may not use";
        }
    }
}

TEST(Layering, EachOutsideLibraryIsIncludedOnlyWhereItIsUsed) {
    for (const fs::path& source : sources()) {
        for (const Include& include : includesOf(source)) {
            for (const OutsideLibrary& library : outsideLibraries()) {
                if (!include.system || !library.owns(include.header)) continue;
                EXPECT_TRUE(std::regex_match(source.generic_string(), library.allowedIn))
                    << source << " includes <" << include.header << "> of " << library.name;
            }
        }
    }
}

// The table itself keeps the rule: nothing below a folder may use it, and no two use each other.
TEST(Layering, NoTwoFoldersIncludeEachOther) {
    for (const Names& tied : cyclesOf(allowedIncludes())) {
        ADD_FAILURE() << "the table lets " << listed(tied) << " include one another";
    }
}

// Every layer is built and linked as a library of its own; a folder without one is never linked.
TEST(Layering, EveryFolderDefinesALibrary) {
    for (const auto& [layer, libraries] : linkGraph().librariesOfLayer) {
        EXPECT_FALSE(libraries.empty()) << "src/" << layer << "/CMakeLists.txt defines no library";
    }
}

// What a library links, whatever links it gets too: a link down to a layer the folder may not
// include would bring that layer into everything above it.
TEST(Layering, EveryLibraryLinksOnlyWhatItsFolderMayInclude) {
    for (const auto& [layer, libraries] : linkGraph().librariesOfLayer) {
        for (const auto& [library, links] : libraries) {
            for (const std::string& link : links) {
                const auto other = linkGraph().layerOfLibrary.find(link);
                if (other == linkGraph().layerOfLibrary.end()) {
                    ADD_FAILURE() << library << " of src/" << layer << " links " << link
                                  << ", which no folder among the layers defines";
                } else {
                    EXPECT_TRUE(allowedIncludes().at(layer).contains(other->second))
                        << library << " of src/" << layer << " links " << link << " of src/" << other->second
                        << ", which " << layer << " may not include";
                }
            }
        }
    }
}

// A test or tool that links only the library of a folder must get the code of every header its
// files include, or it fails with undefined references.
TEST(Layering, EveryFolderLinksTheFoldersItsFilesInclude) {
    const Graph linked = linkedLayers();
    for (const auto& [layer, included] : includedLayers()) {
        const Names reached = reachableFrom(linked, layer);
        for (const std::string& other : included) {
            EXPECT_TRUE(other.empty() || reached.contains(other))
                << "src/" << layer << " includes headers of src/" << other << ", but the library of src/"
                << layer << " does not link that of src/" << other << ", directly or through another library";
        }
    }
}

// The files of a folder that need each other can be neither understood, tested nor moved apart;
// x.h and x.cpp count as one, x.
TEST(Layering, NoTwoFilesOfAFolderIncludeEachOther) {
    const auto unitOf = [](const fs::path& file) {
        return (file.parent_path() / file.stem()).generic_string();
    };
    Graph uses;
    for (const fs::path& source : sources()) {
        const std::string layer = layerOf(source);
        if (layer.empty()) continue;
        for (const Include& include : includesOf(source)) {
            if (!include.system && layerOf(include.header) == layer) {
                uses[unitOf(source)].insert(unitOf(include.header));
            }
        }
    }
    for (const Names& tied : cyclesOf(uses)) ADD_FAILURE() << listed(tied) << " include one another";
}

}  // namespace
}  // namespace corvalin
