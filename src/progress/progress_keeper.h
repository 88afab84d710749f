#pragma once

#include <chrono>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>

#include "progress/card_schedule.h"
#include "progress/review_log.h"

namespace corvalin {

// One grade as the drill gives it.
struct GradeGiven {
    std::string card;  // cardKey()
    int grade = 0;     // 1, 2 or 3
    // What the grade tells the scheduler, when it is the first the card gets in this drill.
    Rating rating = Rating::Again;
    int direction = 1;      // 1 reference to verse, 2 verse to reference
    std::string_view mode;  // "drill", "retest", "typing"
};

// What the drills teach the program, kept in the review log. The log is opened when the first
// drill starts, never before; when it cannot be opened or written, the drill goes on exactly
// as without it, and one line, given once, says so.
class ProgressKeeper {
public:
    using Clock = std::function<std::chrono::sys_seconds()>;
    static std::chrono::sys_seconds systemNow();

    ProgressKeeper() = default;  // keeps nothing
    explicit ProgressKeeper(std::filesystem::path database, Clock clock = systemNow);

    // A new drill of the pack at packPath: each of its cards may be rescheduled once more.
    void beginDrill(std::string packPath);
    // Writes the grade at once, rescheduling the card when it is its first in this drill.
    // Never throws.
    void record(const GradeGiven& grade);
    // The schedules of those of these cards that have one; the others are new.
    std::map<std::string, Schedule> schedules(const std::set<std::string>& cards);
    std::chrono::sys_seconds now() const { return clock_(); }

    // The line that says the log cannot be kept, the first time it is asked for after the
    // problem arose; nothing ever after.
    std::optional<std::string> takeNotice();

private:
    ReviewLog* openLog();
    void fail(const std::string& why);

    std::optional<std::filesystem::path> database_;
    Clock clock_ = systemNow;
    std::optional<ReviewLog> log_;
    bool failed_ = false;
    std::optional<std::string> notice_;
    bool noticeGiven_ = false;
    std::string packPath_;
    std::set<std::string> rescheduled_;  // in this drill
};

}  // namespace corvalin
