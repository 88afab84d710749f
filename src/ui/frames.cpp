#include "ui/frames.h"

#include <algorithm>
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
constexpr int clickHertz = 500;
constexpr int silenceHertz = 100;
constexpr int refusalHertz = 60;
constexpr double refusalTicks = 3;

Key prompt(TextConsole& console, int column, std::string_view text, bool longClickWhenWaiting) {
    console.discardTypeAhead();
    console.moveCursor(23, column);
    console.write(text);
    std::optional<Key> key = console.readKey();
    const double click = key && longClickWhenWaiting ? longClick : shortClick;
    if (!key) key = console.awaitKey();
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

Key waitAnyKey(TextConsole& console) { return prompt(console, 20, anyKeyPrompt, false); }

void writeAnyKeyPrompt(TextConsole& console) {
    console.moveCursor(23, 20);
    console.write(anyKeyPrompt);
}

Key readMenuKey(TextConsole& console) {
    return prompt(console, 19, " Press selection to continue, or F1 to exit ", true);
}

void writeCentred(TextConsole& console, int row, std::string_view text) {
    console.setStyle(kScreenStyle);
    console.moveCursor(row, 1);
    console.writeSpaces(Screen::columns);
    console.moveCursor(
        row,
        1 + static_cast<int>((Screen::columns - std::min<std::size_t>(text.size(), Screen::columns)) / 2));
    console.write(text.substr(0, Screen::columns));
}

void keyClick(TextConsole& console, double ticks) {
    console.tone(clickHertz, ticks);
    console.tone(silenceHertz, 0);
}

void refusalTone(TextConsole& console) { console.tone(refusalHertz, refusalTicks); }

}  // namespace corvalin
