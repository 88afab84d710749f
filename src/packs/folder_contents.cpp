#include "packs/folder_contents.h"

#include <dirent.h>
#include <fnmatch.h>
#include <strings.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>

#include "packs/posix_file.h"

namespace corvalin {
namespace {

bool isDirectory(const std::string& folder, const dirent& entry) {
    if (entry.d_type != DT_UNKNOWN && entry.d_type != DT_LNK) return entry.d_type == DT_DIR;
    struct stat info {};
    return ::stat((folder + "/" + entry.d_name).c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

}  // namespace

std::vector<DirectoryEntry> matchingEntries(const std::string& folder, const std::string& pattern,
                                            std::error_code& error) {
    error.clear();
    std::unique_ptr<DIR, int (*)(DIR*)> directory(::opendir(folder.c_str()), ::closedir);
    if (!directory) {
        error.assign(errno, std::generic_category());
        return {};
    }
    std::vector<DirectoryEntry> entries;
    while (const dirent* entry = ::readdir(directory.get())) {
        if (::fnmatch(pattern.c_str(), entry->d_name, FNM_CASEFOLD | FNM_PERIOD) != 0) continue;
        entries.push_back({entry->d_name, isDirectory(folder, *entry)});
    }
    std::sort(entries.begin(), entries.end(),
              [](const DirectoryEntry& a, const DirectoryEntry& b) { return a.name < b.name; });
    return entries;
}

std::string nameOnDisk(const std::string& name) {
    if (name.empty() || posix::nameExists(name)) return name;
    const std::string folder = posix::folderOf(name);
    const std::string base = posix::baseNameOf(name);
    std::unique_ptr<DIR, int (*)(DIR*)> directory(::opendir(folder.c_str()), ::closedir);
    if (!directory || base.empty()) return name;
    std::optional<std::string> found;
    while (const dirent* entry = ::readdir(directory.get())) {
        if (::strcasecmp(entry->d_name, base.c_str()) != 0) continue;
        if (found) return name;  // two names that differ only in case: neither is meant more
        found = entry->d_name;
    }
    if (!found) return name;
    return name.find('/') == std::string::npos ? *found : name.substr(0, name.size() - base.size()) + *found;
}

std::string inFolder(const std::filesystem::path& folder, const std::string& name) {
    return name.empty() ? name : (folder / name).string();
}

std::uint64_t freeBytes(const std::string& folder) {
    struct statvfs space {};
    if (::statvfs(folder.c_str(), &space) != 0) return 0;
    return static_cast<std::uint64_t>(space.f_bavail) * space.f_frsize;
}

}  // namespace corvalin
