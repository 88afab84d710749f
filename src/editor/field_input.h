#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "console/key.h"
#include "console/text_console.h"

namespace corvalin {

// The pack editor's keyboard input. Each operation works at the cursor and keeps no state.

struct KeyPress {
    Key key;
    std::int16_t digitValue;  // 0 to 9 for the digit keys, 0 for every other key
};

// Waits for one key; nothing is written and the cursor stays where it is.
KeyPress waitKey(TextConsole& console);

// " (Y/N)?" at the cursor, then waits for Y, N, y or n and shows it as typed. Returns 'Y' or 'N'.
char askYesNo(TextConsole& console);

// How a field may begin, beyond the plain field.
struct FieldStart {
    // Escape gives up the field: nothing is returned.
    bool escapeCancels = false;
    // The end of the line before, when that line was filled in the middle of a word: if the
    // first key goes on with it, the word is taken off the line before (takeCarriedWord) and
    // starts this field, as text is wrapped at blanks.
    std::string carriedWord;
    std::function<void()> takeCarriedWord;
    // Tab in the empty field: the field's text from elsewhere (the verse looked up), which ends
    // the field as if typed; nothing when there is none, and the field goes on.
    std::function<std::optional<std::string>()> fillOnTab;
};
// A field of `length` dots from the cursor, typed over from the left and corrected with
// Backspace or Left arrow. Ends with Enter (the dots left are blanked) or when the last
// place is filled. Returns the characters typed, without padding.
std::optional<std::string> inputField(TextConsole& console, int length, const FieldStart& start = {});

}  // namespace corvalin
