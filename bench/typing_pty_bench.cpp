// The typed drill's work for one key as the whole program does it in a pseudo-terminal,
// ncurses' output included: the CPU time of a drill of a verse of six lines of 70 characters
// typed word by word, less that of the same drill given up at once, per word (goal: under
// 0.1 ms a key). Every key is a wrong letter, which shows the next word as a right one does.

#include <stdlib.h>
#include <sys/resource.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "full_verse.h"
#include "pty_session.h"

namespace corvalin {
namespace {

constexpr std::string_view kGradePrompt = " Select 1, 2, or 3 ";

double cpuMilliseconds(const ExitStatus& status) {
    const auto ms = [](const timeval& t) { return static_cast<double>(t.tv_sec) * 1e3 + t.tv_usec / 1e3; };
    return ms(status.usage.ru_utime) + ms(status.usage.ru_stime);
}

struct Drill {
    double cpuMilliseconds = 0;
    int keys = 0;
};

Drill typedDrill(const std::filesystem::path& folder, bool wordByWord) {
    PtyOptions options;
    options.command = {CORVALIN_BINARY, "drill", "BENCH.PAK", "--type"};
    options.workingDirectory = folder;
    options.extraEnvironment = {{"CORVALIN_PACKS", folder.string()}, {"CORVALIN_PROGRESS", "off"}};
    PtySession session(options);
    session.waitForText(21, 21, " SAY VERSE AND REFERENCE OUTLOUD, THEN ");
    session.waitForQuiet(std::chrono::milliseconds(20));
    Drill drill;
    if (wordByWord) {
        while (!session.find(kGradePrompt)) {
            const std::size_t before = session.bytesReceived();
            session.type("x");
            ++drill.keys;
            session.waitFor([&] { return session.bytesReceived() > before; });
            session.waitForQuiet(std::chrono::milliseconds(2));
        }
    } else {
        session.press(Key::Escape);
    }
    session.waitForText(23, 31, kGradePrompt);
    session.press(Key::F1);
    const std::optional<ExitStatus> status = session.waitForExit();
    drill.cpuMilliseconds = status ? corvalin::cpuMilliseconds(*status) : 0;
    return drill;
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

int run() {
    std::string folder = (std::filesystem::temp_directory_path() / "corvalin-typing-bench-XXXXXX").string();
    if (::mkdtemp(folder.data()) == nullptr) return 1;
    {
        std::ofstream pack(std::filesystem::path(folder) / "BENCH.PAK", std::ios::binary);
        pack << "Psalm 119:1    ";
        for (const std::string& line : bench::fullVerse()) pack << '\\' << line;
    }
    constexpr int runs = 21;
    std::vector<double> typed;
    std::vector<double> givenUp;
    int keys = 0;
    for (int run = 0; run < runs; ++run) {
        const Drill drill = typedDrill(folder, true);
        keys = drill.keys;
        typed.push_back(drill.cpuMilliseconds);
        givenUp.push_back(typedDrill(folder, false).cpuMilliseconds);
    }
    std::filesystem::remove_all(folder);
    const double perKey = (median(typed) - median(givenUp)) / keys;
    const bool met = perKey < 0.1;
    std::printf("corvalin drill --type in a pty, %d words, %d runs: CPU %.1f ms typed, %.1f ms given up\n",
                keys, runs, median(typed), median(givenUp));
    std::printf("per key, ncurses included: %.4f ms, goal under 0.1 ms: %s\n", perKey,
                met ? "met" : "MISSED");
    return met ? 0 : 1;
}

}  // namespace
}  // namespace corvalin

int main() { return corvalin::run(); }
