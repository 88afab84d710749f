#include "ui/pack_listing.h"

#include <optional>
#include <system_error>
#include <vector>

#include "console/code_page_437.h"

namespace corvalin {
namespace {

constexpr std::size_t cellWidth = 18;
constexpr std::size_t cellsPerRow = 4;
constexpr std::size_t suffixWidth = 6;

// Why a folder cannot be listed, in plain words.
std::string unlistableReason(const std::error_code& error) {
    if (error == std::errc::permission_denied || error == std::errc::operation_not_permitted)
        return "you may not read it";
    if (error == std::errc::no_such_file_or_directory) return "it is no longer there";
    return error.message();
}

std::string padded(std::string text, std::size_t width) {
    if (text.size() < width) text.resize(width, ' ');
    return text;
}

}  // namespace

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

Listing listFiles(TextConsole& console, const std::filesystem::path& folder, const std::string& pattern) {
    console.writeLine(displayName(folder.string()));
    std::error_code error;
    const std::vector<DirectoryEntry> entries = matchingEntries(folder.string(), pattern, error);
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
    console.writeLine(" " + std::to_string(freeBytes(folder.string())) + " Bytes free");
    return Listing::Listed;
}

}  // namespace corvalin
