// corvalin: the command line, the real terminal, and the run of the interactive program.

#include <unistd.h>

#include <array>
#include <clocale>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <iostream>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "console/text_console.h"
#include "packs/pack_folder.h"
#include "run/command.h"
#include "run/settings_from_environment.h"
#include "shell/command_table.h"
#include "shell/program.h"
#include "shell/run_program.h"
#include "terminal/ncurses_terminal.h"

namespace {

constexpr const char* kUsage =
    "Usage: corvalin [--packs DIR] [--sync DIR]\n"
    "       corvalin --help | --version\n"
    "       corvalin COMMAND ARGUMENTS...\n"
    "\n"
    "corvalin helps you memorise Bible verses. It works on memory packs (*.PAK files of\n"
    "Scripture Cards): it drills the cards of a pack in random order in either\n"
    "direction, keeps a running score, retests the missed cards, prints a pack, and\n"
    "edits packs card by card.\n"
    "\n"
    "Run it in a terminal of at least 80 columns by 24 rows. It works in its pack\n"
    "folder: DIR of --packs or CORVALIN_PACKS; else the current folder when it holds a\n"
    "*.PAK file; else your own, ~/.local/share/corvalin/packs ($XDG_DATA_HOME), made\n"
    "on first use with copies of the sample packs. A pack name is found without\n"
    "regard to case (john.pak opens JOHN.PAK).\n"
    "\n"
    "Keys:\n"
    "  F1 or Ctrl-Q   end the program from any screen after the title screen\n"
    "                 (Ctrl-Q is for terminals that keep F1 for themselves)\n"
    "  1 to 6         choose from the main menu\n"
    "  Esc            ends a drill or a retest early at its grading prompt, cancels\n"
    "                 a correction in the editor, and leaves card entry at a new\n"
    "                 card's reference\n"
    "  Tab            in a new card's empty first verse line, fills the verse lines\n"
    "                 from an installed Bible for the reference typed above\n"
    "\n"
    "Settings (environment):\n"
    "  CORVALIN_PACKS=DIR     the pack folder, as --packs DIR\n"
    "  CORVALIN_BIBLE=MODULE  the Bible that verses are looked up in (corvalin bibles)\n"
    "  CORVALIN_PRINTER=PATH  print to this device or file (appended) instead of\n"
    "                         the default printer of the printing system (CUPS,\n"
    "                         chosen as for lp: LPDEST, PRINTER, lpoptions)\n"
    "  PAPERSIZE=a4|letter    the paper of corvalin cards, when the printer names none\n"
    "                         (else the locale's: LC_PAPER)\n"
    "  ESCDELAY=MS            how long to wait after Esc for the rest of a key (25)\n"
    "\n"
    "  CORVALIN_PROGRESS=PATH where every grade is kept, or \"off\" to keep none\n"
    "                         (~/.local/share/corvalin/progress.sqlite3)\n"
    "  CORVALIN_SYNC=DIR      a folder your file-sync engine (Syncthing) keeps the same\n"
    "                         on all your machines, as --sync DIR: each keeps a journal\n"
    "                         of its grades there and takes in those of the others\n"
    "  CORVALIN_DEVICE=NAME   this machine's name there (else the host name and a few\n"
    "                         random letters, kept in the progress log)\n"
    "\n"
    "Commands (corvalin COMMAND --help tells more):\n";

// The environment of this process, which only main.cpp reads.
std::optional<std::string> environmentVariable(std::string_view name) {
    const char* value = std::getenv(std::string(name).c_str());
    return value == nullptr ? std::nullopt : std::optional<std::string>(value);
}

// The full-screen program in the real terminal, in the pack folder of the settings, from the
// first screen of `program` to its end.
int runFullScreen(const corvalin::RunSettings& settings, const corvalin::FullScreenProgram& program) {
    if (!isatty(STDIN_FILENO) || !isatty(STDOUT_FILENO)) {
        std::fputs("corvalin: needs a terminal to run in (see corvalin --help)\n", stderr);
        return 1;
    }
    // A printer that goes away is a failed write to report, not an end.
    std::signal(SIGPIPE, SIG_IGN);
    if (const auto& folder = settings.packs.found(); !folder) {
        std::fprintf(stderr, "corvalin: %s\n", folder.failure().what());
        return 1;
    }
    std::optional<corvalin::NcursesTerminal> terminalHolder;
    try {
        terminalHolder.emplace();
    } catch (const corvalin::Failure& unusable) {
        std::fprintf(stderr, "corvalin: %s; run it in a terminal such as xterm (see corvalin --help)\n",
                     unusable.what());
        return 1;
    }
    corvalin::NcursesTerminal& terminal = *terminalHolder;
    corvalin::TextConsole console(terminal);
    // What no screen recovers from: the report on the screen, then once more on stderr.
    const auto endWithReport = [&](const std::string& kind, const std::string& where) {
        try {
            corvalin::showFatalReport(console, kind, where);
        } catch (const corvalin::TerminationRequested&) {
        }
        terminal.shutDown();
        std::fprintf(stderr, "corvalin: %s while %s\n", kind.c_str(), where.c_str());
        return 1;
    };
    try {
        const int status = program(console, settings);
        terminal.shutDown(&console.screen());
        return status;
    } catch (const corvalin::TerminationRequested& request) {
        terminal.shutDown();
        return 128 + request.signalNumber;
    } catch (const corvalin::Failure& failure) {
        return endWithReport(std::string(corvalin::failureKindName(failure.kind())) + " (code " +
                                 std::to_string(static_cast<int>(failure.kind())) + ")",
                             failure.where());
    } catch (const std::exception& error) {
        return endWithReport("internal error", error.what());
    }
}

// The settings of this run, or the reason they cannot be read, said on stderr.
std::optional<corvalin::RunSettings> settingsOfThisRun(const std::optional<std::string>& packsOption) {
    std::error_code error;
    const std::filesystem::path startFolder = std::filesystem::current_path(error);
    corvalin::Result<corvalin::RunSettings> settings =
        corvalin::settingsFrom(environmentVariable, startFolder, packsOption);
    if (!settings) {
        std::fprintf(stderr, "corvalin: %s\n", settings.failure().what());
        return std::nullopt;
    }
    return std::move(*settings);
}

}  // namespace

int main(int argc, char** argv) {
    std::setlocale(LC_ALL, "");
    // Failed writes must come back as errors the program can report, not as signals.
    std::signal(SIGXFSZ, SIG_IGN);
    if (const corvalin::Command* command = argc > 1 ? corvalin::findCommand(argv[1]) : nullptr) {
        const std::optional<corvalin::RunSettings> settings = settingsOfThisRun(std::nullopt);
        if (!settings) return 1;
        const std::vector<std::string> words(argv + 2, argv + argc);
        corvalin::CommandContext context{
            {std::cout, std::cerr, isatty(STDERR_FILENO) == 1},
            *settings,
            [&](const corvalin::FullScreenProgram& program) { return runFullScreen(*settings, program); }};
        return corvalin::runCommand(*command, words, context);
    }

    static constexpr std::array<corvalin::KnownOption, 3> kOptions = {
        {{"--packs", true}, {"--version"}, corvalin::kSyncOption}};
    corvalin::CommandArguments arguments;
    try {
        arguments =
            corvalin::parseCommandArguments(std::vector<std::string>(argv + 1, argv + argc), kOptions);
        if (!arguments.operands.empty()) {
            throw corvalin::usageFailure("unexpected word '" + arguments.operands.front() + "'");
        }
    } catch (const corvalin::Failure& error) {
        std::cerr << "corvalin: " << error.what() << "\nTry 'corvalin --help'.\n";
        return 2;
    }
    if (arguments.help) {
        std::cout << kUsage << corvalin::commandOverview();
        return corvalin::finishOutput(std::cout, std::cerr, 0);
    }
    if (arguments.has("--version")) {
        std::cout << "corvalin " << CORVALIN_VERSION << '\n';
        return corvalin::finishOutput(std::cout, std::cerr, 0);
    }
    const auto packs = arguments.options.find("--packs");
    const std::optional<corvalin::RunSettings> settings =
        settingsOfThisRun(packs == arguments.options.end() ? std::nullopt : std::optional(packs->second));
    if (!settings) return 1;
    return runFullScreen(corvalin::withSyncOption(*settings, arguments),
                         [](corvalin::TextConsole& console, const corvalin::RunSettings& inFolder) {
                             corvalin::Program program = corvalin::programOf(console, inFolder);
                             return corvalin::runProgram(program);
                         });
}
