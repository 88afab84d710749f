#include "graded_packs.h"

#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <span>
#include <stdexcept>

#include "bench_pack.h"
#include "bible/bible_library.h"
#include "packs/scripture_card.h"
#include "progress/log/review_log.h"
#include "progress/log/sqlite_database.h"

namespace corvalin::bench {
namespace {

namespace fs = std::filesystem;
using std::chrono::seconds;
using std::chrono::sys_seconds;

constexpr int kCardsPerPack = ScriptureCard::maxCards;
constexpr std::int64_t kDay = 24 * 3600;
constexpr std::int64_t kSpan = 2 * 365 * kDay;
// Grades written in one transaction: few commits, and never all of them in memory.
constexpr std::size_t kBatch = 100000;
constexpr const char* kMadeOn = "made-on";
// Raised whenever what is made changes, so that what an older maker made is made again.
constexpr int kMakerVersion = 1;

std::int64_t today() {
    const auto now = std::chrono::system_clock::now().time_since_epoch();
    return std::chrono::duration_cast<seconds>(now).count() / kDay;
}

std::string withThousands(std::int64_t number) {
    const std::string digits = std::to_string(number);
    std::string text;
    for (std::size_t n = 0; n < digits.size(); ++n) {
        if (n > 0 && (digits.size() - n) % 3 == 0) text += ',';
        text += digits[n];
    }
    return text;
}

std::string packName(int pack) {
    char name[24];
    std::snprintf(name, sizeof name, "PACK%02d.PAK", pack);
    return name;
}

GradedPacks placesOf(const GradedPacksShape& shape, const fs::path& folder) {
    GradedPacks made{folder / "packs", {}, folder / "progress.sqlite3"};
    for (int pack = 1; pack <= shape.packs; ++pack) made.packs.push_back(made.packFolder / packName(pack));
    return made;
}

// The references of `count` different verses of the installed Bible, Genesis 1:1 on, as a
// drill with the Bible installed knows its cards; nothing when no Bible is installed.
std::vector<std::string> versesOfTheBible(BibleLibrary& bible, std::size_t count) {
    // The first books hold more verses than 50 packs.
    constexpr std::array<const char*, 6> kBooks = {"Gen", "Exod", "Lev", "Num", "Deut", "Josh"};
    std::vector<std::string> references;
    for (const char* book : kBooks) {
        for (int chapter = 1; references.size() < count; ++chapter) {
            const Result<std::vector<VersePlace>> verses =
                bible.versesNamed(std::string(book) + " " + std::to_string(chapter));
            if (!verses) break;  // the book has no more chapters, or there is no Bible
            for (const VersePlace& verse : *verses) {
                references.push_back(std::string(book) + " " + std::to_string(verse.chapter) + ":" +
                                     std::to_string(verse.verse));
            }
        }
    }
    if (references.size() < count) return {};
    references.resize(count);
    return references;
}

// Cards Psalm 1:1 to 1:120, Psalm 2:1 on, which no Bible knows as verses: without a Bible.
std::vector<std::string> referencesOfNoBible(int packs) {
    std::vector<std::string> references;
    for (int pack = 1; pack <= packs; ++pack) {
        for (int n = 1; n <= kCardsPerPack; ++n)
            references.push_back("Psalm " + std::to_string(pack) + ":" + std::to_string(n));
    }
    return references;
}

// The grades of each card are spread evenly over two years that end a few days ago, a different
// number of days for each card, so that some cards are due now and others later; one grade in
// seven is forgotten. Written in the order given, as drills write them.
void writePacksAndLog(const GradedPacksShape& shape, const GradedPacks& made) {
    fs::create_directories(made.packFolder);
    BibleLibrary bible(std::vector<fs::path>{CORVALIN_SWORD_PLUGIN});
    const auto cardCount = static_cast<std::size_t>(shape.packs * kCardsPerPack);
    std::vector<std::string> references = versesOfTheBible(bible, cardCount);
    if (references.empty()) {
        std::fprintf(stderr, "  no Bible is installed: the cards are known by their text\n");
        references = referencesOfNoBible(shape.packs);
    }
    std::vector<CardIdentity> cards;
    std::vector<std::string> packOfCard;
    for (std::size_t pack = 0; pack < made.packs.size(); ++pack) {
        const std::span<const std::string> ofPack(references.data() + pack * kCardsPerPack, kCardsPerPack);
        for (CardIdentity& card : writeBenchPack(made.packs[pack], ofPack, bible.verseNamer())) {
            cards.push_back(std::move(card));
            packOfCard.push_back(made.packs[pack].string());
        }
    }
    const auto cardTotal = static_cast<std::int64_t>(cards.size());
    const std::int64_t now =
        std::chrono::duration_cast<seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
    ReviewLog log(made.log, ReviewLog::Access::ReadWrite, SchedulingSettings{});
    std::vector<Review> batch;
    batch.reserve(kBatch);
    std::int64_t written = 0;
    for (std::int64_t round = 0; written < shape.grades; ++round) {
        for (std::int64_t card = 0; card < cardTotal && written < shape.grades; ++card) {
            const std::int64_t count = shape.grades / cardTotal + (card < shape.grades % cardTotal ? 1 : 0);
            if (round >= count) continue;
            const std::int64_t end = now - (card * 7 % 29) * kDay - 3600;
            const std::int64_t time = end - (count - 1 - round) * (kSpan / count);
            const bool forgotten = (round + card) % 7 == 0;
            const auto index = static_cast<std::size_t>(card);
            batch.push_back({std::string(kGradingMachine) + ":" + std::to_string(time * 1000000 + card),
                             cards[index], sys_seconds(seconds(time)),
                             forgotten ? Grade::NeedsStudy : Grade::Known,
                             forgotten ? Rating::Again : Rating::Good, DrillDirection::ReferenceToVerse,
                             ReviewMode::Drill, packOfCard[index]});
            ++written;
            if (batch.size() == kBatch || written == shape.grades) {
                log.store().addAll(batch);
                batch.clear();
                std::fprintf(stderr, "\r  %s grades written", withThousands(written).c_str());
            }
        }
    }
    std::fprintf(stderr, "\n");
}

bool madeToday(const fs::path& folder) {
    std::ifstream file(folder / kMadeOn);
    std::int64_t day = -1;
    int version = 0;
    return file >> day >> version && day == today() && version == kMakerVersion;
}

// The records of a pack file, each a card.
std::vector<std::string> recordsOf(const fs::path& pack) {
    std::ifstream file(pack, std::ios::binary);
    std::vector<std::string> records;
    for (std::string record(ScriptureCard::recordLength, ' ');
         file.read(record.data(), static_cast<std::streamsize>(record.size()));)
        records.push_back(record);
    return records;
}

}  // namespace

std::string GradedPacksShape::name() const {
    return std::to_string(packs) + (packs == 1 ? " pack, " : " packs, ") + withThousands(grades) + " grades";
}

GradedPacks gradedPacks(const GradedPacksShape& shape, const fs::path& keptIn) {
    const fs::path folder =
        keptIn / ("packs-" + std::to_string(shape.packs) + "-grades-" + std::to_string(shape.grades));
    const GradedPacks made = placesOf(shape, folder);
    if (madeToday(folder)) return made;
    std::fprintf(stderr, "making %s in %s (once a day)\n", shape.name().c_str(), folder.c_str());
    fs::remove_all(folder);
    std::fflush(nullptr);  // else the child writes what is buffered once more
    // Made by a process of its own, so that the memory it takes is not counted in the commands
    // forked from this one.
    const pid_t child = ::fork();
    if (child < 0) throw std::runtime_error("fork failed");
    if (child == 0) {
        try {
            writePacksAndLog(shape, made);
            std::ofstream(folder / kMadeOn) << today() << ' ' << kMakerVersion << '\n';
            std::fflush(nullptr);
            ::_exit(0);
        } catch (const std::exception& failure) {
            std::fprintf(stderr, "cannot make the graded packs: %s\n", failure.what());
            ::_exit(1);
        }
    }
    int status = 0;
    if (::waitpid(child, &status, 0) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        throw std::runtime_error("the graded packs could not be made in " + folder.string());
    return made;
}

std::vector<GradedCard> gradedCards(const GradedPacks& packs) {
    const SqliteDatabase log(packs.log, SqliteDatabase::Access::ReadOnly);
    Statement known(log,
                    "SELECT c.key, (SELECT max(time) FROM reviews WHERE card = c.id)"
                    " FROM card_names n JOIN cards c ON c.id = n.card WHERE n.name = ?");
    std::vector<GradedCard> cards;
    for (const fs::path& pack : packs.packs) {
        for (const std::string& record : recordsOf(pack)) {
            std::string name = cardNameOfRecord(record);
            known.reset().bind(1, name);
            if (!known.step() || known.isNull(1))
                throw std::runtime_error("the log of " + packs.log.string() + " has no grade of " + name);
            cards.push_back({{std::move(name), known.text(0)}, pack, sys_seconds(seconds(known.integer(1)))});
        }
    }
    return cards;
}

}  // namespace corvalin::bench
