#include "terminal/ncurses_terminal.h"

#include <curses.h>
#include <fcntl.h>
#include <langinfo.h>
#include <linux/kd.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "base/failure.h"
#include "console/code_page_437.h"
#include "console/line_wrapping.h"
#include "terminal/glyphs.h"
#include "terminal/key_translation.h"

namespace corvalin {
namespace {

// State the signal handlers may touch: plain data only.
int signalPipe[2] = {-1, -1};
std::atomic<int> pendingSignal{0};
termios savedTermios;
bool haveSavedTermios = false;
char restoreSequence[256];
std::size_t restoreSequenceLength = 0;

void onEndSignal(int signalNumber) {
    pendingSignal.store(signalNumber);
    const char byte = 1;
    [[maybe_unused]] auto ignored = ::write(signalPipe[1], &byte, 1);
}

// A crash: give the terminal back with async-signal-safe calls only, then die of the signal.
void onCrashSignal(int signalNumber) {
    if (haveSavedTermios) ::tcsetattr(STDIN_FILENO, TCSANOW, &savedTermios);
    if (restoreSequenceLength > 0) {
        [[maybe_unused]] auto ignored = ::write(STDOUT_FILENO, restoreSequence, restoreSequenceLength);
    }
    std::signal(signalNumber, SIG_DFL);
    std::raise(signalNumber);
}

// The terminal's string for a capability, or nothing when it has none.
const char* capability(const char* name) {
    const char* value = tigetstr(name);
    // tigetstr marks a name that is no string capability with (char*)-1.
    if (value == reinterpret_cast<char*>(-1)) return nullptr;  // NOLINT(performance-no-int-to-ptr)
    return value;
}

void appendCapability(const char* name) {
    const char* value = capability(name);
    if (value == nullptr) return;
    const std::size_t length = std::strlen(value);
    if (restoreSequenceLength + length >= sizeof restoreSequence) return;
    std::copy_n(value, length, restoreSequence + restoreSequenceLength);
    restoreSequenceLength += length;
}

void installHandlers() {
    if (::pipe2(signalPipe, O_CLOEXEC | O_NONBLOCK) != 0) signalPipe[0] = signalPipe[1] = -1;
    struct sigaction action {};
    sigemptyset(&action.sa_mask);
    action.sa_handler = onEndSignal;
    // Every signal whose default would end the program without giving the terminal back.
    for (int s : {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGUSR1, SIGUSR2, SIGALRM, SIGVTALRM, SIGPROF, SIGXCPU}) {
        sigaction(s, &action, nullptr);
    }
    action.sa_handler = onCrashSignal;
    action.sa_flags = SA_RESETHAND | SA_NODEFER;
    for (int s : {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT}) sigaction(s, &action, nullptr);
}

// The PC's programmable interval timer, which the console's tone period is counted in.
constexpr long kTimerFrequencyHz = 1193180;

// CGA colour numbers to curses colour numbers (the red and blue bits are swapped).
constexpr std::array<short, 8> kCursesColour = {COLOR_BLACK, COLOR_BLUE,    COLOR_GREEN,  COLOR_CYAN,
                                                COLOR_RED,   COLOR_MAGENTA, COLOR_YELLOW, COLOR_WHITE};

}  // namespace

NcursesTerminal::NcursesTerminal() {
    if (::tcgetattr(STDIN_FILENO, &savedTermios) == 0) haveSavedTermios = true;
    const char* codeset = nl_langinfo(CODESET);
    utf8_ = codeset != nullptr && std::strcmp(codeset, "UTF-8") == 0;
    // Esc must arrive quickly, unless the user has chosen a delay.
    if (std::getenv("ESCDELAY") == nullptr) set_escdelay(25);

    // newterm, not initscr, so that a terminal it cannot use is a failure to report rather
    // than an exit inside the library.
    const char* type = std::getenv("TERM");
    const std::string named =
        type == nullptr || *type == '\0' ? std::string("TERM is not set") : "TERM=" + std::string(type);
    screen_ = newterm(nullptr, stdout, stdin);
    if (screen_ == nullptr) {
        throw Failure::saying(FailureKind::Unusable, "the terminal type is not known here (" + named + ")");
    }
    if (capability("cup") == nullptr) {
        endwin();
        delscreen(screen_);
        throw Failure::saying(
            FailureKind::Unusable,
            "this terminal (" + named + ") cannot move the cursor, which the full-screen program needs");
    }
    active_ = true;
    cbreak();
    noecho();
    nonl();
    intrflush(stdscr, FALSE);
    keypad(stdscr, TRUE);
    nodelay(stdscr, TRUE);
    meta(stdscr, TRUE);
    curs_set(0);
    leaveok(stdscr, TRUE);
    // Ctrl-Q is the exit key's alias, so flow control must not swallow it.
    termios modes;
    if (::tcgetattr(STDIN_FILENO, &modes) == 0) {
        modes.c_iflag &= ~static_cast<tcflag_t>(IXON | IXOFF);
        ::tcsetattr(STDIN_FILENO, TCSANOW, &modes);
        def_prog_mode();
    }
    if (has_colors()) {
        start_color();
        colourCount_ = COLORS;
    }
    const char* term = std::getenv("TERM");
    linuxConsole_ = term != nullptr && std::strncmp(term, "linux", 5) == 0;

    restoreSequenceLength = 0;
    for (const char* capability : {"sgr0", "cnorm", "rmkx", "rmcup"}) appendCapability(capability);
    installHandlers();
}

NcursesTerminal::~NcursesTerminal() { shutDown(); }

void NcursesTerminal::shutDown(const Screen* keep) {
    if (!active_) return;
    active_ = false;
    tone(0, 0);
    curs_set(1);
    endwin();
    if (keep == nullptr) return;
    int first = 0;
    int last = 0;
    for (int row = 1; row <= Screen::lastScrollingRow; ++row) {
        if (keep->rowText(row).find_first_not_of(' ') == std::string_view::npos) continue;
        if (first == 0) first = row;
        last = row;
    }
    for (int row = first; row != 0 && row <= last; ++row) {
        std::string_view text = keep->rowText(row);
        text = text.substr(0, text.find_last_not_of(' ') + 1);
        std::string line = utf8_ ? cp437ToUtf8(text) : std::string(text);
        std::fprintf(stdout, "%s\n", line.c_str());
    }
    std::fflush(stdout);
}

bool NcursesTerminal::tooSmall() const { return LINES < minimumRows || COLS < minimumColumns; }

void NcursesTerminal::drawNotice() {
    attrset(A_NORMAL);
    erase();
    const std::string sentences[] = {
        "corvalin needs a terminal of at least 80 columns by 24 rows.",
        "This one is " + std::to_string(COLS) + " by " + std::to_string(LINES) + ".",
        "Please enlarge the window; the program goes on where it was.",
    };
    // Wrapped to the width there is, however narrow, so that every word can be read.
    std::vector<std::string> lines;
    for (const std::string& sentence : sentences) {
        for (std::string& line : wrapForScreen(sentence, static_cast<std::size_t>(std::max(COLS, 1)))) {
            lines.push_back(std::move(line));
        }
    }
    int row = std::max(0, (LINES - static_cast<int>(lines.size())) / 2);
    for (const std::string& line : lines) {
        if (row >= LINES) break;
        mvaddnstr(row++, 0, line.c_str(), COLS);
    }
    shownValid_ = false;
}

int NcursesTerminal::colourPair(int foreground, int background) {
    if (colourCount_ == 0) return 0;
    auto key = std::pair{foreground, background};
    if (auto found = pairs_.find(key); found != pairs_.end()) return found->second;
    const int number = static_cast<int>(pairs_.size()) + 1;
    if (number >= COLOR_PAIRS) return 0;
    init_pair(static_cast<short>(number), static_cast<short>(foreground), static_cast<short>(background));
    pairs_.emplace(key, number);
    return number;
}

void NcursesTerminal::drawCell(int row, int column, const Cell& cell) {
    int foreground = kCursesColour[cell.foreground & 7];
    attr_t attributes = A_NORMAL;
    if (cell.foreground & 8) {
        if (colourCount_ >= 16) {
            foreground += 8;
        } else {
            attributes |= A_BOLD;  // eight-colour terminals show bright colours as bold
        }
    }
    const int pair = colourPair(foreground, kCursesColour[cell.background & 7]);
    if (utf8_) {
        wchar_t text[2] = {static_cast<wchar_t>(cp437ToUnicode(cell.character)), L'\0'};
        cchar_t glyph;
        setcchar(&glyph, text, attributes, static_cast<short>(pair), nullptr);
        mvadd_wch(row - 1, column - 1, &glyph);
        return;
    }
    const NarrowGlyph narrow = narrowGlyphFor(cell.character);
    chtype glyph = static_cast<unsigned char>(narrow.value);
    if (narrow.kind == NarrowGlyph::Kind::LineDrawing) glyph = NCURSES_ACS(narrow.value);
    mvaddch(row - 1, column - 1, glyph | attributes | COLOR_PAIR(pair));
}

void NcursesTerminal::show(const Screen& screen) {
    if (!active_) return;
    if (tooSmall()) {
        drawNotice();
    } else {
        if (!shownValid_) clear();
        for (int row = 1; row <= Screen::rows && row <= LINES; ++row) {
            for (int column = 1; column <= Screen::columns; ++column) {
                const Cell& cell = screen.cell(row, column);
                if (shownValid_ && cell == shown_.cell(row, column)) continue;
                drawCell(row, column, cell);
            }
        }
        if (screen.cursorVisible()) {
            leaveok(stdscr, FALSE);
            curs_set(1);
            move(std::min(screen.cursorRow(), LINES) - 1, screen.cursorColumn() - 1);
        } else {
            curs_set(0);
            leaveok(stdscr, TRUE);
        }
        shownValid_ = true;
    }
    shown_ = screen;
    haveScreen_ = true;
    refresh();
}

std::optional<Key> NcursesTerminal::takeBufferedKey() {
    for (;;) {
        wint_t value = 0;
        const int kind = wget_wch(stdscr, &value);
        if (kind == ERR) return std::nullopt;
        if (kind == KEY_CODE_YES && value == KEY_RESIZE) {
            shownValid_ = false;
            if (haveScreen_) show(shown_);
            continue;
        }
        std::optional<Key> key = kind == KEY_CODE_YES ? translateKeyCode(static_cast<int>(value))
                                                      : translateCharacter(static_cast<char32_t>(value));
        if (!key) continue;
        // While the notice hides the screen, keys could choose blindly; only the exit key counts.
        if (tooSmall() && *key != keys::f1) continue;
        return key;
    }
}

std::optional<Key> NcursesTerminal::waitForKey(std::optional<std::chrono::milliseconds> timeout) {
    using Clock = std::chrono::steady_clock;
    const auto started = Clock::now();
    for (;;) {
        if (int s = pendingSignal.exchange(0); s != 0) throw TerminationRequested{s};
        if (auto key = takeBufferedKey()) return key;
        int wait = -1;
        if (timeout) {
            // Input that was no key (a resize, half an escape sequence) leaves what is left of the
            // time. A clock that stands still leaves all of it, and the wait still ends: poll's own
            // timeout says when the time ran out, not the clock.
            const auto waited = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - started);
            wait = static_cast<int>(std::max(*timeout - waited, std::chrono::milliseconds(0)).count());
        }
        pollfd fds[2] = {{STDIN_FILENO, POLLIN, 0}, {signalPipe[0], POLLIN, 0}};
        const int ready = ::poll(fds, signalPipe[0] >= 0 ? 2 : 1, wait);
        if (ready == 0) return std::nullopt;
        if (ready < 0 && errno != EINTR) throw TerminationRequested{SIGHUP};
        if (fds[1].revents & POLLIN) {
            char drain[16];
            while (::read(signalPipe[0], drain, sizeof drain) > 0) {
            }
        }
        // The terminal went away: there is nobody left to answer.
        if (fds[0].revents & (POLLHUP | POLLERR | POLLNVAL)) throw TerminationRequested{SIGHUP};
    }
}

void NcursesTerminal::bell() {
    if (active_) beep();
}

void NcursesTerminal::tone(int hertz, double ticks) {
    if (linuxConsole_) {
        // The console plays real tones; elsewhere a tone is at most a bell.
        if (ticks <= 0 || hertz <= 0) {
            ::ioctl(STDIN_FILENO, KIOCSOUND, 0);
            return;
        }
        const long milliseconds = static_cast<long>(ticks * 1000.0 / clockTicksPerSecond);
        const long period = kTimerFrequencyHz / hertz;
        if (::ioctl(STDIN_FILENO, KDMKTONE, (milliseconds << 16) | (period & 0xFFFF)) == 0) return;
    }
    // A click on every key would be noise on a terminal emulator: only tones of a tick or more ring.
    if (ticks >= 1.0) bell();
}

}  // namespace corvalin
