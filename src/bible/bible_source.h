#pragma once

#include <string>
#include <vector>

#include "base/result.h"

// What the SWORD plugin gives the program. The plugin and the program are built together from
// this header; the version keeps a plugin left over from another build from being used.

namespace corvalin {

inline constexpr int bibleSourceVersion = 2;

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
};

// The verses that one piece of a reference names, in order: "Rom 3:23; 6:23" has two pieces.
using BiblePassage = std::vector<BibleVerse>;

// The installed SWORD library as it was when the source was made.
class BibleSource {
public:
    virtual ~BibleSource() = default;

    // The installed Bibles, ordered by name.
    virtual std::vector<BibleModule> bibles() = 0;
    // The verses `reference` names in the Bible of that name (one of bibles()). Fails with
    // NotFound when it names none.
    virtual Result<std::vector<BiblePassage>> passages(const std::string& bibleName,
                                                       const std::string& reference) = 0;
};

}  // namespace corvalin

// The plugin's one entry point: a new source the caller owns, or null when the plugin was built
// for another version of this interface.
extern "C" corvalin::BibleSource* corvalinCreateBibleSource(int version);

namespace corvalin {
inline constexpr const char* createBibleSourceSymbol = "corvalinCreateBibleSource";
}  // namespace corvalin
