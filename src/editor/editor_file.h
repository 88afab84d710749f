#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

#include "console/text_console.h"
#include "editor/field_input.h"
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

// The listing of the pack folder and `prompt`, then a name of up to 14 characters, until it
// names a pack that can be changed. With IfMissing::Create a new name makes a new pack; with
// IfMissing::Fail a name that is not there, or an empty pack, is asked for again. A name that
// cannot be opened for a reason the user can mend is asked for again with a line that says
// why; a name the file system refuses is thrown as the Failure of its open, which the edit
// menu takes back.
EditorFile choosePackToEdit(TextConsole& console, const std::filesystem::path& folder,
                            std::string_view prompt, PakFile::IfMissing ifMissing);

// Writes field n's label and reads the field (n = 1: the reference, 2 to 7: a verse line).
// Returns the text padded with blanks to the field's width; nothing when the field was given
// up with Escape (where `start` lets it).
std::optional<std::string> enterCardField(TextConsole& console, int n, const FieldStart& start = {});

// How a correction ended.
enum class Correction {
    Made,           // the field was retyped
    NoFieldChosen,  // Escape at the line number: its prompt is gone again
    FieldKept,      // Escape while the field was retyped: it shows and keeps its old text
};

// Asks for a line number from 1 to 7 (others beep and ask again) and retypes that field.
Correction correctCardField(TextConsole& console, CardFields& fields);

// Says below the screen's last line that the card was not saved and why, and waits for a key.
void showNotSaved(TextConsole& console, const EditorFile& pack, const Failure& failure);

}  // namespace corvalin
