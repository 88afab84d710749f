#include "console/list_files.h"

#include <dirent.h>
#include <fnmatch.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>
#include <optional>

#include "console/code_page_437.h"
#include "console/utf8.h"

namespace corvalin {
namespace {

constexpr std::size_t cellWidth = 18;
constexpr std::size_t cellsPerRow = 4;
constexpr std::size_t suffixWidth = 6;

// The current folder's path; nothing when it has none any more (it was removed, say).
std::optional<std::string> currentFolder() {
    std::string path(256, '\0');
    while (::getcwd(path.data(), path.size()) == nullptr) {
        if (errno != ERANGE) return std::nullopt;
        path.resize(path.size() * 2);
    }
    path.resize(std::strlen(path.c_str()));
    return path;
}

// Why a folder cannot be listed, in plain words.
std::string unlistableReason(const std::error_code& error) {
    if (error == std::errc::permission_denied || error == std::errc::operation_not_permitted)
        return "you may not read it";
    if (error == std::errc::no_such_file_or_directory) return "it is no longer there";
    return error.message();
}

bool isDirectory(const std::string& folder, const dirent& entry) {
    if (entry.d_type != DT_UNKNOWN && entry.d_type != DT_LNK) return entry.d_type == DT_DIR;
    struct stat info {};
    return ::stat((folder + "/" + entry.d_name).c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

std::string padded(std::string text, std::size_t width) {
    if (text.size() < width) text.resize(width, ' ');
    return text;
}

}  // namespace

std::string displayName(std::string_view fileSystemName) {
    std::string shown;
    for (std::size_t at = 0; at < fileSystemName.size();) {
        // A byte that does not start a valid character is shown as one unknown character.
        const std::optional<char32_t> c = decodeUtf8Character(fileSystemName, at);
        if (!c) ++at;
        const auto byte = c && *c >= 0x20 ? unicodeToCp437(*c) : std::nullopt;
        shown += byte ? static_cast<char>(*byte) : '?';
    }
    return shown;
}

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

std::string listingCell(const DirectoryEntry& entry) {
    const std::string shown = displayName(entry.name);
    const std::size_t dot = shown.rfind('.');
    const std::string base = dot == std::string::npos || dot == 0 ? shown : shown.substr(0, dot);
    const std::string extension = base.size() == shown.size() ? "" : shown.substr(dot);
    std::string text;
    if (base.size() <= 8 && extension.size() <= 4) {
        text = padded(base, 8) + padded(extension, 4);
    } else {
        // At least one blank after the name, then the cell's own suffix.
        const std::size_t cells = (shown.size() + 1 + suffixWidth + cellWidth - 1) / cellWidth;
        text = padded(shown, cells * cellWidth - suffixWidth);
    }
    return text + (entry.isDirectory ? "<DIR> " : std::string(suffixWidth, ' '));
}

Listing listFiles(TextConsole& console, const std::string& pattern) {
    const std::optional<std::string> path = currentFolder();
    const std::string folder = path.value_or(".");
    console.writeLine(path ? displayName(folder) : "(the current folder)");
    std::error_code error = std::make_error_code(std::errc::no_such_file_or_directory);
    const std::vector<DirectoryEntry> entries = path ? matchingEntries(folder, pattern, error) : std::vector<DirectoryEntry>();
    if (error) {
        console.writeLine("This folder cannot be listed: " + unlistableReason(error) + ".");
        return Listing::Unlistable;
    }
    if (entries.empty()) return Listing::NothingMatched;
    std::size_t cellsUsed = 0;
    for (const DirectoryEntry& entry : entries) {
        const std::string cell = listingCell(entry);
        const std::size_t cells = cell.size() / cellWidth;
        if (cellsUsed > 0 && cellsUsed + cells > cellsPerRow) {
            console.writeLine();
            cellsUsed = 0;
        }
        console.write(cell);
        cellsUsed += cells;
        if (cellsUsed >= cellsPerRow) {
            console.writeLine();
            cellsUsed = 0;
        }
    }
    if (cellsUsed > 0) console.writeLine();
    struct statvfs space {};
    const unsigned long long freeBytes =
        ::statvfs(folder.c_str(), &space) == 0
            ? static_cast<unsigned long long>(space.f_bavail) * space.f_frsize
            : 0;
    console.writeLine(" " + std::to_string(freeBytes) + " Bytes free");
    return Listing::Listed;
}

}  // namespace corvalin
