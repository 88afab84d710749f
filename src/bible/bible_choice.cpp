/*
 * Picks one Bible from the installed ones, either the one asked for or a default. A name that
 * matches nothing is an error that lists the choices, while an empty name goes through a series of
 * fallbacks that cannot fail once something is installed.
 */
#include "bible/bible_choice.h"

#include <algorithm>
#include <cctype>

namespace corvalin {
namespace {

bool sameIgnoringCase(std::string_view a, std::string_view b) {
    // The parameters are unsigned char because std::tolower is undefined for negative values,
    // which bytes above 127 can be where char is signed.
    return std::ranges::equal(
        a, b, [](unsigned char x, unsigned char y) { return std::tolower(x) == std::tolower(y); });
}

bool isNamed(const BibleModule& bible, std::string_view name) {
    return sameIgnoringCase(bible.name, name) || sameIgnoringCase(bible.abbreviation, name);
}

// "en", or a regional form of it such as "en-GB".
bool isEnglish(const BibleModule& bible) {
    // The separator is part of the test so that another code starting with the same letters, such
    // as "enm", does not count as English.
    return bible.language == "en" || bible.language.starts_with("en-") || bible.language.starts_with("en_");
}

std::string installedList(std::span<const BibleModule> installed) {
    std::string list;
    for (const BibleModule& bible : installed) {
        list += (list.empty() ? "" : ", ") + bible.abbreviation + " (" + bible.description + ")";
    }
    return list;
}

}  // namespace

Result<BibleModule> chooseBible(std::span<const BibleModule> installed, std::string_view wanted) {
    if (installed.empty()) {
        return Failure::saying(FailureKind::NotInstalled, noBibleInstalled);
    }
    const auto named = [&](std::string_view name) {
        return std::ranges::find_if(installed,
                                    [&](const BibleModule& bible) { return isNamed(bible, name); });
    };
    if (!wanted.empty()) {
        const auto found = named(wanted);
        // A Bible that was asked for is not silently replaced by the default.
        if (found == installed.end()) {
            return Failure::saying(
                FailureKind::NotFound,
                "no Bible " + std::string(wanted) + " is installed; there are " + installedList(installed));
        }
        return *found;
    }
    auto found = named("KJV");
    if (found == installed.end()) found = std::ranges::find_if(installed, isEnglish);
    // The list is known not to be empty here, so begin() can be dereferenced.
    if (found == installed.end()) found = installed.begin();
    return *found;
}

}  // namespace corvalin
