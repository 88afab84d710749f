#include "drill/direction_menu.h"

#include <array>
#include <string>

#include "console/placed_text.h"
#include "ui/frames.h"

namespace corvalin {
namespace {

constexpr std::array<PlacedText, 2> kDirections = {{
    {10, 29, " 1 - REFERENCE to VERSE"},
    {12, 29, " 2 - VERSE to REFERENCE"},
}};

DrillDirection readDirection(TextConsole& console) {
    for (;;) {
        const Key key = console.awaitKey();
        if (key == Key::character('1')) return DrillDirection::ReferenceToVerse;
        if (key == Key::character('2')) return DrillDirection::VerseToReference;
    }
}

std::int16_t cardsLeftToAsk(const DrillState& drill, MenuMode mode, DrillDirection direction) {
    const bool toVerse = direction == DrillDirection::ReferenceToVerse;
    if (mode == MenuMode::Retest) return toVerse ? drill.missedRefToVerseLeft : drill.missedVerseToRefLeft;
    return toVerse ? drill.refToVerseLeft : drill.verseToRefLeft;
}

}  // namespace

bool chooseDirection(TextConsole& console, DrillState& state, MenuMode mode) {
    console.setStyle(kScreenStyle);
    console.clearScreen();
    writePlaced(console, kDirections);
    drawFramedBox(console, 26, 55, 7, 15);
    console.moveCursor(23, 19);
    console.write(" Press selection to continue, or F1 to exit ");
    console.discardTypeAhead();
    const DrillDirection direction = readDirection(console);

    const bool retest = mode == MenuMode::Retest;
    if (cardsLeftToAsk(state, mode, direction) == 0) {
        console.moveCursor(24, retest ? 21 : 19);
        console.writeLine(retest ? "You have no selections to be retested on"
                                 : "You have no selections available");
        console.pauseForMessage(Pause::ReadShortMessage);
        return false;
    }
    state.direction = direction;
    console.moveCursor(3, 1);
    console.writeSpaces(77);
    return true;
}

}  // namespace corvalin
