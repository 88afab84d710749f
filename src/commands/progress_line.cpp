#include "commands/progress_line.h"

#include <algorithm>
#include <cmath>

namespace corvalin {

void ProgressLine::show(const std::string& stage, std::optional<double> done) {
    const int percent = done ? static_cast<int>(std::floor(std::clamp(*done, 0.0, 1.0) * 100)) : 0;
    const std::string text = done ? stage + ": " + std::to_string(percent) + "%" : stage;
    if (terminal_) {
        if (text == shown_) return;
        // Blanks over whatever of the line before is longer.
        err_ << '\r' << text
             << std::string(shown_.size() > text.size() ? shown_.size() - text.size() : 0, ' ') << std::flush;
        shown_ = text;
        return;
    }
    constexpr auto kQuiet = std::chrono::seconds(5);
    const auto now = std::chrono::steady_clock::now();
    if (stage == stage_ && now - written_ < kQuiet) return;
    err_ << text << '\n' << std::flush;
    stage_ = stage;
    written_ = now;
}

void ProgressLine::clear() {
    if (!terminal_ || shown_.empty()) return;
    err_ << '\r' << std::string(shown_.size(), ' ') << '\r' << std::flush;
    shown_.clear();
}

}  // namespace corvalin
