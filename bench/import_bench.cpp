// Measures `corvalin import` of very large texts as a whole command: its peak resident memory
// and its time. A text that size is no pack, but reading it must neither grow without bound nor
// take long: the import stops as soon as the outcome is settled, and reads the rest a line at
// a time.

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <stdexcept>
#include <string>

namespace {

namespace fs = std::filesystem;

constexpr std::size_t kTextBytes = 250u * 1024 * 1024;

struct Result {
    double seconds;
    double peakMegabytes;
    int status;
};

Result runImport(const fs::path& text, const fs::path& pack) {
    const auto started = std::chrono::steady_clock::now();
    const pid_t child = fork();
    if (child < 0) throw std::runtime_error("fork failed");
    if (child == 0) {
        freopen("/dev/null", "w", stderr);
        execl(CORVALIN_BINARY, CORVALIN_BINARY, "import", text.c_str(), pack.c_str(),
              static_cast<char*>(nullptr));
        _exit(127);
    }
    int status = 0;
    rusage usage{};
    if (wait4(child, &status, 0, &usage) != child) throw std::runtime_error("wait4 failed");
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    return {seconds, static_cast<double>(usage.ru_maxrss) / 1024.0,
            WIFEXITED(status) ? WEXITSTATUS(status) : -1};
}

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
            const Result result = runImport(path, folder / "OUT.PAK");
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
