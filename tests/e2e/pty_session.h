#pragma once

// A program running in a pseudo-terminal, watched through a libvterm terminal
// emulator of the same size: what a person at a real terminal would see and
// type. Rows and columns are 1-based, like the program's own screen.

#include <sys/resource.h>
#include <sys/types.h>
#include <termios.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

struct VTerm;
struct VTermScreen;

namespace corvalin {

struct PtyOptions {
    std::vector<std::string> command;  // argv; command[0] is looked up in PATH
    int columns = 80;
    int rows = 24;
    std::string term = "xterm-256color";
    std::string locale = "C.UTF-8";  // LANG and LC_ALL; a non-UTF-8 locale turns the emulator's UTF-8 off
    std::filesystem::path workingDirectory;  // empty: the caller's
    std::vector<std::pair<std::string, std::string>> extraEnvironment;
    // Run as the user nobody when the tests run as root, who may write any file: for what an
    // ordinary user meets (a pack that may only be read).
    bool asOrdinaryUser = false;
};

enum class Key {
    Enter,
    Escape,
    Backspace,
    Tab,
    Up,
    Down,
    Left,
    Right,
    PageUp,
    PageDown,
    Home,
    End,
    F1,
    F2,
    F3,
    F4,
    F5,
    F6,
    F7,
    F8,
    F9,
    F10,
};

struct Colour {
    enum class Kind { Default, Indexed, Rgb };
    Kind kind = Kind::Default;
    int index = 0;                              // Indexed only
    std::uint8_t red = 0, green = 0, blue = 0;  // Rgb only

    bool isIndexed(int i) const { return kind == Kind::Indexed && index == i; }
    std::string describe() const;
    bool operator==(const Colour&) const = default;
};

struct CellStyle {
    Colour foreground;
    Colour background;
    bool bold = false;
    bool reverse = false;
    std::string describe() const;
};

struct ExitStatus {
    bool exited = false;  // ended by exit(); otherwise killed by `signal`
    int code = -1;
    int signal = 0;
    rusage usage{};

    long peakResidentKilobytes() const { return usage.ru_maxrss; }
    std::string describe() const;
};

struct ScreenPosition {
    int row = 0;
    int column = 0;
};

class PtySession {
public:
    using Clock = std::chrono::steady_clock;
    static constexpr std::chrono::milliseconds defaultTimeout{10000};

    explicit PtySession(PtyOptions options);
    ~PtySession();  // kills the child if it still runs
    PtySession(const PtySession&) = delete;
    PtySession& operator=(const PtySession&) = delete;

    pid_t pid() const { return pid_; }
    int rows() const { return rows_; }
    int columns() const { return columns_; }

    // Keyboard, encoded by the emulator so that the modes the program set
    // (application cursor keys, keypad) are honoured.
    void type(std::string_view utf8Text);
    void press(Key key);
    void sendBytes(std::string_view bytes);  // unencoded, e.g. "\x11" for Ctrl-Q

    void sendSignal(int signal) const;
    // Resizes the emulator and the pty; the kernel sends SIGWINCH to the child.
    void resize(int rows, int columns);

    // Waits pump the child's output into the emulator until the condition
    // holds; they give up early once the child's side of the pty is closed.
    bool waitFor(const std::function<bool()>& condition, std::chrono::milliseconds timeout = defaultTimeout);
    bool waitForText(int row, int column, std::string_view text,
                     std::chrono::milliseconds timeout = defaultTimeout);
    // True once no byte arrived for `quiet`.
    bool waitForQuiet(std::chrono::milliseconds quiet, std::chrono::milliseconds timeout = defaultTimeout);
    // Reads the remaining output and reaps the child; nothing on timeout.
    std::optional<ExitStatus> waitForExit(std::chrono::milliseconds timeout = defaultTimeout);

    // The screen as it stands now.
    std::string text(int row, int column, int length) const;
    std::string row(int row) const;
    std::string screenText() const;  // all rows, one line each
    std::optional<ScreenPosition> find(std::string_view text) const;
    CellStyle style(int row, int column) const;

    int bellCount() const { return bells_; }
    std::size_t bytesReceived() const { return received_.size(); }
    const std::string& received() const { return received_; }
    void mark() { mark_ = received_.size(); }
    std::string_view sinceMark() const;

    bool altScreenActive() const { return altScreen_; }
    bool cursorVisible() const { return cursorVisible_; }
    termios slaveTermios() const;

    // Writes the screen with row numbers to `file` (for a failing test).
    void dump(const std::filesystem::path& file) const;
    std::string numberedScreen() const;

private:
    void pump(Clock::time_point deadline);
    bool readAvailable(int timeoutMs);
    void writeToChild(const char* bytes, std::size_t length);
    void feedEmulator(const char* bytes, std::size_t length);
    void correctRepeatAtRightMargin();

    struct Callbacks;  // libvterm's C callbacks, defined with the emulator code
    friend struct Callbacks;

    int rows_;
    int columns_;
    int master_ = -1;
    pid_t pid_ = -1;
    VTerm* vterm_ = nullptr;
    VTermScreen* screen_ = nullptr;
    bool childSideClosed_ = false;
    enum class Scan { Text, Escape, ControlSequence } scan_ = Scan::Text;  // for spotting REP
    std::optional<ExitStatus> exitStatus_;
    int bells_ = 0;
    bool altScreen_ = false;
    bool cursorVisible_ = true;
    std::string received_;
    std::size_t mark_ = 0;
};

// Control bytes and bytes above 0x7e as \xNN, for printing what was sent.
std::string escapeBytes(std::string_view bytes);

}  // namespace corvalin
