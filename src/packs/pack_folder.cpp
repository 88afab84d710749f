#include "packs/pack_folder.h"

#include <fcntl.h>

#include <cstdlib>
#include <system_error>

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

}  // namespace

std::optional<fs::path> executableFolder() {
    std::error_code error;
    const fs::path executable = fs::read_symlink("/proc/self/exe", error);
    if (error) return std::nullopt;
    return executable.parent_path();
}

std::vector<fs::path> sampleFolders(const fs::path& executableFolder) {
    return {executableFolder.parent_path() / "share" / "corvalin", executableFolder / "samples"};
}

PackFolderFound findPackFolder(const PackFolderSettings& settings) {
    if (settings.chosen) {
        std::error_code error;
        if (!fs::is_directory(*settings.chosen, error)) {
            return {settings.current, "the pack folder " + settings.chosen->string() + " is not a folder"};
        }
        return {*settings.chosen, std::nullopt};
    }
    if (holdsPacks(settings.current) || !settings.dataHome) return {settings.current, std::nullopt};
    const fs::path own = *settings.dataHome / "corvalin" / "packs";
    std::error_code error;
    fs::create_directories(own, error);
    if (error || !fs::is_directory(own, error)) return {settings.current, std::nullopt};
    if (!holdsPacks(own)) addSamples(own, settings.samples);
    return {own, std::nullopt};
}

std::optional<fs::path> userDataHome() {
    const char* dataHome = std::getenv("XDG_DATA_HOME");
    if (dataHome != nullptr && dataHome[0] == '/') return fs::path(dataHome);
    const char* home = std::getenv("HOME");
    if (home != nullptr && home[0] == '/') return fs::path(home) / ".local" / "share";
    return std::nullopt;
}

PackFolderSettings packFolderSettingsOfThisRun(const std::optional<std::string>& packsOption) {
    PackFolderSettings settings;
    const char* chosen = std::getenv("CORVALIN_PACKS");
    if (packsOption) {
        settings.chosen = *packsOption;
    } else if (chosen != nullptr && *chosen != '\0') {
        settings.chosen = chosen;
    }
    std::error_code error;
    settings.current = fs::current_path(error);
    settings.dataHome = userDataHome();
    if (const auto executable = executableFolder()) settings.samples = sampleFolders(*executable);
    return settings;
}

}  // namespace corvalin
