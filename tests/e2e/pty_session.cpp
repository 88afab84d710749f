#include "pty_session.h"

#include <fcntl.h>
#include <grp.h>
#include <poll.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vterm.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <stdexcept>
#include <system_error>
#include <thread>

namespace corvalin {
namespace {

using std::chrono::milliseconds;

[[noreturn]] void throwErrno(const char* what) {
    throw std::system_error(errno, std::generic_category(), what);
}

bool isUtf8Locale(std::string_view locale) {
    std::string lower(locale);
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return std::tolower(c); });
    return lower.find("utf-8") != std::string::npos || lower.find("utf8") != std::string::npos;
}

// The child gets a small, known environment: nothing of the caller's terminal
// (COLUMNS, LINES, ESCDELAY, TERMINFO) may leak into what is measured.
std::vector<std::string> childEnvironment(const PtyOptions& options) {
    std::vector<std::pair<std::string, std::string>> variables{
        {"PATH", std::getenv("PATH") ? std::getenv("PATH") : "/usr/bin:/bin"},
        {"HOME", std::getenv("HOME") ? std::getenv("HOME") : "/"},
        {"TERM", options.term},
        {"LANG", options.locale},
        {"LC_ALL", options.locale},
    };
    for (const auto& [name, value] : options.extraEnvironment) {
        auto same =
            std::find_if(variables.begin(), variables.end(), [&](const auto& v) { return v.first == name; });
        if (same != variables.end()) {
            same->second = value;
        } else {
            variables.emplace_back(name, value);
        }
    }
    std::vector<std::string> entries;
    for (const auto& [name, value] : variables) {
        entries.push_back(name + "=" + value);
    }
    return entries;
}

std::vector<char*> nullTerminated(std::vector<std::string>& strings) {
    std::vector<char*> pointers;
    for (auto& s : strings) {
        pointers.push_back(s.data());
    }
    pointers.push_back(nullptr);
    return pointers;
}

std::vector<char32_t> decodeUtf8(std::string_view text) {
    std::vector<char32_t> codePoints;
    for (std::size_t i = 0; i < text.size();) {
        const auto lead = static_cast<unsigned char>(text[i]);
        const int length = lead < 0x80 ? 1 : lead < 0xe0 ? 2 : lead < 0xf0 ? 3 : 4;
        if ((lead >= 0x80 && lead < 0xc0) || i + length > text.size()) {
            throw std::invalid_argument("malformed UTF-8 in typed text");
        }
        char32_t c = length == 1 ? lead : lead & (0x7f >> length);
        for (int k = 1; k < length; ++k) {
            c = (c << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3f);
        }
        codePoints.push_back(c);
        i += length;
    }
    return codePoints;
}

void appendUtf8(std::string& out, std::uint32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xc0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3f));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xe0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3f));
        out += static_cast<char>(0x80 | (c & 0x3f));
    } else {
        out += static_cast<char>(0xf0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3f));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3f));
        out += static_cast<char>(0x80 | (c & 0x3f));
    }
}

Colour toColour(const VTermColor& c) {
    Colour colour;
    if (VTERM_COLOR_IS_DEFAULT_FG(&c) || VTERM_COLOR_IS_DEFAULT_BG(&c)) {
        colour.kind = Colour::Kind::Default;
    } else if (VTERM_COLOR_IS_INDEXED(&c)) {
        colour.kind = Colour::Kind::Indexed;
        colour.index = c.indexed.idx;
    } else {
        colour.kind = Colour::Kind::Rgb;
        colour.red = c.rgb.red;
        colour.green = c.rgb.green;
        colour.blue = c.rgb.blue;
    }
    return colour;
}

VTermKey toVTermKey(Key key) {
    switch (key) {
    case Key::Enter: return VTERM_KEY_ENTER;
    case Key::Escape: return VTERM_KEY_ESCAPE;
    case Key::Backspace: return VTERM_KEY_BACKSPACE;
    case Key::Tab: return VTERM_KEY_TAB;
    case Key::Up: return VTERM_KEY_UP;
    case Key::Down: return VTERM_KEY_DOWN;
    case Key::Left: return VTERM_KEY_LEFT;
    case Key::Right: return VTERM_KEY_RIGHT;
    case Key::PageUp: return VTERM_KEY_PAGEUP;
    case Key::PageDown: return VTERM_KEY_PAGEDOWN;
    case Key::Home: return VTERM_KEY_HOME;
    case Key::End: return VTERM_KEY_END;
    default: break;
    }
    const int function = static_cast<int>(key) - static_cast<int>(Key::F1) + 1;
    return static_cast<VTermKey>(VTERM_KEY_FUNCTION(function));
}

int millisecondsUntil(PtySession::Clock::time_point deadline) {
    const auto left = std::chrono::duration_cast<milliseconds>(deadline - PtySession::Clock::now()).count();
    return static_cast<int>(std::clamp<long long>(left, 0, 1000000));
}

}  // namespace

struct PtySession::Callbacks {
    static void output(const char* bytes, std::size_t length, void* user) {
        static_cast<PtySession*>(user)->writeToChild(bytes, length);
    }
    static int bell(void* user) {
        ++static_cast<PtySession*>(user)->bells_;
        return 1;
    }
    static int termProp(VTermProp prop, VTermValue* value, void* user) {
        auto* session = static_cast<PtySession*>(user);
        if (prop == VTERM_PROP_ALTSCREEN) {
            session->altScreen_ = value->boolean != 0;
        } else if (prop == VTERM_PROP_CURSORVISIBLE) {
            session->cursorVisible_ = value->boolean != 0;
        }
        return 1;
    }
    static const VTermScreenCallbacks screen;
};

const VTermScreenCallbacks PtySession::Callbacks::screen{
    .damage = nullptr,
    .moverect = nullptr,
    .movecursor = nullptr,
    .settermprop = termProp,
    .bell = bell,
    .resize = nullptr,
    .sb_pushline = nullptr,
    .sb_popline = nullptr,
};

std::string Colour::describe() const {
    switch (kind) {
    case Kind::Default: return "default";
    case Kind::Indexed: return "index " + std::to_string(index);
    case Kind::Rgb:
        return "rgb(" + std::to_string(red) + "," + std::to_string(green) + "," + std::to_string(blue) + ")";
    }
    return {};
}

std::string CellStyle::describe() const {
    return foreground.describe() + " on " + background.describe() + (bold ? ", bold" : "") +
           (reverse ? ", reverse" : "");
}

std::string ExitStatus::describe() const {
    std::string how = exited ? "exit code " + std::to_string(code)
                             : "signal " + std::to_string(signal) + " (" + strsignal(signal) + ")";
    return how + ", peak RSS " + std::to_string(peakResidentKilobytes()) + " kB";
}

PtySession::PtySession(PtyOptions options) : rows_(options.rows), columns_(options.columns) {
    if (options.command.empty()) {
        throw std::invalid_argument("PtySession needs a command");
    }
    vterm_ = vterm_new(rows_, columns_);
    vterm_set_utf8(vterm_, isUtf8Locale(options.locale) ? 1 : 0);
    vterm_output_set_callback(vterm_, &Callbacks::output, this);
    screen_ = vterm_obtain_screen(vterm_);
    vterm_screen_enable_altscreen(screen_, 1);
    vterm_screen_set_callbacks(screen_, &Callbacks::screen, this);
    vterm_screen_reset(screen_, 1);

    // Everything the child needs is built before the fork.
    auto environment = childEnvironment(options);
    auto envp = nullTerminated(environment);
    auto argv = nullTerminated(options.command);
    const std::string directory = options.workingDirectory.string();
    winsize size{};
    size.ws_row = static_cast<unsigned short>(rows_);
    size.ws_col = static_cast<unsigned short>(columns_);

    pid_ = forkpty(&master_, nullptr, nullptr, &size);
    if (pid_ < 0) {
        vterm_free(vterm_);
        throwErrno("forkpty");
    }
    if (pid_ == 0) {
        sigset_t none;
        sigemptyset(&none);
        sigprocmask(SIG_SETMASK, &none, nullptr);
        for (int s = 1; s < NSIG; ++s) {
            signal(s, SIG_DFL);
        }
        if (options.asOrdinaryUser && geteuid() == 0) {
            constexpr id_t nobody = 65534;
            if (setgroups(0, nullptr) != 0 || setgid(nobody) != 0 || setuid(nobody) != 0) _exit(125);
        }
        if (!directory.empty() && chdir(directory.c_str()) != 0) {
            _exit(126);
        }
        execvpe(argv[0], argv.data(), envp.data());
        _exit(127);
    }
    fcntl(master_, F_SETFD, FD_CLOEXEC);
}

PtySession::~PtySession() {
    if (pid_ > 0 && !exitStatus_) {
        kill(pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
    }
    if (master_ >= 0) {
        close(master_);
    }
    vterm_free(vterm_);
}

void PtySession::writeToChild(const char* bytes, std::size_t length) {
    while (length > 0) {
        const ssize_t n = write(master_, bytes, length);
        if (n < 0) {
            if (errno == EINTR || errno == EAGAIN) {
                continue;
            }
            if (errno == EIO) {
                return;  // the child is gone; its waits will tell
            }
            throwErrno("write to pty");
        }
        bytes += n;
        length -= static_cast<std::size_t>(n);
    }
}

void PtySession::type(std::string_view utf8Text) {
    for (char32_t c : decodeUtf8(utf8Text)) {
        vterm_keyboard_unichar(vterm_, c, VTERM_MOD_NONE);
    }
}

void PtySession::press(Key key) { vterm_keyboard_key(vterm_, toVTermKey(key), VTERM_MOD_NONE); }

void PtySession::sendBytes(std::string_view bytes) { writeToChild(bytes.data(), bytes.size()); }

void PtySession::sendSignal(int signal) const {
    if (kill(pid_, signal) != 0) {
        throwErrno("kill");
    }
}

void PtySession::resize(int rows, int columns) {
    rows_ = rows;
    columns_ = columns;
    vterm_set_size(vterm_, rows, columns);
    winsize size{};
    size.ws_row = static_cast<unsigned short>(rows);
    size.ws_col = static_cast<unsigned short>(columns);
    if (ioctl(master_, TIOCSWINSZ, &size) != 0) {
        throwErrno("TIOCSWINSZ");
    }
}

bool PtySession::readAvailable(int timeoutMs) {
    if (childSideClosed_) {
        return false;
    }
    pollfd fd{master_, POLLIN, 0};
    const int ready = poll(&fd, 1, timeoutMs);
    if (ready <= 0) {
        if (ready < 0 && errno != EINTR) {
            throwErrno("poll");
        }
        return false;
    }
    std::array<char, 65536> buffer;
    const ssize_t n = read(master_, buffer.data(), buffer.size());
    if (n <= 0) {
        if (n < 0 && (errno == EINTR || errno == EAGAIN)) {
            return false;
        }
        childSideClosed_ = true;  // EIO: every slave descriptor is closed
        return false;
    }
    received_.append(buffer.data(), static_cast<std::size_t>(n));
    feedEmulator(buffer.data(), static_cast<std::size_t>(n));
    return true;
}

// libvterm 0.1.4 leaves the cursor in the pending-wrap state after a REP
// (CSI n b) that stops on the last column without writing it, so the next
// glyph lands on the following row; xterm writes it in the last column.
// ncurses uses REP for runs of one character, so every REP is followed by a
// check, and a cursor move to the same cell clears the false pending wrap.
void PtySession::feedEmulator(const char* bytes, std::size_t length) {
    std::size_t start = 0;
    for (std::size_t i = 0; i < length; ++i) {
        const char c = bytes[i];
        if (c == '\x1b') {
            scan_ = Scan::Escape;
        } else if (scan_ == Scan::Escape) {
            scan_ = c == '[' ? Scan::ControlSequence : Scan::Text;
        } else if (scan_ == Scan::ControlSequence && !std::isdigit(static_cast<unsigned char>(c))) {
            scan_ = Scan::Text;
            if (c == 'b') {
                vterm_input_write(vterm_, bytes + start, i + 1 - start);
                start = i + 1;
                correctRepeatAtRightMargin();
            }
        }
    }
    vterm_input_write(vterm_, bytes + start, length - start);
}

void PtySession::correctRepeatAtRightMargin() {
    VTermPos cursor{};
    vterm_state_get_cursorpos(vterm_obtain_state(vterm_), &cursor);
    if (cursor.col == columns_ - 1) {
        const std::string move =
            "\x1b[" + std::to_string(cursor.row + 1) + ";" + std::to_string(columns_) + "H";
        vterm_input_write(vterm_, move.data(), move.size());
    }
}

void PtySession::pump(Clock::time_point deadline) {
    if (readAvailable(millisecondsUntil(deadline))) {
        while (readAvailable(0)) {
        }
    }
}

bool PtySession::waitFor(const std::function<bool()>& condition, std::chrono::milliseconds timeout) {
    // A condition may come true without a byte on the terminal (a grade written to the log), so
    // it is looked at again every few milliseconds, not only when output comes.
    constexpr milliseconds kLookAgain{20};
    const auto deadline = Clock::now() + timeout;
    while (!condition()) {
        if (childSideClosed_ || Clock::now() >= deadline) {
            return false;
        }
        pump(std::min(deadline, Clock::now() + kLookAgain));
    }
    return true;
}

bool PtySession::waitForText(int row, int column, std::string_view wanted,
                             std::chrono::milliseconds timeout) {
    const int length = static_cast<int>(decodeUtf8(wanted).size());
    return waitFor([&] { return text(row, column, length) == wanted; }, timeout);
}

bool PtySession::waitForQuiet(std::chrono::milliseconds quiet, std::chrono::milliseconds timeout) {
    const auto deadline = Clock::now() + timeout;
    auto lastByte = Clock::now();
    while (true) {
        const auto now = Clock::now();
        if (now - lastByte >= quiet || childSideClosed_) {
            return true;
        }
        if (now >= deadline) {
            return false;
        }
        if (readAvailable(millisecondsUntil(std::min(lastByte + quiet, deadline)))) {
            lastByte = Clock::now();
        }
    }
}

std::optional<ExitStatus> PtySession::waitForExit(std::chrono::milliseconds timeout) {
    const auto deadline = Clock::now() + timeout;
    while (!exitStatus_) {
        int status = 0;
        rusage usage{};
        const pid_t reaped = wait4(pid_, &status, WNOHANG, &usage);
        if (reaped == pid_) {
            ExitStatus result;
            result.exited = WIFEXITED(status);
            result.code = result.exited ? WEXITSTATUS(status) : -1;
            result.signal = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
            result.usage = usage;
            exitStatus_ = result;
            break;
        }
        if (reaped < 0 && errno != EINTR) {
            throwErrno("wait4");
        }
        if (Clock::now() >= deadline) {
            return std::nullopt;
        }
        if (childSideClosed_) {
            std::this_thread::sleep_for(milliseconds(1));  // closed its tty, exit is imminent
        } else {
            readAvailable(std::min(10, millisecondsUntil(deadline)));
        }
    }
    // The last output may still be in the pty; read until the slave side reports closed.
    while (readAvailable(100)) {
    }
    return exitStatus_;
}

std::string PtySession::text(int row, int column, int length) const {
    std::string out;
    for (int c = column; c < column + length; ++c) {
        VTermScreenCell cell{};
        if (row < 1 || row > rows_ || c < 1 || c > columns_ ||
            !vterm_screen_get_cell(screen_, VTermPos{row - 1, c - 1}, &cell)) {
            continue;
        }
        if (cell.chars[0] == 0) {
            out += ' ';
        } else if (cell.chars[0] != static_cast<std::uint32_t>(-1)) {  // -1: right half of a wide glyph
            for (int i = 0; i < VTERM_MAX_CHARS_PER_CELL && cell.chars[i] != 0; ++i) {
                appendUtf8(out, cell.chars[i]);
            }
        }
    }
    return out;
}

std::string PtySession::row(int r) const { return text(r, 1, columns_); }

std::string PtySession::screenText() const {
    std::string out;
    for (int r = 1; r <= rows_; ++r) {
        out += row(r);
        out += '\n';
    }
    return out;
}

std::optional<ScreenPosition> PtySession::find(std::string_view wanted) const {
    for (int r = 1; r <= rows_; ++r) {
        const std::string line = row(r);
        const auto at = line.find(wanted);
        if (at != std::string::npos) {
            const int column = static_cast<int>(decodeUtf8(std::string_view(line).substr(0, at)).size()) + 1;
            return ScreenPosition{r, column};
        }
    }
    return std::nullopt;
}

CellStyle PtySession::style(int row, int column) const {
    VTermScreenCell cell{};
    vterm_screen_get_cell(screen_, VTermPos{row - 1, column - 1}, &cell);
    CellStyle style;
    style.foreground = toColour(cell.fg);
    style.background = toColour(cell.bg);
    style.bold = cell.attrs.bold != 0;
    style.reverse = cell.attrs.reverse != 0;
    return style;
}

std::string_view PtySession::sinceMark() const { return std::string_view(received_).substr(mark_); }

termios PtySession::slaveTermios() const {
    termios settings{};
    if (tcgetattr(master_, &settings) != 0) {  // on Linux the master reports the slave's settings
        throwErrno("tcgetattr");
    }
    return settings;
}

std::string PtySession::numberedScreen() const {
    std::string out;
    for (int r = 1; r <= rows_; ++r) {
        const std::string number = std::to_string(r);
        out += std::string(2 - std::min<std::size_t>(2, number.size()), ' ') + number + "|" + row(r) + "|\n";
    }
    return out;
}

void PtySession::dump(const std::filesystem::path& file) const {
    std::ofstream out(file);
    out << numberedScreen();
}

std::string escapeBytes(std::string_view bytes) {
    static constexpr char hex[] = "0123456789abcdef";
    std::string out;
    for (unsigned char c : bytes) {
        if (c == 0x1b) {
            out += "\\e";
        } else if (c == '\\') {
            out += "\\\\";
        } else if (c >= 0x20 && c < 0x7f) {
            out += static_cast<char>(c);
        } else {
            out += "\\x";
            out += hex[c >> 4];
            out += hex[c & 0xf];
        }
    }
    return out;
}

}  // namespace corvalin
