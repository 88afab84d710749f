#pragma once

#include <map>
#include <optional>
#include <string>
#include <utility>

#include "console/screen.h"
#include "console/terminal.h"

struct screen;  // ncurses' SCREEN

namespace corvalin {

// The real terminal through ncursesw: one window, the screen model drawn cell by cell and
// sent with one refresh per wait. Restores the terminal when destroyed, on a handled signal
// and on a crash.
class NcursesTerminal : public Terminal {
public:
    static constexpr int minimumRows = 24;  // row 25 is never used
    static constexpr int minimumColumns = 80;

    // Throws Failure(Unusable), having changed nothing, when the terminal cannot show the
    // program (unknown, or unable to move the cursor).
    NcursesTerminal();
    ~NcursesTerminal() override;
    NcursesTerminal(const NcursesTerminal&) = delete;
    NcursesTerminal& operator=(const NcursesTerminal&) = delete;

    void show(const Screen& screen) override;
    std::optional<Key> waitForKey(std::optional<std::chrono::milliseconds> timeout) override;
    void bell() override;
    void tone(int hertz, double ticks) override;

    // Gives the terminal back; the rows of `keep` that hold text are left on the normal screen.
    void shutDown(const Screen* keep = nullptr);

private:
    bool tooSmall() const;
    void drawNotice();
    void drawCell(int row, int column, const Cell& cell);
    int colourPair(int foreground, int background);
    std::optional<Key> takeBufferedKey();

    ::screen* screen_ = nullptr;
    Screen shown_;
    bool shownValid_ = false;  // false: the terminal does not show shown_ (first draw, notice, resize)
    bool haveScreen_ = false;
    bool utf8_ = true;
    bool active_ = false;
    bool linuxConsole_ = false;
    int colourCount_ = 0;
    std::map<std::pair<int, int>, int> pairs_;
};

}  // namespace corvalin
