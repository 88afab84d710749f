#pragma once

// The full-screen program started in a pseudo-terminal and timed until a screen stands, then
// ended with a key, with its peak resident memory.

#include <algorithm>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "pty_session.h"
#include "whole_command.h"

namespace corvalin::bench {

// Text that stands on a screen: `text` at `row`, `column` (1-based).
struct ScreenMark {
    int row = 0;
    int column = 0;
    std::string_view text;
};
// What shows that a screen is complete: texts of its lowest rows, which come last when the
// terminal gets the screen in more than one piece.
using ScreenMarks = std::vector<ScreenMark>;

// A question of a drill or a practice: its prompts.
inline const ScreenMarks kQuestion{{21, 21, " SAY VERSE AND REFERENCE OUTLOUD, THEN "},
                                   {23, 20, " Press any key to continue, or F1 to exit "}};

inline void waitForScreen(PtySession& session, const ScreenMarks& marks) {
    const auto shown = [&] {
        return std::all_of(marks.begin(), marks.end(), [&](const ScreenMark& mark) {
            return session.text(mark.row, mark.column, static_cast<int>(mark.text.size())) == mark.text;
        });
    };
    if (!session.waitFor(shown)) {
        throw std::runtime_error("no \"" + std::string(marks.front().text) + "\" on the screen:\n" +
                                 session.numberedScreen());
    }
}

// Ends the program with Ctrl-Q, as a person leaves it from any screen; gives its status and peak
// memory, with `seconds` as its time.
inline CommandRun leaveProgram(PtySession& session, double seconds) {
    session.sendBytes("\x11");
    const std::optional<ExitStatus> status = session.waitForExit();
    if (!status) throw std::runtime_error("the program did not end on Ctrl-Q:\n" + session.numberedScreen());
    return {seconds, static_cast<double>(status->peakResidentKilobytes()) / 1024.0,
            status->exited ? status->code : -1};
}

// The program from its start to the complete screen `marks` tell.
inline CommandRun runToScreen(const PtyOptions& options, const ScreenMarks& marks) {
    const auto started = PtySession::Clock::now();
    PtySession session(options);
    waitForScreen(session, marks);
    return leaveProgram(session, std::chrono::duration<double>(PtySession::Clock::now() - started).count());
}

}  // namespace corvalin::bench
