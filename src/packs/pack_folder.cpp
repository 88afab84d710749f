#include "packs/pack_folder.h"

#include <fcntl.h>
#include <strings.h>

#include <algorithm>
#include <string_view>
#include <system_error>

#include "base/plugin.h"
#include "console/visible_text.h"
#include "packs/folder_contents.h"
#include "packs/posix_file.h"
#include "packs/scripture_card.h"
#include "packs/whole_pack_writing.h"

namespace corvalin {
namespace {

namespace fs = std::filesystem;

bool holdsPacks(const fs::path& folder) {
    std::error_code error;
    return !matchingEntries(folder.string(), packFilePattern, error).empty();
}

// Copies of the sample packs the folder lacks; one that is there already stays as it is.
void addSamples(const fs::path& folder, const std::vector<fs::path>& samples) {
    for (const fs::path& source : samples) {
        std::error_code error;
        for (const DirectoryEntry& entry : matchingEntries(source.string(), packFilePattern, error)) {
            if (entry.isDirectory) continue;
            std::string bytes;
            posix::FileDescriptor file = posix::openFile((source / entry.name).string(), O_RDONLY, 0, error);
            if (error || posix::readUpTo(file.get(), bytes,
                                         (ScriptureCard::maxCards + 1) * ScriptureCard::recordLength)) {
                continue;
            }
            writeWholePack((folder / entry.name).string(), bytes, Overwrite::Refuse);
        }
        if (holdsPacks(folder)) return;  // the first folder that has them is the program's own
    }
}

bool sameIgnoringCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && ::strncasecmp(a.data(), b.data(), a.size()) == 0;
}

bool isPath(const std::string& name) {
    return name.empty() || name.find('/') != std::string::npos || name == "." || name == "..";
}

// The names of the folder that `name` may mean: itself when it is there, else each that is the
// same apart from case, or with ".PAK" added when `withOrWithoutExtension`; sorted.
std::vector<std::string> matchingPackNames(const std::string& name, const fs::path& folder,
                                           bool withOrWithoutExtension) {
    std::error_code error;
    if (fs::exists(folder / name, error)) return {name};
    const std::string withExtension = name + ".PAK";
    const bool hasExtension = !withOrWithoutExtension || hasPackExtension(name);
    std::vector<std::string> found;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder, error)) {
        const std::string each = entry.path().filename().string();
        if (sameIgnoringCase(each, name) || (!hasExtension && sameIgnoringCase(each, withExtension)))
            found.push_back(each);
    }
    std::ranges::sort(found);
    return found;
}

std::string listed(const std::vector<std::string>& names, std::string_view last) {
    std::string text;
    for (std::size_t n = 0; n < names.size(); ++n) {
        text += (n == 0 ? "" : n + 1 == names.size() ? std::string(last) : ", ") + names[n];
    }
    return text;
}

}  // namespace

bool hasPackExtension(std::string_view name) {
    return name.size() > 4 && sameIgnoringCase(name.substr(name.size() - 4), ".PAK");
}

std::vector<fs::path> sampleFolders(const fs::path& executableFolder) {
    return {executableFolder.parent_path() / "share" / "corvalin", executableFolder / "samples"};
}

Result<fs::path> findPackFolder(const PackFolderSettings& settings) {
    if (settings.chosen) {
        std::error_code error;
        if (!fs::is_directory(*settings.chosen, error)) {
            return Failure::saying(FailureKind::PathNotFound,
                                   "the pack folder " + settings.chosen->string() + " is not a folder");
        }
        return *settings.chosen;
    }
    if (holdsPacks(settings.current) || !settings.dataHome) return settings.current;
    const fs::path own = *settings.dataHome / "corvalin" / "packs";
    std::error_code error;
    fs::create_directories(own, error);
    if (error || !fs::is_directory(own, error)) return settings.current;
    if (!holdsPacks(own)) addSamples(own, settings.samples);
    return own;
}

std::vector<fs::path> sampleFoldersOfThisProgram() {
    const std::optional<fs::path> executable = executableFolder();
    return executable ? sampleFolders(*executable) : std::vector<fs::path>{};
}

const Result<fs::path>& PackFolder::found() const {
    if (!found_) found_.emplace(findPackFolder(settings_));
    return *found_;
}

Result<NamedPack> packNamed(const std::string& name, const fs::path& packFolder) {
    if (isPath(name)) return NamedPack{visibleText(name), name};
    const std::vector<std::string> found = matchingPackNames(name, packFolder, true);
    if (found.empty()) return NamedPack{visibleText(name), name};
    if (found.size() > 1) {
        return Failure::saying(FailureKind::NotFound, name + " could be any of " + listed(found, ", ") +
                                                          " in " + packFolder.string() +
                                                          ": give the name in its case");
    }
    return NamedPack{visibleText(found.front()), packFolder / found.front()};
}

std::string packFileInFolder(const std::string& name, const fs::path& folder) {
    if (isPath(name)) return nameOnDisk(inFolder(folder, name));
    const std::vector<std::string> found = matchingPackNames(name, folder, false);
    if (found.size() > 1) {
        throw Failure::saying(FailureKind::NotFound, "it could be " + listed(found, " or "));
    }
    return (folder / (found.empty() ? name : found.front())).string();
}

Result<NamedPack> packNamed(const std::string& name, const PackFolder& packFolder) {
    if (isPath(name)) return NamedPack{visibleText(name), name};
    const Result<fs::path>& folder = packFolder.found();
    if (!folder) return folder.failure();
    return packNamed(name, *folder);
}

std::vector<fs::path> packsIn(const fs::path& folder) {
    std::vector<fs::path> packs;
    std::error_code error;
    for (const DirectoryEntry& entry : matchingEntries(folder.string(), packFilePattern, error)) {
        if (!entry.isDirectory) packs.push_back(folder / entry.name);
    }
    if (error) throw Failure(kindOfSystemError(error.value()), "", folder.string(), error.message());
    return packs;
}

std::vector<NamedPack> packsNamedOrAll(std::span<const std::string> names, const PackFolder& packFolder) {
    std::vector<NamedPack> packs;
    for (const std::string& name : names) packs.push_back(packNamed(name, packFolder).orThrow());
    if (!packs.empty()) return packs;
    for (const fs::path& path : packsIn(packFolder.path())) {
        packs.push_back({path.filename().string(), path});
    }
    return packs;
}

}  // namespace corvalin
