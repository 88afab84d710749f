/*
 * Turns modes into the words written for them and back through one table, so both directions
 * agree, and takes the machine's part off a uid.
 */
#include "progress/log/review.h"

#include <array>
#include <utility>

namespace corvalin {
namespace {

constexpr std::array<std::pair<ReviewMode, std::string_view>, 5> kModeNames = {{
    {ReviewMode::Drill, "drill"},
    {ReviewMode::Retest, "retest"},
    {ReviewMode::Typing, "typing"},
    {ReviewMode::Learning, "learning"},
    {ReviewMode::Practice, "practice"},
}};

}  // namespace

// Without a ':' find gives npos and the whole uid is returned; the view points into the caller's
// text.
std::string_view machineOfUid(std::string_view uid) { return uid.substr(0, uid.find(':')); }

std::string_view modeName(ReviewMode mode) {
    for (const auto& [named, name] : kModeNames) {
        if (named == mode) return name;
    }
    return "drill";
}

std::optional<ReviewMode> modeNamed(std::string_view name) {
    for (const auto& [mode, named] : kModeNames) {
        if (named == name) return mode;
    }
    return std::nullopt;
}

}  // namespace corvalin
