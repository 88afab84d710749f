// corvalin: the command line, the real terminal, and the run of the interactive program.

#include <unistd.h>

#include <clocale>
#include <csignal>
#include <cstdio>
#include <ctime>
#include <exception>
#include <iostream>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "commands/commands.h"
#include "console/text_console.h"
#include "packs/failure.h"
#include "shell/run_program.h"
#include "terminal/ncurses_terminal.h"
#include "ui/printer.h"
#include "ui/program.h"

namespace {

constexpr const char* kUsage =
    "Usage: corvalin [--help | --version]\n"
    "       corvalin COMMAND ARGUMENTS...\n"
    "\n"
    "corvalin helps you memorise Bible verses. It works on memory packs (*.PAK files of\n"
    "Scripture Cards) in the current folder: it drills the cards of a pack in random\n"
    "order in either direction, keeps a running score, retests the missed cards,\n"
    "prints a pack, and edits packs card by card.\n"
    "\n"
    "Run it without arguments in a terminal of at least 80 columns by 24 rows.\n"
    "\n"
    "Keys:\n"
    "  F1 or Ctrl-Q   end the program from any screen after the title screen\n"
    "                 (Ctrl-Q is for terminals that keep F1 for themselves)\n"
    "  1 to 6         choose from the main menu\n"
    "\n"
    "Settings (environment):\n"
    "  CORVALIN_PRINTER=PATH  print to this device or file (appended) instead of\n"
    "                         the default printer of the printing system (CUPS,\n"
    "                         chosen as for lp: LPDEST, PRINTER, lpoptions)\n"
    "  ESCDELAY=MS            how long to wait after Esc for the rest of a key (25)\n"
    "\n"
    "Commands (corvalin COMMAND --help tells more):\n";

unsigned secondsOfDay() {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    return static_cast<unsigned>(local.tm_sec % 60);
}

int runInteractive() {
    if (!isatty(STDIN_FILENO) || !isatty(STDOUT_FILENO)) {
        std::fputs("corvalin: needs a terminal to run in (see corvalin --help)\n", stderr);
        return 1;
    }
    std::optional<corvalin::NcursesTerminal> terminalHolder;
    try {
        terminalHolder.emplace();
    } catch (const corvalin::TerminalUnusable& unusable) {
        std::fprintf(stderr, "corvalin: %s; run it in a terminal such as xterm (see corvalin --help)\n",
                     unusable.reason.c_str());
        return 1;
    }
    corvalin::NcursesTerminal& terminal = *terminalHolder;
    corvalin::TextConsole console(terminal);
    corvalin::Program program(console);
    program.secondsOfDay = secondsOfDay;
    program.printer = corvalin::makeConfiguredPrinter();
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
        corvalin::runProgram(program);
        terminal.shutDown(&console.screen());
        return 0;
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

}  // namespace

int main(int argc, char** argv) {
    std::setlocale(LC_ALL, "");
    // Failed writes must come back as errors the program can report, not as signals.
    std::signal(SIGXFSZ, SIG_IGN);
    // A command whose output goes into a pipe that closes simply ends, as other tools do.
    if (const corvalin::Command* command = argc > 1 ? corvalin::findCommand(argv[1]) : nullptr) {
        const std::vector<std::string> words(argv + 2, argv + argc);
        corvalin::CommandStreams streams{std::cout, std::cerr};
        return corvalin::runCommand(*command, words, streams);
    }
    std::signal(SIGPIPE, SIG_IGN);

    if (argc == 1) return runInteractive();
    const std::string_view argument = argv[1];
    if (argc == 2 && (argument == "--help" || argument == "-h")) {
        std::cout << kUsage << corvalin::commandOverview();
        return corvalin::finishOutput(std::cout, std::cerr, 0);
    }
    if (argc == 2 && argument == "--version") {
        std::cout << "corvalin " << CORVALIN_VERSION << '\n';
        return corvalin::finishOutput(std::cout, std::cerr, 0);
    }
    std::fprintf(stderr, "corvalin: unknown argument '%s'\nTry 'corvalin --help'.\n", argv[1]);
    return 2;
}
