// corvalin: the command line, the real terminal, and the run of the interactive program.

#include <unistd.h>

#include <array>
#include <clocale>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <exception>
#include <filesystem>
#include <functional>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "commands/command.h"
#include "commands/commands.h"
#include "console/code_page_437.h"
#include "console/text_console.h"
#include "packs/failure.h"
#include "packs/pack_folder.h"
#include "progress/local_time.h"
#include "progress/progress_place.h"
#include "shell/requested_drill.h"
#include "shell/run_program.h"
#include "terminal/ncurses_terminal.h"
#include "ui/printer.h"
#include "ui/program.h"

namespace {

constexpr const char* kUsage =
    "Usage: corvalin [--packs DIR]\n"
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
    "  ESCDELAY=MS            how long to wait after Esc for the rest of a key (25)\n"
    "\n"
    "  CORVALIN_PROGRESS=PATH where every grade is kept, or \"off\" to keep none\n"
    "                         (~/.local/share/corvalin/progress.sqlite3)\n"
    "\n"
    "Commands (corvalin COMMAND --help tells more):\n"
    "  drill   start the full-screen program at the drill of a pack\n";

unsigned secondsOfDay() {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    return static_cast<unsigned>(local.tm_sec % 60);
}

corvalin::ProgressKeeper progressOfThisRun() {
    const auto database = corvalin::progressDatabaseOfThisRun();
    return database ? corvalin::ProgressKeeper(*database) : corvalin::ProgressKeeper();
}

// The full-screen program in the real terminal, from `run`'s first screen to its end.
int runInteractive(const std::optional<std::string>& packFolderOption, corvalin::ProgressKeeper progress,
                   const std::function<void(corvalin::Program&)>& run) {
    if (!isatty(STDIN_FILENO) || !isatty(STDOUT_FILENO)) {
        std::fputs("corvalin: needs a terminal to run in (see corvalin --help)\n", stderr);
        return 1;
    }
    // A printer that goes away is a failed write to report, not an end.
    std::signal(SIGPIPE, SIG_IGN);
    // The printer's path is taken as it was meant, from the folder the program was started in.
    std::unique_ptr<corvalin::Printer> printer = corvalin::makeConfiguredPrinter();
    const corvalin::PackFolderFound folder =
        corvalin::findPackFolder(corvalin::packFolderSettingsOfThisRun(packFolderOption));
    std::error_code moved;
    std::filesystem::current_path(folder.folder, moved);
    if (folder.problem || moved) {
        std::fprintf(stderr, "corvalin: %s\n",
                     folder.problem
                         ? folder.problem->c_str()
                         : ("cannot work in " + folder.folder.string() + ": " + moved.message()).c_str());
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
    program.printer = std::move(printer);
    program.progress = std::move(progress);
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
        run(program);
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

constexpr std::array<corvalin::KnownOption, 3> kDrillOptions = {{{"--due"}, {"--verse-first"}, {"--type"}}};

int runDrillCommand(const corvalin::CommandArguments& arguments, corvalin::CommandStreams& streams) {
    if (arguments.operands.size() != 1) throw corvalin::UsageError("give exactly one pack");
    const corvalin::DrillRequest request{arguments.operands.front(),
                                         arguments.has("--verse-first")
                                             ? corvalin::DrillDirection::VerseToReference
                                             : corvalin::DrillDirection::ReferenceToVerse,
                                         arguments.has("--due"), arguments.has("--type")};
    corvalin::ProgressKeeper progress = progressOfThisRun();
    corvalin::DrillPack pack;
    try {
        pack = corvalin::loadDrillPack(request, progress);
    } catch (const corvalin::Failure& failure) {
        throw corvalin::CommandError(request.pack + ": " + failure.cause());
    }
    if (pack.packCards == 0) throw corvalin::CommandError(request.pack + ": holds no cards");
    if (pack.store.cardCount == 0) {
        streams.out << "No card of " << request.pack << " is due now";
        if (pack.nextDue) streams.out << "; the next is due " << corvalin::localTimeText(*pack.nextDue);
        streams.out << ".\n";
        return 0;
    }
    return runInteractive(std::nullopt, std::move(progress), [&](corvalin::Program& program) {
        program.packFile = std::move(pack.file);
        program.store = std::move(pack.store);
        program.packName = corvalin::displayName(request.pack);
        corvalin::runRequestedDrill(program, request);
    });
}

// Runs where the commands run, but starts the full-screen program, which they know nothing of.
constexpr corvalin::Command kDrillCommand{
    "drill",
    "PACK [--due] [--verse-first]",
    "start the full-screen program at the drill of PACK",
    "Starts the full-screen program straight at the drill of PACK, reference to verse,\n"
    "without the title and the menus; after the drill, the main menu as after any drill.\n"
    "Every grade is kept in the progress log (see corvalin stats).\n"
    "\n"
    "  --due          ask only the cards due now and those never reviewed; with none,\n"
    "                 say when the next falls due and end\n"
    "  --verse-first  verse to reference\n"
    "  --type         type the answer, and see it checked: reference to verse, the\n"
    "                 first letter of each word, each key showing the next word in its\n"
    "                 place, wrong in red (? shows a word, Esc gives up the rest); verse\n"
    "                 to reference, the reference on one line. Enter takes the grade\n"
    "                 proposed: 1 without a slip, else 2\n",
    kDrillOptions,
    runDrillCommand};

}  // namespace

int main(int argc, char** argv) {
    std::setlocale(LC_ALL, "");
    // Failed writes must come back as errors the program can report, not as signals.
    std::signal(SIGXFSZ, SIG_IGN);
    // A command whose output goes into a pipe that closes simply ends, as other tools do.
    const corvalin::Command* command = argc > 1 ? corvalin::findCommand(argv[1]) : nullptr;
    if (argc > 1 && argv[1] == kDrillCommand.name) command = &kDrillCommand;
    if (command != nullptr) {
        const std::vector<std::string> words(argv + 2, argv + argc);
        corvalin::CommandStreams streams{std::cout, std::cerr};
        return corvalin::runCommand(*command, words, streams);
    }

    static constexpr std::array<corvalin::KnownOption, 2> kOptions = {{{"--packs", true}, {"--version"}}};
    corvalin::CommandArguments arguments;
    try {
        arguments =
            corvalin::parseCommandArguments(std::vector<std::string>(argv + 1, argv + argc), kOptions);
        if (!arguments.operands.empty()) {
            throw corvalin::UsageError("unexpected word '" + arguments.operands.front() + "'");
        }
    } catch (const corvalin::UsageError& error) {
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
    return runInteractive(packs == arguments.options.end() ? std::nullopt : std::optional(packs->second),
                          progressOfThisRun(), corvalin::runProgram);
}
