#pragma once

#include <localemgr.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace sword {
class VerseKey;
}  // namespace sword

namespace corvalin {

// The book names of the languages that Bibles are looked up in, read from SWORD's locale files
// one language at a time when a Bible of that language is first used. (SWORD's own manager reads
// all ninety-odd files at the first book name, a fifth of a second.) It is SWORD's locale
// manager for the life of the process.
class LanguageLocales final : public sword::LocaleMgr {
public:
    static LanguageLocales& ofThisProcess();

    // Whether SWORD has the book names of `language` (a module's Lang, "es"), reading them from
    // its locale file in `folder` the first time.
    bool load(const std::string& language, const std::filesystem::path& folder);

private:
    LanguageLocales() : sword::LocaleMgr("") {}
    std::map<std::string, bool> loaded_;
};

// The short name of the key's book in the key's language: "Juan", "1 Jn"; empty when SWORD has
// none there.
std::string localBookName(const sword::VerseKey& at);
// The same for a book by its OSIS name, in the key's versification and language.
std::string localBookName(const sword::VerseKey& versification, const std::string& osisBook);

// The OSIS names of the books whose names in the key's language (or English) begin with `name`,
// in the order of the key's Bible. A name that SWORD has as an abbreviation of one book, "Jn",
// means that book alone, unless it is a single letter, which people never mean for one book.
std::vector<std::string> booksBeginning(const sword::VerseKey& versification, const std::string& name);

}  // namespace corvalin
