#include "bible/card_reference.h"

#include <cctype>

namespace corvalin {

std::string shortBookName(std::string_view osisBook) {
    std::string name(osisBook);
    if (name.size() > 1 && std::isdigit(static_cast<unsigned char>(name[0])) &&
        std::isalpha(static_cast<unsigned char>(name[1]))) {
        name.insert(1, " ");
    }
    return name;
}

std::string cardReference(const BibleVerse& first, const BibleVerse& last) {
    std::string reference =
        shortBookName(first.book) + ' ' + std::to_string(first.chapter) + ':' + std::to_string(first.verse);
    if (last.verse != first.verse) reference += '-' + std::to_string(last.verse);
    return reference;
}

}  // namespace corvalin
