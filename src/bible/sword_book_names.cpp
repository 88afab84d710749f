#include "bible/sword_book_names.h"

#include <swbuf.h>
#include <swlocale.h>
#include <versekey.h>
#include <versificationmgr.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <set>

namespace corvalin {
namespace {

namespace fs = std::filesystem;

sword::SWLocale* localeOf(const sword::VerseKey& key) {
    sword::LocaleMgr* manager = sword::LocaleMgr::getSystemLocaleMgr();
    sword::SWLocale* locale = key.getLocale() == nullptr ? nullptr : manager->getLocale(key.getLocale());
    return locale != nullptr ? locale : manager->getLocale(sword::SWLocale::DEFAULT_LOCALE_NAME);
}

std::size_t utf8Length(const std::string& text) {
    return static_cast<std::size_t>(
        std::ranges::count_if(text, [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}

}  // namespace

LanguageLocales& LanguageLocales::ofThisProcess() {
    static LanguageLocales* const locales = [] {
        auto* made = new LanguageLocales();
        sword::LocaleMgr::setSystemLocaleMgr(made);  // SWORD's from now on
        return made;
    }();
    return *locales;
}

bool LanguageLocales::load(const std::string& language, const fs::path& folder) {
    if (const auto known = loaded_.find(language); known != loaded_.end()) return known->second;
    bool found = false;
    // Only the UTF-8 files: SWORD also keeps older ones in single-byte code pages.
    for (const std::string& file : {language + "-utf8.conf", language + ".conf"}) {
        std::error_code error;
        if (found || !fs::is_regular_file(folder / file, error)) continue;
        auto* locale = new sword::SWLocale((folder / file).c_str());
        const char* encoding = locale->getEncoding();
        if (encoding == nullptr || std::strcmp(encoding, "UTF-8") != 0) {
            delete locale;
            continue;
        }
        (*locales)[language.c_str()] = locale;  // the manager deletes it
        found = true;
    }
    return loaded_[language] = found;
}

std::string localBookName(const sword::VerseKey& at) {
    sword::SWLocale* locale = localeOf(at);
    const std::string key = std::string("prefAbbr_") + at.getOSISBookName();
    const char* preferred = locale->translate(key.c_str());
    if (preferred != nullptr && key != preferred) return preferred;
    const char* name = at.getBookName();
    return name == nullptr ? std::string() : std::string(name);
}

std::string localBookName(const sword::VerseKey& versification, const std::string& osisBook) {
    sword::VerseKey at(versification);
    at.setAutoNormalize(false);
    at.setBookName(osisBook.c_str());
    if (at.popError() != 0 || osisBook != at.getOSISBookName()) return {};
    return localBookName(at);
}

std::vector<std::string> booksBeginning(const sword::VerseKey& versification, const std::string& name) {
    sword::SWBuf upper(name.c_str());
    upper.toUpper();
    int count = 0;
    const sword::abbrev* abbreviations = localeOf(versification)->getBookAbbrevs(&count);
    std::set<std::string> books;
    for (int i = 0; i < count; ++i) {
        const char* abbreviation = abbreviations[i].ab;
        if (std::strcmp(abbreviation, upper.c_str()) == 0 && utf8Length(name) > 1) {
            return {abbreviations[i].osis};
        }
        if (std::strncmp(abbreviation, upper.c_str(), upper.length()) == 0)
            books.insert(abbreviations[i].osis);
    }
    const sword::VersificationMgr::System* system =
        sword::VersificationMgr::getSystemVersificationMgr()->getVersificationSystem(
            versification.getVersificationSystem());
    const auto place = [&](const std::string& osis) {
        const int number = system == nullptr ? -1 : system->getBookNumberByOSISName(osis.c_str());
        return number < 0 ? INT_MAX : number;
    };
    std::vector<std::string> ordered(books.begin(), books.end());
    std::ranges::stable_sort(ordered, {}, place);
    return ordered;
}

}  // namespace corvalin
