#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "base/result.h"

// What the SWORD plugin gives the program. The plugin and the program are built together from
// this header; the version keeps a plugin left over from another build from being used.

namespace corvalin {

inline constexpr int bibleSourceVersion = 3;

// An installed Bible text (a SWORD module of biblical texts).
struct BibleModule {
    std::string name;          // SWORD's name for it: engKJV2006eb
    std::string abbreviation;  // KJV; the name when the module gives no abbreviation
    std::string language;      // en
    std::string description;   // King James Version
};

// One verse in plain UTF-8 text, without markup, notes or headings. Line breaks of poetry, the
// text's own punctuation and paragraph marks are left in.
struct BibleVerse {
    std::string book;  // the OSIS name of the book: 1Cor
    int chapter = 0;
    int verse = 0;
    std::string text;
    // The book's short name in the Bible's own language ("Juan"), when SWORD knows that
    // language's book names; else empty, and cards name the book in English.
    std::string localBook{};
};

// A book of the Bible.
struct BibleBook {
    std::string osis;       // 1Cor
    std::string localName;  // as BibleVerse::localBook
};

// The verses that one piece of a reference names, in order: "Rom 3:23; 6:23" has two pieces.
using BiblePassage = std::vector<BibleVerse>;

// A look-up, and how far it may go: no look-up needs more than a pack can hold.
struct PassageRequest {
    std::string bible;      // one of bibles()' names
    std::string reference;  // checked by the program first: short, numbers in range
    // More verses named fails with PackFull, told from the verses' keys before any text is read.
    std::size_t mostVerses = 0;
    // Without text, only the verses' places are found; with it, more than mostTextBytes of text
    // fails with PackFull as soon as it is read.
    bool withText = true;
    std::size_t mostTextBytes = 0;
};

// The installed SWORD library as it was when the source was made.
class BibleSource {
public:
    virtual ~BibleSource() = default;

    // The installed Bibles, ordered by name.
    virtual std::vector<BibleModule> bibles() = 0;
    // The verses the request's reference names in its Bible. Fails with NotFound when it names
    // none, PackFull past the bounds, and Damaged, with SWORD's own words, when the Bible's
    // files cannot be read.
    virtual Result<std::vector<BiblePassage>> passages(const PassageRequest& request) = 0;
    // The books a book's name, as typed, could mean in the Bible `bibleName`, in the order of
    // the Bible: one for "Jn" or "Juan", several for "J"; none when the name is no beginning of
    // any book's name.
    virtual std::vector<BibleBook> booksNamed(const std::string& bibleName, const std::string& name) = 0;
};

}  // namespace corvalin

// The plugin's one entry point: a new source the caller owns, or null when the plugin was built
// for another version of this interface.
extern "C" corvalin::BibleSource* corvalinCreateBibleSource(int version);

namespace corvalin {
inline constexpr const char* createBibleSourceSymbol = "corvalinCreateBibleSource";
}  // namespace corvalin
