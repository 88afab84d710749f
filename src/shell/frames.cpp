#include "shell/frames.h"

#include <string>

namespace corvalin {
namespace {

constexpr char topLeft = '\xC9';
constexpr char topRight = '\xBB';
constexpr char bottomLeft = '\xC8';
constexpr char bottomRight = '\xBC';
constexpr char horizontal = '\xCD';
constexpr char vertical = '\xBA';

constexpr std::string_view anyKeyPrompt = " Press any key to continue, or F1 to exit ";
constexpr double shortClick = 0.01;
constexpr double longClick = 0.51;

Key prompt(Program& program, int column, std::string_view text, bool longClickWhenWaiting) {
    TextConsole& console = program.console;
    console.discardTypeAhead();
    console.moveCursor(23, column);
    console.write(text);
    std::optional<Key> key = console.readKey();
    const double click = key && longClickWhenWaiting ? longClick : shortClick;
    if (!key) key = console.awaitKey();
    program.selectionKey = *key;
    keyClick(console, click);
    return *key;
}

}  // namespace

void drawFramedBox(TextConsole& console, int left, int right, int top, int bottom) {
    const std::string run(static_cast<std::size_t>(right - left - 1), horizontal);
    console.moveCursor(top, left + 1);
    console.writeLine(run);
    console.moveCursor(top, left);
    console.writeLine(std::string(1, topLeft));
    console.moveCursor(top, right);
    console.writeLine(std::string(1, topRight));
    for (int row = top + 1; row < bottom; ++row) {
        console.moveCursor(row, left);
        console.writeLine(std::string(1, vertical));
        console.moveCursor(row, right);
        console.writeLine(std::string(1, vertical));
    }
    console.moveCursor(bottom, left);
    console.writeLine(std::string(1, bottomLeft));
    console.moveCursor(bottom, left + 1);
    console.writeLine(run);
    console.moveCursor(bottom, right);
    console.writeLine(std::string(1, bottomRight));
}

Key waitAnyKey(Program& program) { return prompt(program, 20, anyKeyPrompt, false); }

void writeAnyKeyPrompt(TextConsole& console) {
    console.moveCursor(23, 20);
    console.write(anyKeyPrompt);
}

Key readMenuKey(Program& program) {
    return prompt(program, 19, " Press selection to continue, or F1 to exit ", true);
}

void keyClick(TextConsole& console, double ticks) {
    console.tone(500, ticks);
    console.tone(100, 0);
}

}  // namespace corvalin
