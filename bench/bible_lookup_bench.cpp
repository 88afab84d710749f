// Looking up Psalm 119 (176 verses) into cards through the SWORD plugin and the installed King
// James module, with the peak memory of the process.
//   cmake --build <build> --target run_bible_lookup_bench

#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include "bible/bible_library.h"

namespace corvalin {
namespace {

constexpr const char* kReference = "Ps 119";
constexpr std::size_t kCards = 35;  // of the King James text

double peakMegabytes() {
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

void lookUp(benchmark::State& state, BibleLibrary& library) {
    const Result<LookedUpCards> looked = library.cards(kReference, "KJV");
    if (!looked || looked->cards.size() != kCards) {
        state.SkipWithError(looked ? "not the cards of Psalm 119" : looked.failure().what());
        return;
    }
    benchmark::DoNotOptimize(looked->cards.data());
}

void report(benchmark::State& state, double peakBefore) {
    state.counters["peak_MB_before"] = peakBefore;
    state.counters["peak_MB"] = peakMegabytes();
}

// The modules read again for each look-up, as a command that runs once does. Its first run, once,
// also loads the plugin and SWORD, as the first look-up of a program does.
void lookUpInANewLibrary(benchmark::State& state) {
    const double peakBefore = peakMegabytes();
    for (auto _ : state) {
        BibleLibrary library(std::vector<std::filesystem::path>{CORVALIN_SWORD_PLUGIN});
        lookUp(state, library);
    }
    report(state, peakBefore);
}
BENCHMARK(lookUpInANewLibrary)->Name("firstLookUpOfTheProcess")->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(lookUpInANewLibrary)->Unit(benchmark::kMillisecond);

// The same library for every look-up, as a program that looks up one passage after another.
void lookUpAgain(benchmark::State& state) {
    const double peakBefore = peakMegabytes();
    BibleLibrary library(std::vector<std::filesystem::path>{CORVALIN_SWORD_PLUGIN});
    lookUp(state, library);
    for (auto _ : state) lookUp(state, library);
    report(state, peakBefore);
}
BENCHMARK(lookUpAgain)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace corvalin

BENCHMARK_MAIN();
