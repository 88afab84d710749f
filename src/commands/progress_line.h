#pragma once

#include <chrono>
#include <optional>
#include <ostream>
#include <string>

namespace corvalin {

// One line on standard error telling how far long work has come: rewritten in place while it is
// a terminal, else written anew now and then (at each stage, and every few seconds within it),
// so that a log of the run is not flooded. Wiped from the terminal when it goes.
class ProgressLine {
public:
    ProgressLine(std::ostream& err, bool terminal) : err_(err), terminal_(terminal) {}
    ~ProgressLine() { clear(); }
    ProgressLine(const ProgressLine&) = delete;
    ProgressLine& operator=(const ProgressLine&) = delete;

    // The stage under way ("Fitting the weights"), and how much of it is done, from 0 to 1, when
    // that is known.
    void show(const std::string& stage, std::optional<double> done = std::nullopt);
    // Wipes the line from the terminal, so that what follows stands alone.
    void clear();

private:
    std::ostream& err_;
    bool terminal_;
    std::string stage_;
    std::string shown_;
    std::chrono::steady_clock::time_point written_{};
};

}  // namespace corvalin
