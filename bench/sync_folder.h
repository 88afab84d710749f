#pragma once

// A sync folder shared by this machine and another, for the benchmarks of syncing over the
// graded packs: this machine's log synced with it as the first command given the folder syncs
// it, and the journal of grades that the other machine gave since.

#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <span>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "graded_packs.h"
#include "progress/log/review_line.h"
#include "whole_command.h"

namespace corvalin::bench {

// The names of the two machines. This one is the machine that graded the log, and keeps its
// name from run to run: a log given no name takes one of the host's and random letters.
inline constexpr const char* kThisMachine = kGradingMachine;
inline constexpr const char* kOtherMachine = "othermachine-1a2b";

// The program runs as this machine from now on.
inline void runAsThisMachine() { ::setenv("CORVALIN_DEVICE", kThisMachine, 1); }

// The journal that a machine writes in the sync folder, as the program names it.
inline std::filesystem::path journalOf(const std::filesystem::path& folder, const std::string& machine) {
    return folder / ("corvalin-" + machine + ".reviews");
}

// Copies a log with the files SQLite keeps beside it (-wal, -shm), over what is at `to`.
inline void copyLog(const std::filesystem::path& from, const std::filesystem::path& to) {
    for (const char* suffix : {"", "-wal", "-shm"}) {
        const std::filesystem::path besideFrom = from.string() + suffix;
        const std::filesystem::path besideTo = to.string() + suffix;
        std::filesystem::remove(besideTo);  // a -wal left from before would be read as this log's
        if (std::filesystem::exists(besideFrom)) std::filesystem::copy_file(besideFrom, besideTo);
    }
}

// Writes the other machine's journal into the sync folder: `count` grades that it gave since it
// last synced with this one, shared evenly among the cards, each card's spread evenly between its
// last grade in this machine's log and now, in the order they were given; one in seven
// forgotten. Gives the journal's path. Throws std::runtime_error.
inline std::filesystem::path writeOtherMachinesJournal(const std::filesystem::path& folder,
                                                       std::span<const GradedCard> cards,
                                                       std::int64_t count) {
    using std::chrono::sys_seconds;
    const auto now = std::chrono::floor<std::chrono::seconds>(std::chrono::system_clock::now());
    const auto cardCount = static_cast<std::int64_t>(cards.size());
    std::vector<std::pair<sys_seconds, std::size_t>> given;  // the time of each grade and its card
    given.reserve(static_cast<std::size_t>(count));
    for (std::size_t card = 0; card < cards.size(); ++card) {
        const auto index = static_cast<std::int64_t>(card);
        const std::int64_t ofCard = count / cardCount + (index < count % cardCount ? 1 : 0);
        const sys_seconds since = cards[card].lastGraded;
        for (std::int64_t n = 1; n <= ofCard; ++n)
            given.emplace_back(since + (now - since) * n / (ofCard + 1), card);
    }
    std::sort(given.begin(), given.end());
    const std::filesystem::path path = journalOf(folder, kOtherMachine);
    std::ofstream journal(path, std::ios::binary);
    for (std::size_t n = 0; n < given.size(); ++n) {
        const auto& [time, card] = given[n];
        const bool forgotten = n % 7 == 0;
        journal << entryLine(Review{
                       std::string(kOtherMachine) + ":" + std::to_string(n + 1), cards[card].card, time,
                       forgotten ? Grade::NeedsStudy : Grade::Known, forgotten ? Rating::Again : Rating::Good,
                       DrillDirection::ReferenceToVerse, ReviewMode::Drill, cards[card].pack.string()})
                << '\n';
    }
    journal.close();
    if (!journal) throw std::runtime_error("cannot write " + path.string());
    return path;
}

// Syncs the log that the settings name with the folder, as this machine, as the first command
// given the folder does: it writes the whole log into this machine's journal there and takes in
// the journals of the others. Throws std::runtime_error.
inline void syncOnce(const std::filesystem::path& folder) {
    runAsThisMachine();
    if (runWholeCommand({"due", "--sync", folder.string()}).status != 0)
        throw std::runtime_error("corvalin due --sync " + folder.string() + " failed");
}

}  // namespace corvalin::bench
