#include "progress/progress_keeper.h"

#include <exception>
#include <utility>

#include "progress/card_schedule.h"

namespace corvalin {
namespace {

// The notice stands on the bottom row, which has room for this much.
constexpr std::size_t kNoticeWidth = 79;

}  // namespace

std::chrono::sys_seconds ProgressKeeper::systemNow() {
    return std::chrono::floor<std::chrono::seconds>(std::chrono::system_clock::now());
}

ProgressKeeper::ProgressKeeper(std::filesystem::path database, Clock clock)
    : database_(std::move(database)), clock_(std::move(clock)) {}

ReviewLog* ProgressKeeper::openLog() {
    if (!database_ || failed_) return nullptr;
    if (!log_) {
        try {
            log_.emplace(*database_);
        } catch (const std::exception& problem) {
            fail(problem.what());
            return nullptr;
        }
    }
    return &*log_;
}

void ProgressKeeper::fail(const std::string& why) {
    failed_ = true;
    log_.reset();
    if (!noticeGiven_) notice_ = ("Progress is not kept: " + why).substr(0, kNoticeWidth);
}

void ProgressKeeper::beginDrill() {
    rescheduled_.clear();
    openLog();
}

void ProgressKeeper::record(Review review) {
    ReviewLog* log = openLog();
    if (log == nullptr) return;
    if (!rescheduled_.insert(review.card).second) review.rating.reset();
    try {
        log->add(review);
    } catch (const std::exception& problem) {
        fail(problem.what());
    }
}

std::map<std::string, Schedule> ProgressKeeper::schedules(const std::set<std::string>& cards) {
    std::map<std::string, Schedule> found;
    ReviewLog* log = openLog();
    if (log == nullptr) return found;
    try {
        for (const CardHistory& history : log->histories(cards)) {
            if (const auto schedule = scheduleOf(history.grades)) found.emplace(history.card, *schedule);
        }
    } catch (const std::exception& problem) {
        fail(problem.what());
    }
    return found;
}

std::optional<std::string> ProgressKeeper::takeNotice() {
    if (!notice_) return std::nullopt;
    noticeGiven_ = true;
    return std::exchange(notice_, std::nullopt);
}

}  // namespace corvalin
