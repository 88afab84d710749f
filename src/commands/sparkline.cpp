#include "commands/sparkline.h"

#include <langinfo.h>

#include <algorithm>
#include <array>
#include <string_view>

namespace corvalin {
namespace {

constexpr std::array<std::string_view, 9> kBlocks = {" ", "▁", "▂", "▃", "▄", "▅", "▆", "▇", "█"};
constexpr std::string_view kAscii = " .:-=+*#@";

}  // namespace

std::string sparkline(std::span<const int> counts, bool utf8) {
    const int highest = counts.empty() ? 0 : *std::max_element(counts.begin(), counts.end());
    std::string line;
    for (const int count : counts) {
        // 0 is a blank; any other count one of the eight heights, rounded up.
        const std::size_t height =
            count <= 0 || highest == 0 ? 0 : static_cast<std::size_t>((count * 8 + highest - 1) / highest);
        if (utf8) {
            line += kBlocks[height];
        } else {
            line += kAscii[height];
        }
    }
    return line;
}

bool localeIsUtf8() {
    const std::string_view codeset = ::nl_langinfo(CODESET);
    return codeset == "UTF-8";
}

}  // namespace corvalin
