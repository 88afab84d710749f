#pragma once

#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <string_view>

#include "console/colour.h"
#include "console/key.h"
#include "console/screen.h"
#include "console/terminal.h"

namespace corvalin {

// Pauses, by what they are for.
enum class Pause {
    ReadMessage,       // a message stays on the screen long enough to read: about 2 s
    ReadShortMessage,  // a one-line notice before the menu comes back: about 1.5 s
    BetweenDraws,      // between the random draws of the next card: a few milliseconds
};

// The program's only way to the screen, keyboard and speaker. Output goes to the screen
// model; the terminal is asked to show it only when the console waits.
class TextConsole {
public:
    static constexpr int maxLineLength = 255;

    explicit TextConsole(Terminal& terminal) : terminal_(terminal) {}

    const Screen& screen() const { return screen_; }

    void initScreen();
    void clearScreen() { screen_.clear(); }
    void setColour(Colour foreground, Colour background) {
        screen_.setColours(colourNumber(foreground), colourNumber(background));
    }
    void setColour(Colour foreground) { screen_.setForeground(colourNumber(foreground)); }
    void setStyle(Style style) { setColour(style.foreground, style.background); }
    void moveCursor(int row, int column) { screen_.moveCursor(row, column); }
    void moveCursorToColumn(int column) { screen_.moveCursor(screen_.cursorRow(), column); }
    void setCursorVisible(bool visible) { screen_.setCursorVisible(visible); }
    int cursorRow() const { return screen_.cursorRow(); }
    int cursorColumn() const { return screen_.cursorColumn(); }

    void write(std::string_view text) { screen_.write(text); }
    void writeLine(std::string_view text = {});
    void writeNumber(std::int16_t n);
    void writeNumberLine(std::int16_t n);
    void writeSpaces(int count);

    void beep();
    void tone(int hertz, double ticks);

    // The next key, or nothing at once.
    std::optional<Key> readKey();
    // Waits without limit for the next key.
    Key awaitKey();
    void discardTypeAhead();
    // Writes the prompt, reads an echoed line of at most `longest` characters until Enter, ends
    // the row. Escape gives the line up: nothing.
    std::optional<std::string> readLine(std::string_view prompt, std::size_t longest = maxLineLength);
    void pause(Pause length);
    // The pause of a timed message, after which the keys typed meanwhile are thrown away, so
    // that none of them chooses on the next screen.
    void pauseForMessage(Pause length);
    // Shows the screen and takes in what was typed, without waiting: long work that reads no
    // key still shows its progress and lets the exit key through.
    void poll();

    // From now on the exit key ends the program from any wait (ExitRequested).
    void armExitKey() { exitKeyArmed_ = true; }

private:
    std::optional<Key> receive(std::optional<std::chrono::milliseconds> timeout);

    Terminal& terminal_;
    Screen screen_;
    std::deque<Key> typeAhead_;
    bool exitKeyArmed_ = false;
};

// The text of a number as the console writes it: blank or minus, digits, one blank.
std::string numberText(std::int16_t n);

}  // namespace corvalin
