// The plugin: the only code that links SWORD, loaded the first time a verse is looked up.

#include <localemgr.h>
#include <markupfiltmgr.h>
#include <swlog.h>
#include <swmgr.h>
#include <swmodule.h>
#include <versekey.h>

#include <array>
#include <cstring>
#include <memory>
#include <mutex>
#include <utility>

#include "bible/bible_source.h"
#include "bible/sword_references.h"
#include "bible/sword_verse_text.h"

namespace corvalin {
namespace {

// Everything but the words of the text is turned off; the other options of SWORD keep the
// text as it is written (vowel points, accents).
constexpr std::array<std::pair<const char*, const char*>, 10> kPlainTextOptions = {{
    {"Headings", "Off"},
    {"Footnotes", "Off"},
    {"Cross-references", "Off"},
    {"Strong's Numbers", "Off"},
    {"Morphological Tags", "Off"},
    {"Lemmas", "Off"},
    {"Morpheme Segmentation", "Off"},
    {"Glosses", "Off"},
    {"Transliterated Forms", "Off"},
    {"Textual Variants", "Primary Reading"},
}};

Failure notFound(std::string why) { return Failure::saying(FailureKind::NotFound, std::move(why)); }

std::string entry(const sword::SWModule& module, const char* key) {
    const char* value = module.getConfigEntry(key);
    return value == nullptr ? std::string() : std::string(value);
}

class SwordBibleSource final : public BibleSource {
public:
    SwordBibleSource() : manager_(new sword::MarkupFilterMgr(sword::FMT_PLAIN)) {
        for (const auto& [option, value] : kPlainTextOptions) manager_.setGlobalOption(option, value);
        for (const auto& [name, module] : manager_.getModules()) module->addRawFilter(&noteEndMarks_);
    }

    std::vector<BibleModule> bibles() override {
        std::vector<BibleModule> found;
        for (const auto& [name, module] : manager_.getModules()) {
            if (std::strcmp(module->getType(), sword::SWMgr::MODTYPE_BIBLES) != 0) continue;
            const std::string abbreviation = entry(*module, "Abbreviation");
            found.push_back({name.c_str(), abbreviation.empty() ? std::string(name.c_str()) : abbreviation,
                             module->getLanguage(), module->getDescription()});
        }
        return found;
    }

    Result<std::vector<BiblePassage>> passages(const std::string& bibleName,
                                               const std::string& reference) override {
        sword::SWModule* module = manager_.getModule(bibleName.c_str());
        if (module == nullptr) return notFound("no Bible " + bibleName + " is installed");
        const std::unique_ptr<sword::SWKey> key(module->createKey());
        const auto* versification = dynamic_cast<const sword::VerseKey*>(key.get());
        if (versification == nullptr) return notFound(bibleName + " is not a Bible");
        const auto ranges = verseRanges(*versification, reference);
        if (!ranges) return notFound("no such verse: " + reference);
        std::vector<BiblePassage> found;
        for (const VerseRange& range : *ranges) found.push_back(passage(*module, range));
        return found;
    }

private:
    static BiblePassage passage(sword::SWModule& module, const VerseRange& range) {
        BiblePassage verses;
        sword::VerseKey at(range.first);
        at.setAutoNormalize(true);
        at.setIntros(false);  // no chapter or book headings between the verses
        for (;;) {
            verses.push_back(
                {at.getOSISBookName(), at.getChapter(), at.getVerse(), plainVerseText(module, at)});
            if (at.compare(range.last) >= 0) break;
            at.increment();
            if (at.popError()) break;  // past the end of the Bible
        }
        return verses;
    }

    NoteEndMarks noteEndMarks_;  // outlives the modules that use it
    sword::SWMgr manager_;
};

}  // namespace
}  // namespace corvalin

extern "C" corvalin::BibleSource* corvalinCreateBibleSource(int version) {
    if (version != corvalin::bibleSourceVersion) return nullptr;
    static std::once_flag setUp;
    std::call_once(setUp, [] {
        // SWORD reports to standard error, which would write over the program's screen.
        sword::SWLog::getSystemLog()->setLogLevel(0);
        // SWORD reads all of its ninety-odd locale files the first time it needs a book name, a
        // fifth of a second, and then uses its built-in English names unless it is told to use
        // another locale, which this program never does. A locale manager that reads none
        // gives the same names at once.
        sword::LocaleMgr::setSystemLocaleMgr(new sword::LocaleMgr(""));
    });
    return new corvalin::SwordBibleSource();
}
