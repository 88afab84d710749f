// The plugin: the only code that links SWORD, loaded the first time a verse is looked up.

#include <localemgr.h>
#include <markupfiltmgr.h>
#include <swlocale.h>
#include <swlog.h>
#include <swmgr.h>
#include <swmodule.h>
#include <sys/mman.h>
#include <unistd.h>
#include <versekey.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <mutex>
#include <utility>

#include "bible/bible_source.h"
#include "bible/sword_book_names.h"
#include "bible/sword_module_files.h"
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

Failure tooMuch(const std::string& reference) {
    return Failure::saying(FailureKind::PackFull, reference + " names more than a pack can hold");
}

std::string entry(const sword::SWModule& module, const char* key) {
    const char* value = module.getConfigEntry(key);
    return value == nullptr ? std::string() : std::string(value);
}

// While SWORD reads a Bible, what it reports: it writes some reports ("Error reading
// ulCompOffset") straight to standard error, which would write over the program's screen, so
// standard error goes to a file of its own meanwhile, and what was written there becomes the
// program's message.
class SwordReports {
public:
    SwordReports() {
        std::fflush(stderr);
        saved_ = ::dup(STDERR_FILENO);
        file_ = ::memfd_create("sword-reports", MFD_CLOEXEC);
        if (saved_ >= 0 && file_ >= 0) ::dup2(file_, STDERR_FILENO);
        sword::SWLog::getSystemLog()->setLogLevel(sword::SWLog::LOG_ERROR);
    }
    ~SwordReports() {
        restore();
        if (file_ >= 0) ::close(file_);
    }
    SwordReports(const SwordReports&) = delete;
    SwordReports& operator=(const SwordReports&) = delete;

    // What was reported so far, as one line.
    std::string text() const {
        std::fflush(stderr);
        std::string reported(kMostKept, '\0');
        const ssize_t length = file_ < 0 ? 0 : ::pread(file_, reported.data(), reported.size(), 0);
        reported.resize(length > 0 ? static_cast<std::size_t>(length) : 0);
        while (!reported.empty() && reported.back() == '\n') reported.pop_back();
        std::ranges::replace(reported, '\n', ';');
        return reported;
    }

private:
    void restore() {
        sword::SWLog::getSystemLog()->setLogLevel(0);
        std::fflush(stderr);
        if (saved_ >= 0) {
            ::dup2(saved_, STDERR_FILENO);
            ::close(saved_);
            saved_ = -1;
        }
    }

    static constexpr std::size_t kMostKept = 200;
    int saved_ = -1;
    int file_ = -1;
};

Failure damaged(const std::string& bibleName, const std::string& why) {
    return Failure::saying(FailureKind::Damaged, "the files of the Bible " + bibleName + " cannot be read (" +
                                                     why + "): install its package again");
}

class SwordBibleSource final : public BibleSource {
public:
    SwordBibleSource() : manager_(new sword::MarkupFilterMgr(sword::FMT_PLAIN)) {
        for (const auto& [option, value] : kPlainTextOptions) manager_.setGlobalOption(option, value);
        for (const auto& [name, module] : manager_.getModules()) module->addRawFilter(&noteEndMarks_);
        if (manager_.prefixPath != nullptr) library_ = manager_.prefixPath;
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

    Result<std::vector<BiblePassage>> passages(const PassageRequest& request) override {
        const SwordReports reports;
        sword::SWModule* module = manager_.getModule(request.bible.c_str());
        if (module == nullptr) return notFound("no Bible " + request.bible + " is installed");
        const std::unique_ptr<sword::SWKey> key(module->createKey());
        auto* versification = dynamic_cast<sword::VerseKey*>(key.get());
        if (versification == nullptr) return notFound(request.bible + " is not a Bible");
        const bool local = inLanguageOf(*module, *versification);
        const auto ranges = verseRanges(*versification, request.reference);
        if (!ranges) return notFound("no such verse: " + request.reference);
        if (versesSpanned(*ranges) > request.mostVerses) return tooMuch(request.reference);
        std::vector<BiblePassage> found;
        std::size_t textBytes = 0;
        for (const VerseRange& range : *ranges) {
            BiblePassage verses;
            sword::VerseKey at(range.first);
            at.setAutoNormalize(true);
            at.setIntros(false);  // no chapter or book headings between the verses
            for (;;) {
                BibleVerse verse{at.getOSISBookName(),
                                 at.getChapter(),
                                 at.getVerse(),
                                 {},
                                 local ? localBookName(at) : std::string()};
                if (request.withText) {
                    if (auto why = damagedIndexAt(*module, at, library_)) return damaged(request.bible, *why);
                    verse.text = plainVerseText(*module, at);
                    if (const std::string reported = reports.text(); !reported.empty()) {
                        return damaged(request.bible, reported);
                    }
                    textBytes += verse.text.size();
                    if (textBytes > request.mostTextBytes) return tooMuch(request.reference);
                }
                verses.push_back(std::move(verse));
                if (at.compare(range.last) >= 0) break;
                at.increment();
                if (at.popError()) break;  // past the end of the Bible
            }
            found.push_back(std::move(verses));
        }
        return found;
    }

    std::vector<BibleBook> booksNamed(const std::string& bibleName, const std::string& name) override {
        sword::SWModule* module = manager_.getModule(bibleName.c_str());
        if (module == nullptr) return {};
        const std::unique_ptr<sword::SWKey> key(module->createKey());
        auto* versification = dynamic_cast<sword::VerseKey*>(key.get());
        if (versification == nullptr) return {};
        const bool local = inLanguageOf(*module, *versification);
        std::vector<BibleBook> books;
        for (const std::string& osis : booksBeginning(*versification, name)) {
            books.push_back({osis, local ? localBookName(*versification, osis) : std::string()});
        }
        return books;
    }

private:
    // Gives the key the book names of the module's language, when SWORD has them; true then.
    // English names are read as well whatever the language.
    bool inLanguageOf(const sword::SWModule& module, sword::VerseKey& key) {
        const std::string language = module.getLanguage();
        if (language.empty() || language == "en" || !locales_.load(language, library_ / "locales.d"))
            return false;
        key.setLocale(language.c_str());
        return true;
    }

    NoteEndMarks noteEndMarks_;  // outlives the modules that use it
    sword::SWMgr manager_;
    std::filesystem::path library_;  // the folder of the modules' DataPaths and of the locales
    LanguageLocales& locales_ = LanguageLocales::ofThisProcess();
};

}  // namespace
}  // namespace corvalin

extern "C" corvalin::BibleSource* corvalinCreateBibleSource(int version) {
    if (version != corvalin::bibleSourceVersion) return nullptr;
    static std::once_flag setUp;
    std::call_once(setUp, [] {
        // Reports while no Bible is read would write over the program's screen.
        sword::SWLog::getSystemLog()->setLogLevel(0);
        corvalin::LanguageLocales::ofThisProcess();
    });
    return new corvalin::SwordBibleSource();
}
