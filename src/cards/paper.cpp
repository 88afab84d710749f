#include "cards/paper.h"

#include <algorithm>
#include <array>
#include <cctype>

namespace corvalin {
namespace {

struct PaperName {
    std::string_view name;
    Paper paper;
};

// Lower case; as libpaper, CUPS (PPD and PWG names) and people write them.
constexpr std::array<PaperName, 4> kNames = {{
    {"a4", Paper::A4},
    {"iso_a4_210x297mm", Paper::A4},
    {"letter", Paper::Letter},
    {"na_letter_8.5x11in", Paper::Letter},
}};

std::string lowerCase(std::string_view text) {
    std::string lower(text);
    std::ranges::transform(lower, lower.begin(), [](unsigned char c) { return std::tolower(c); });
    return lower;
}

// CUPS media may name the tray and the kind of paper too: "Letter,Upper".
std::optional<Paper> paperOfMedia(std::string_view media) {
    while (!media.empty()) {
        const std::size_t comma = media.find(',');
        if (const auto paper = paperNamed(media.substr(0, comma))) return paper;
        if (comma == std::string_view::npos) break;
        media.remove_prefix(comma + 1);
    }
    return std::nullopt;
}

}  // namespace

PaperSize sizeOf(Paper paper) { return paper == Paper::A4 ? PaperSize{210, 297} : PaperSize{215.9, 279.4}; }

const char* nameOf(Paper paper) { return paper == Paper::A4 ? "A4" : "Letter"; }

const char* mediaNameOf(Paper paper) {
    return paper == Paper::A4 ? "iso_a4_210x297mm" : "na_letter_8.5x11in";
}

std::optional<Paper> paperNamed(std::string_view name) {
    const std::string lower = lowerCase(name);
    const auto found = std::ranges::find(kNames, lower, &PaperName::name);
    if (found == kNames.end()) return std::nullopt;
    return found->paper;
}

Paper choosePaper(std::optional<Paper> asked, const PaperDefaults& defaults) {
    if (asked) return *asked;
    if (defaults.destinationMedia) {
        if (const auto media = defaults.destinationMedia()) {
            if (const auto paper = paperOfMedia(*media)) return *paper;
        }
    }
    if (const auto paper = paperNamed(defaults.environment.paperSize)) return *paper;
    return defaults.environment.territory == "US" || defaults.environment.territory == "CA" ? Paper::Letter
                                                                                            : Paper::A4;
}

}  // namespace corvalin
