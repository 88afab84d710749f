#include "progress/sync/device_name.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <random>

namespace corvalin {
namespace {

constexpr std::size_t kLongestName = 64;

bool isNameCharacter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' ||
           c == '-' || c == '_';
}

}  // namespace

std::string newDeviceName() {
    char host[256] = {};
    std::string name = ::gethostname(host, sizeof host - 1) == 0 ? host : "";
    std::replace_if(
        name.begin(), name.end(), [](char c) { return !isNameCharacter(c); }, '-');
    if (name.empty()) name = "corvalin";
    std::random_device random;
    char suffix[8];
    std::snprintf(suffix, sizeof suffix, "-%04x", static_cast<unsigned>(random()) & 0xffffU);
    return name.substr(0, kLongestName - 5) + suffix;
}

bool isDeviceName(std::string_view name) {
    return !name.empty() && name.size() <= kLongestName &&
           std::all_of(name.begin(), name.end(), isNameCharacter);
}

}  // namespace corvalin
