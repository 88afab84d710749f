#include "bible/sword_module_files.h"

#include <swmodule.h>
#include <versekey.h>

#include <array>
#include <cstdint>
#include <cstring>
#include <fstream>

namespace corvalin {
namespace {

namespace fs = std::filesystem;

// No compressed block of a Bible, a book of text and markup, comes near this.
constexpr std::uint32_t kLargestBlock = 64U << 20U;
constexpr std::size_t kVerseEntry = 10;  // block number, start and size (4, 4, 2 bytes)
constexpr std::size_t kBlockEntry = 12;  // offset, compressed and plain size (4 bytes each)

// Little-endian numbers of `size` bytes at `offset` in the file, or nothing when it has fewer.
template <std::size_t Count>
std::optional<std::array<std::uint32_t, Count>> numbersAt(const fs::path& file, std::uint64_t offset,
                                                          std::size_t entrySize) {
    std::ifstream in(file, std::ios::binary);
    std::array<unsigned char, kBlockEntry> bytes{};
    if (!in.seekg(static_cast<std::streamoff>(offset)) ||
        !in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(entrySize))) {
        return std::nullopt;
    }
    std::array<std::uint32_t, Count> numbers{};
    for (std::size_t i = 0; i < Count; ++i) {
        for (std::size_t byte = 0; byte < 4 && i * 4 + byte < entrySize; ++byte) {
            numbers[i] |= static_cast<std::uint32_t>(bytes[i * 4 + byte]) << (8 * byte);
        }
    }
    return numbers;
}

std::string config(const sword::SWModule& module, const char* key) {
    const char* value = module.getConfigEntry(key);
    return value == nullptr ? std::string() : std::string(value);
}

}  // namespace

std::optional<std::string> damagedIndexAt(const sword::SWModule& module, const sword::VerseKey& verse,
                                          const fs::path& library) {
    if (config(module, "ModDrv") != "zText" || verse.getTestament() < 1) return std::nullopt;
    const std::string blockType = config(module, "BlockType");
    const char kind = blockType == "VERSE" ? 'v' : blockType == "CHAPTER" ? 'c' : 'b';
    const fs::path files = library / config(module, "DataPath");
    const std::string testament = verse.getTestament() == 1 ? "ot." : "nt.";
    const auto file = [&](char last) { return files / (testament + kind + 'z' + last); };

    const auto place = numbersAt<3>(
        file('v'), static_cast<std::uint64_t>(verse.getTestamentIndex()) * kVerseEntry, kVerseEntry);
    if (!place) return std::nullopt;  // past the end of the index: SWORD finds no text there
    const std::uint32_t verseSize = (*place)[2] & 0xFFFFU;
    if (verseSize == 0) return std::nullopt;  // no text, and no block is read
    const auto block = numbersAt<3>(file('s'), std::uint64_t{(*place)[0]} * kBlockEntry, kBlockEntry);
    std::error_code error;
    const std::uintmax_t dataSize = fs::file_size(file('z'), error);
    if (!block || error) return "its index names a block that is not there";
    const auto [offset, compressed, plain] = *block;
    if (std::uint64_t{offset} + compressed > dataSize || plain > kLargestBlock ||
        std::uint64_t{(*place)[1]} + verseSize > plain) {
        return "its index gives sizes that its text does not have";
    }
    return std::nullopt;
}

}  // namespace corvalin
