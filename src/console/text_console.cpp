#include "console/text_console.h"

#include <chrono>

namespace corvalin {

using std::chrono::milliseconds;

namespace {

milliseconds durationOf(Pause length) {
    switch (length) {
    case Pause::ReadMessage: return milliseconds(2000);
    case Pause::ReadShortMessage: return milliseconds(1500);
    case Pause::BetweenDraws: return milliseconds(3);
    }
    return milliseconds(0);
}

}  // namespace

std::string numberText(std::int16_t n) {
    std::string text = n < 0 ? "-" : " ";
    text += std::to_string(n < 0 ? -static_cast<int>(n) : static_cast<int>(n));
    text += ' ';
    return text;
}

void TextConsole::initScreen() {
    screen_.setCursorVisible(false);
    screen_.moveCursor(1, 1);
}

void TextConsole::writeLine(std::string_view text) {
    screen_.write(text);
    screen_.lineEnd();
}

void TextConsole::writeNumber(std::int16_t n) { screen_.write(numberText(n)); }

void TextConsole::writeNumberLine(std::int16_t n) { writeLine(numberText(n)); }

void TextConsole::writeSpaces(int count) {
    for (int i = 0; i < count; ++i) screen_.put(' ');
}

void TextConsole::beep() { terminal_.bell(); }

void TextConsole::tone(int hertz, double ticks) { terminal_.tone(hertz, ticks); }

std::optional<Key> TextConsole::receive(std::optional<milliseconds> timeout) {
    auto key = terminal_.waitForKey(timeout);
    if (key && exitKeyArmed_ && *key == keys::f1) throw ExitRequested{};
    return key;
}

std::optional<Key> TextConsole::readKey() {
    terminal_.show(screen_);
    if (!typeAhead_.empty()) {
        Key key = typeAhead_.front();
        typeAhead_.pop_front();
        return key;
    }
    return receive(milliseconds(0));
}

Key TextConsole::awaitKey() {
    if (auto key = readKey()) return *key;
    return *receive(std::nullopt);
}

void TextConsole::discardTypeAhead() {
    typeAhead_.clear();
    while (receive(milliseconds(0))) {
    }
}

void TextConsole::pause(Pause length) {
    terminal_.show(screen_);
    const auto deadline = std::chrono::steady_clock::now() + durationOf(length);
    for (;;) {
        auto left = std::chrono::duration_cast<milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) return;
        auto key = receive(left);
        if (!key) return;
        typeAhead_.push_back(*key);
    }
}

void TextConsole::pauseForMessage(Pause length) {
    pause(length);
    discardTypeAhead();
}

void TextConsole::poll() {
    terminal_.show(screen_);
    while (auto key = receive(milliseconds(0))) typeAhead_.push_back(*key);
}

std::optional<std::string> TextConsole::readLine(std::string_view prompt, std::size_t longest) {
    screen_.write(prompt);
    const bool wasVisible = screen_.cursorVisible();
    screen_.setCursorVisible(true);
    std::string line;
    for (;;) {
        Key key = awaitKey();
        if (key == keys::enter) break;
        if (key == keys::escape) {
            screen_.setCursorVisible(wasVisible);
            return std::nullopt;
        }
        if (key == keys::backspace) {
            if (line.empty()) continue;
            line.pop_back();
            // The cell before the cursor, which may end the row above.
            int row = screen_.cursorRow();
            int column = screen_.cursorColumn() - 1;
            if (column < 1) {
                --row;
                column = Screen::columns;
            }
            screen_.moveCursor(row, column);
            screen_.put(' ');
            screen_.moveCursor(row, column);
            continue;
        }
        if (key.isExtended() || key.code() < 32 || line.size() >= longest) continue;
        line += static_cast<char>(key.code());
        screen_.put(key.code());
    }
    screen_.setCursorVisible(wasVisible);
    screen_.lineEnd();
    return line;
}

}  // namespace corvalin
