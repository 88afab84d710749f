#pragma once

#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "base/result.h"

namespace corvalin {

// Where the sample packs of this program are: installed (../share/corvalin beside bin/), or in
// the build tree (samples/ beside the executable).
std::vector<std::filesystem::path> sampleFolders(const std::filesystem::path& executableFolder);

// The sample folders of this program as it runs (sampleFolders of its executable's folder).
std::vector<std::filesystem::path> sampleFoldersOfThisProgram();

// What decides the folder that the full-screen program works in.
struct PackFolderSettings {
    std::optional<std::filesystem::path> chosen;    // --packs DIR, else CORVALIN_PACKS
    std::filesystem::path current;                  // the folder the program was started in
    std::optional<std::filesystem::path> dataHome;  // XDG_DATA_HOME, else ~/.local/share
    std::vector<std::filesystem::path> samples;     // sampleFolders()
};

// The folder chosen, else the current folder when it holds a pack, else the user's own pack
// folder (dataHome/corvalin/packs), which is made on first use and given copies of the sample
// packs it lacks (a pack there is never overwritten). When the user's folder cannot be made,
// the current folder serves. A chosen folder that is none fails with PathNotFound.
Result<std::filesystem::path> findPackFolder(const PackFolderSettings& settings);

// The pack folder of a run: found once, when first asked for, since finding it may make the
// user's own folder and copy the sample packs into it; the same folder ever after.
class PackFolder {
public:
    explicit PackFolder(PackFolderSettings settings = {}) : settings_(std::move(settings)) {}

    // The folder (findPackFolder), or why there is none.
    const Result<std::filesystem::path>& found() const;
    // The same, when it must be there. Throws Failure.
    const std::filesystem::path& path() const { return found().orThrow(); }
    const PackFolderSettings& settings() const { return settings_; }

private:
    PackFolderSettings settings_;
    mutable std::optional<Result<std::filesystem::path>> found_;
};

// Whether a file name ends in ".PAK", in any case, after a name of its own.
bool hasPackExtension(std::string_view name);

// A pack that a name on the command line means.
struct NamedPack {
    std::string shown;           // for messages: as given, or its name in the pack folder, made visible
    std::filesystem::path path;  // to open
};

// The pack file that a name given on the command line means. A name with a "/" is a path, taken
// as it is. Any other name is looked for in the pack folder: the file of that name, else the
// one whose name is the same without regard to case (packs copied from DOS disks are upper
// case, and people type lower case), else, for a name without ".PAK", NAME.PAK so found; when
// none is there, the name as given. Fails with NotFound, naming them, when several packs of
// the folder are the name in different cases.
Result<NamedPack> packNamed(const std::string& name, const std::filesystem::path& packFolder);
// The same in the pack folder of a run, found only when the name is no path.
Result<NamedPack> packNamed(const std::string& name, const PackFolder& packFolder);

// The pack file that a name typed at a pack prompt of the full-screen program means in its
// folder: the file of that name, else the one whose name is the same without regard to case,
// else the name as typed (no extension is added there); a name with a "/" is a path from the
// folder. Throws Failure (NotFound) naming the packs when several are the name in different
// cases.
std::string packFileInFolder(const std::string& name, const std::filesystem::path& folder);

// Every pack of a folder, as its listing shows them. Throws Failure when it cannot be listed.
std::vector<std::filesystem::path> packsIn(const std::filesystem::path& folder);

// The packs these names mean, or, when there are none, every pack of the pack folder. Throws
// Failure when a name means several packs or the folder cannot be listed.
std::vector<NamedPack> packsNamedOrAll(std::span<const std::string> names, const PackFolder& packFolder);

}  // namespace corvalin
