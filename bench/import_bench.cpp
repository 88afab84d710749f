// Measures `corvalin import` of very large texts as a whole command: its peak resident memory
// and its time. A text that size is no pack, but reading it must neither grow without bound nor
// take long: the import stops as soon as the outcome is settled, and reads the rest a line at
// a time.

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <stdexcept>
#include <string>

#include "whole_command.h"

namespace {

namespace fs = std::filesystem;

constexpr std::size_t kTextBytes = 250u * 1024 * 1024;

// Writes `unit` again and again until the file holds kTextBytes.
void writeText(const fs::path& path, const std::string& unit) {
    std::ofstream out(path, std::ios::binary);
    for (std::size_t written = 0; written < kTextBytes; written += unit.size()) out << unit;
    if (!out) throw std::runtime_error("cannot write " + path.string());
}

}  // namespace

int main() {
    try {
        const fs::path folder =
            fs::temp_directory_path() / ("corvalin-import-bench-" + std::to_string(getpid()));
        fs::create_directories(folder);
        const struct {
            const char* shape;
            std::string unit;
        } texts[] = {
            {"many cards", "John 3:16\nFor God so loved the world, that he gave his only begotten Son,\n\n"},
            {"one card of endless lines",
             "For God so loved the world, that he gave his only begotten Son,\n"},
            {"one line without an end", std::string(65536, 'w') + " "},
        };
        std::printf("corvalin import of a %zu MB text\n", kTextBytes / (1024 * 1024));
        std::printf("%-28s %-12s %-18s %s\n", "text", "time", "peak memory", "goal under 50 MB");
        bool allMet = true;
        for (const auto& text : texts) {
            const fs::path path = folder / "text.txt";
            writeText(path, text.unit);
            const corvalin::bench::CommandRun result =
                corvalin::bench::runWholeCommand({"import", path.string(), (folder / "OUT.PAK").string()});
            const bool met = result.peakMegabytes < 50.0 && result.status == 1;
            allMet = allMet && met;
            std::printf("%-28s %-12s %-18s %s\n", text.shape,
                        (std::to_string(result.seconds).substr(0, 5) + " s").c_str(),
                        (std::to_string(result.peakMegabytes).substr(0, 5) + " MB").c_str(),
                        met ? "met" : "MISSED");
            std::fflush(stdout);
        }
        fs::remove_all(folder);
        return allMet ? 0 : 1;
    } catch (const std::exception& failure) {
        std::fprintf(stderr, "import_bench: %s\n", failure.what());
        return 2;
    }
}
