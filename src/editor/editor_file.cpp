#include "editor/editor_file.h"

#include <algorithm>
#include <limits>
#include <utility>

#include "console/code_page_437.h"
#include "editor/field_input.h"

namespace corvalin {
namespace {

constexpr int packNameLength = 14;

}  // namespace

EditorFile openPackForEditing(TextConsole& console) {
    std::string name = inputField(console, packNameLength);
    PakFile file = PakFile::open(cp437ToUtf8(name), FailingOperation::OpenPackForEditing);
    // Card numbers are 16-bit and card entry starts one past the count; a file that long is no
    // real pack in any case.
    const auto cardCount = static_cast<std::int16_t>(
        std::min<std::int64_t>(file.cardCount(), std::numeric_limits<std::int16_t>::max() - 1));
    return {std::move(file), std::move(name), cardCount};
}

std::string enterCardField(TextConsole& console, int n) {
    const std::size_t width = n == 1 ? ScriptureCard::referenceLength : ScriptureCard::lineTextLength;
    console.write(n == 1 ? "Reference : " : ": ");
    std::string text = inputField(console, static_cast<int>(width));
    text.resize(width, ' ');
    return text;
}

void correctCardField(TextConsole& console, CardFields& fields) {
    for (;;) {
        console.write("Enter Line Number to Edit >>> ");
        const std::int16_t line = waitKey(console).digitValue;
        if (line >= 1 && line <= static_cast<int>(cardFieldCount)) {
            console.writeNumberLine(line);
            fields[line - 1] = enterCardField(console, line);
            return;
        }
        console.beep();
        console.moveCursorToColumn(1);
    }
}

void writeCard(EditorFile& pack, std::int16_t n, const CardFields& fields) {
    pack.file.writeCardRecord(n, cardRecordFromFields(fields));
}

}  // namespace corvalin
