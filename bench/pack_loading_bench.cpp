// Loading a full pack of 120 cards, from opening the file to the last card number drawn, on a
// scripted terminal (the drawing is the screen model and its copy to the terminal).
//   cmake --build <build> --target corvalin_pack_loading_bench && <build>/bench/corvalin_pack_loading_bench

#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <array>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>

#include "packs/pak_file.h"
#include "packs/scripture_card.h"
#include "support/scripted_terminal.h"
#include "ui/choose_pack.h"

namespace corvalin {
namespace {

namespace fs = std::filesystem;

// A full pack in a folder of its own, removed afterwards.
class FullPack {
public:
    FullPack() {
        std::string pattern = (fs::temp_directory_path() / "corvalin-bench-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
        folder_ = pattern;
        std::ofstream out(path(), std::ios::binary);
        for (int n = 1; n <= ScriptureCard::maxCards; ++n) {
            std::array<std::string, ScriptureCard::lineCount> lines;
            lines.fill("For God so loved the world, that he gave his only begotten Son " + std::to_string(n));
            out << ScriptureCard::fromTexts("John 3:16 " + std::to_string(n), lines).toRecord();
        }
    }
    ~FullPack() {
        std::error_code ignored;
        fs::remove_all(folder_, ignored);
    }
    std::string path() const { return (folder_ / "FULL.PAK").string(); }

private:
    fs::path folder_;
};

void loadFullPack(benchmark::State& state) {
    const FullPack pack;
    testing::ScriptedTerminal terminal;
    TextConsole console(terminal);
    LoadedPack loaded;
    for (auto _ : state) {
        loaded.file = PakFile::openForReading(pack.path());
        loadPack(console, loaded);
        benchmark::DoNotOptimize(loaded.cards.cardCount);
    }
    if (loaded.cards.cardCount != ScriptureCard::maxCards ||
        testing::textAt(terminal.shown(), 14, 39, 5) != " 120 ") {
        state.SkipWithError("the pack was not loaded whole");
    }
}
BENCHMARK(loadFullPack)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace corvalin

BENCHMARK_MAIN();
