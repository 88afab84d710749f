#include "drill/word_mask.h"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace corvalin {
namespace {

// splitmix64: a small, well-spread hash of a number.
std::uint64_t mixed(std::uint64_t value) {
    value += 0x9E3779B97F4A7C15ULL;
    value = (value ^ (value >> 30)) * 0xBF58476D1CE4E5B9ULL;
    value = (value ^ (value >> 27)) * 0x94D049BB133111EBULL;
    return value ^ (value >> 31);
}

bool isLetterOrDigit(unsigned char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
           (c >= 0x80 && c <= 0xA5);
}

}  // namespace

std::uint64_t seedOf(std::string_view text) {
    // FNV-1a.
    std::uint64_t hash = 0xCBF29CE484222325ULL;
    for (const char c : text) hash = (hash ^ static_cast<unsigned char>(c)) * 0x100000001B3ULL;
    return hash;
}

std::vector<bool> hiddenWords(const std::vector<VerseWord>& words, double share, std::uint64_t seed) {
    // The words that can be hidden, in an order of their own for this card: a share of them is
    // always the first so many of that order.
    std::vector<std::size_t> order;
    for (std::size_t i = 0; i < words.size(); ++i) {
        if (words[i].key != 0) order.push_back(i);
    }
    std::stable_sort(order.begin(), order.end(),
                     [&](std::size_t a, std::size_t b) { return mixed(seed ^ a) < mixed(seed ^ b); });
    const auto count = static_cast<std::size_t>(
        std::lround(std::clamp(share, 0.0, 1.0) * static_cast<double>(order.size())));
    std::vector<bool> hidden(words.size(), false);
    for (std::size_t n = 0; n < count; ++n) hidden[order[n]] = true;
    return hidden;
}

std::string hiddenWordText(std::string_view word) {
    std::string text(word);
    bool firstSeen = false;
    for (char& c : text) {
        if (!isLetterOrDigit(static_cast<unsigned char>(c))) continue;
        if (firstSeen) c = '_';
        firstSeen = true;
    }
    return text;
}

}  // namespace corvalin
