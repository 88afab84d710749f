#pragma once

// The full-screen program started in a pseudo-terminal and timed until a screen stands, then
// ended with a key, with its peak resident memory.

#include <stdexcept>
#include <string>
#include <string_view>

#include "pty_session.h"
#include "whole_command.h"

namespace corvalin::bench {

// What shows that a screen is complete: `text` at `row`, `column` (1-based).
struct ScreenMark {
    int row = 0;
    int column = 0;
    std::string_view text;
};

// The first question of a drill or a practice: its prompt, drawn last.
inline constexpr ScreenMark kQuestion{21, 21, " SAY VERSE AND REFERENCE OUTLOUD, THEN "};

inline void waitForScreen(PtySession& session, const ScreenMark& mark) {
    if (!session.waitForText(mark.row, mark.column, mark.text))
        throw std::runtime_error("no \"" + std::string(mark.text) + "\" on the screen:\n" +
                                 session.numberedScreen());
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

// The program from its start to the complete screen `mark` tells.
inline CommandRun runToScreen(const PtyOptions& options, const ScreenMark& mark) {
    const auto started = PtySession::Clock::now();
    PtySession session(options);
    waitForScreen(session, mark);
    return leaveProgram(session, std::chrono::duration<double>(PtySession::Clock::now() - started).count());
}

}  // namespace corvalin::bench
