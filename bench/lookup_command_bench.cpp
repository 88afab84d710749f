// Measures `corvalin lookup` and `corvalin add` as whole commands, the way a user runs them,
// loading the SWORD plugin and the King James module included: Psalm 119 (176 verses, into 35
// cards), references that name far more than a pack holds or that SWORD must never read, which
// end at once with a message, and command lines of thousands of references: a lookup of 10,000
// psalms, whose memory should stay that of one, and an add of 2,000 into an empty pack, refused
// as soon as the fourth passes the 120 cards a pack holds.

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "whole_command.h"

namespace {

struct Lookup {
    std::string what;
    std::vector<std::string> words;  // after the program's name
    int status;                      // expected
    int runs = 11;
};

std::string repeated(const std::string& text, int times) {
    std::string all;
    for (int i = 0; i < times; ++i) all += text;
    return all;
}

// The words of a command, then `times` references, then --bible KJV.
std::vector<std::string> withReferences(std::vector<std::string> words, const std::string& reference,
                                        int times) {
    words.insert(words.end(), static_cast<std::size_t>(times), reference);
    words.insert(words.end(), {"--bible", "KJV"});
    return words;
}

std::vector<std::string> lookupOf(const std::string& reference) {
    return withReferences({"lookup"}, reference, 1);
}

// Runs each case; false when one ended with another status than it should.
bool measure(const std::vector<Lookup>& lookups) {
    for (const Lookup& lookup : lookups) {
        std::vector<corvalin::bench::CommandRun> measured;
        for (int run = 0; run < lookup.runs; ++run) {
            measured.push_back(corvalin::bench::runWholeCommand(lookup.words));
            if (measured.back().status != lookup.status) {
                std::fprintf(stderr, "lookup_command_bench: corvalin %s ended with status %d\n",
                             lookup.what.c_str(), measured.back().status);
                return false;
            }
        }
        const corvalin::bench::RunsSummary summary = corvalin::bench::summarise(measured);
        std::printf("corvalin %s (KJV), %d runs: median %.1f ms (%.1f to %.1f), peak %.1f MB\n",
                    lookup.what.c_str(), lookup.runs, summary.medianMilliseconds, summary.fastestMilliseconds,
                    summary.slowestMilliseconds, summary.peakMegabytes);
        std::fflush(stdout);  // before the next command is forked
    }
    return true;
}

}  // namespace

int main() {
    try {
        const std::filesystem::path folder =
            std::filesystem::temp_directory_path() / ("corvalin-lookup-bench-" + std::to_string(getpid()));
        std::filesystem::create_directories(folder);
        // A path, so that no pack folder is looked for; add refuses, and leaves no pack behind.
        const std::string pack = (folder / "PSALMS.PAK").string();
        const bool measured = measure({
            {"lookup Ps 119", lookupOf("Ps 119"), 0},
            {"lookup Esth 8 (a verse in two parts)", lookupOf("Esth 8"), 0},
            {"lookup the whole Bible 50 times, Ge-;Ge-;...", lookupOf(repeated("Ge-;", 49) + "Ge-"), 1},
            {"lookup all 150 psalms", lookupOf("Ps 1-150"), 1},
            {"lookup 4105 letters", lookupOf(repeated("A", 4105)), 1},
            {"lookup 10,000 times Ps 119", withReferences({"lookup"}, "Ps 119", 10000), 0, 3},
            {"add 2,000 times Ps 119 to a new pack", withReferences({"add", pack}, "Ps 119", 2000), 1, 3},
        });
        std::filesystem::remove_all(folder);
        return measured ? 0 : 2;
    } catch (const std::exception& failure) {
        std::fprintf(stderr, "lookup_command_bench: %s\n", failure.what());
        return 2;
    }
}
