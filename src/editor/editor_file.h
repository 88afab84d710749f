#pragma once

#include <cstdint>
#include <string>

#include "console/text_console.h"
#include "packs/pak_file.h"
#include "packs/scripture_card.h"

namespace corvalin {

// The one pack the editor has open: card entry and the browser each keep theirs as a local,
// so it is closed however they end.
struct EditorFile {
    PakFile file;
    std::string name;        // as typed, code page 437; also shown in the screen headers
    std::int16_t cardCount;  // taken once, when the pack is opened
};

// Reads a name of up to 14 characters after the prompt the caller wrote and opens that file,
// creating it when there is none. A name the file system refuses is thrown as a failure of
// OpenPackForEditing, which the edit menu takes back.
EditorFile openPackForEditing(TextConsole& console);

// Writes field n's label and reads the field (n = 1: the reference, 2 to 7: a verse line).
// Returns the text padded with blanks to the field's width.
std::string enterCardField(TextConsole& console, int n);

// Asks for a line number from 1 to 7 (others beep and ask again) and retypes that field.
void correctCardField(TextConsole& console, CardFields& fields);

// Writes the fields as card n of the pack, on the disk before this returns.
void writeCard(EditorFile& pack, std::int16_t n, const CardFields& fields);

}  // namespace corvalin
