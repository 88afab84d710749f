#include "progress/keeper/progress_keeper.h"

#include <cctype>
#include <exception>
#include <system_error>
#include <utility>

#include "progress/log/kept_scheduling.h"
#include "progress/log/review_log.h"
#include "progress/sync/device_name.h"
#include "progress/sync/synced_grades.h"

namespace corvalin {
namespace {

// The notice stands on the bottom row, which has room for this much.
constexpr std::size_t kNoticeWidth = 79;

std::string noticeOf(std::string text) {
    if (!text.empty())
        text.front() = static_cast<char>(std::toupper(static_cast<unsigned char>(text.front())));
    return text.substr(0, kNoticeWidth);
}

// A failure the writer may yet get past: it goes on trying, and the grades wait.
bool mayPass(const Failure& failure) {
    return failure.kind() == FailureKind::Busy || failure.kind() == FailureKind::DiskFull ||
           failure.kind() == FailureKind::DeviceIoError;
}

const Scheduling& usualScheduling() {
    static const Scheduling scheduling;
    return scheduling;
}

}  // namespace

std::chrono::sys_seconds ProgressKeeper::systemNow() {
    return std::chrono::floor<std::chrono::seconds>(std::chrono::system_clock::now());
}

ProgressKeeper::ProgressKeeper(Place place, Clock clock)
    : place_(std::make_unique<Place>(std::move(place))), clock_(std::move(clock)) {}

ProgressKeeper ProgressKeeper::ofSettings(const LogSettings& log, const SyncSettings& sync,
                                          VerseNamer namer) {
    if (!log.database) {
        ProgressKeeper none;
        if (!log.turnedOff) none.notice_ = noticeOf("Progress is not kept: " + log.whyNone);
        return none;
    }
    return ProgressKeeper(Place{*log.database, Scheduling(log.scheduling, kFsrs6DefaultWeights),
                                std::move(namer), sync.device, sync.folder});
}

ProgressKeeper::~ProgressKeeper() = default;
ProgressKeeper::ProgressKeeper(ProgressKeeper&&) noexcept = default;
ProgressKeeper& ProgressKeeper::operator=(ProgressKeeper&&) noexcept = default;

const Scheduling& ProgressKeeper::scheduling() const {
    return place_ ? place_->scheduling : usualScheduling();
}

void ProgressKeeper::fail(const std::string& why) {
    failed_ = true;
    if (!failureTold_) notice_ = noticeOf("Progress is not kept: " + why);
}

const Scheduling& ProgressKeeper::logScheduling() {
    // Read at the first look into the log, so that a run that never drills never opens it.
    if (!weightsRead_) place_->scheduling = withKeptWeights(place_->database, place_->scheduling);
    weightsRead_ = true;
    return place_->scheduling;
}

void ProgressKeeper::syncGrades() {
    if (!place_ || !place_->syncFolder || failed_) return;
    try {
        const std::vector<std::string> notices = mergeSyncedGrades(
            SyncedLog{place_->database, logScheduling(), place_->namer, place_->device, *place_->syncFolder});
        if (!notices.empty()) {
            notice_ = noticeOf(notices.front());
            syncTold_ = true;
        }
    } catch (const Failure& failure) {
        // Another program holding the log: merged next time.
        if (!mayPass(failure)) fail(failure.what());
    } catch (const std::exception& other) {
        fail(other.what());
    }
}

void ProgressKeeper::beginDrill() {
    if (!place_ || failed_ || writer_) return;
    logScheduling();
    // Whether the log can be kept at all is found out at once, so the first question says so;
    // what may pass (another program holding it, a full disk) is for the writer to wait out.
    std::string device = place_->device;
    std::error_code error;
    const std::filesystem::path folder = place_->database.parent_path();
    if (!std::filesystem::exists(place_->database, error) && !folder.empty()) {
        std::filesystem::create_directories(folder, error);
        if (error) return fail("cannot make " + folder.string() + ": " + error.message());
    } else if (std::filesystem::exists(place_->database, error)) {
        try {
            ReviewLog probe(place_->database, place_->scheduling, ReviewLog::Access::ReadOnly);
            if (device.empty()) device = probe.keptDeviceName().value_or("");
        } catch (const Failure& failure) {
            if (!mayPass(failure)) return fail(failure.what());
        } catch (const std::exception& other) {
            return fail(other.what());
        }
    }
    device_ = device.empty() ? newDeviceName() : device;
    writer_ = std::make_unique<GradeWriter>(place_->database, place_->scheduling, place_->namer, device_,
                                            place_->syncFolder);
}

std::string ProgressKeeper::nextUid() {
    // Microseconds, never twice the same in a run: unique on the machine, and in the order given.
    const auto micros = std::chrono::duration_cast<std::chrono::microseconds>(
        std::chrono::system_clock::now().time_since_epoch());
    lastNumber_ = std::max(lastNumber_ + 1, static_cast<std::int64_t>(micros.count()));
    return device_ + ":" + std::to_string(lastNumber_);
}

std::string ProgressKeeper::record(Review review) {
    if (!writer_) return {};
    if (review.uid.empty()) review.uid = nextUid();
    writer_->write(review);
    return review.uid;
}

void ProgressKeeper::withdraw(const std::string& uid) {
    if (writer_ && !uid.empty()) writer_->write(Withdrawal{uid});
}

int ProgressKeeper::daysInARow(bool gradedToday) {
    constexpr int kLongestLooked = 3660;
    std::vector<ReviewDay> days;
    try {
        if (std::optional<ReviewLog> log = logToRead()) days = log->daysWithGrades(today() - kLongestLooked);
    } catch (const std::exception&) {
        // No streak to tell: the log says why elsewhere.
    }
    if (gradedToday && (days.empty() || days.front() != today())) days.insert(days.begin(), today());
    int inARow = 0;
    for (ReviewDay expected = today(); inARow < static_cast<int>(days.size()) && days[inARow] == expected;
         --expected) {
        ++inARow;
    }
    return inARow;
}

CardIdentity ProgressKeeper::identityOf(
    std::string_view cp437Reference,
    const std::array<std::string, ScriptureCard::lineCount>& lineFields) const {
    std::string name = cardName(cp437Reference, lineFields);
    if (const auto known = verseKeys_.find(name); known != verseKeys_.end())
        return {std::move(name), known->second};
    return identityOfName(name, place_ ? place_->namer : VerseNamer{});
}

void ProgressKeeper::knowCards(std::span<const std::string> names) {
    std::vector<std::string> unknown;
    for (const std::string& name : names) {
        if (!verseKeys_.contains(name)) unknown.push_back(name);
    }
    if (unknown.empty()) return;
    try {
        // Without the Bible: a card the log has not seen is named by it when first graded.
        std::optional<ReviewLog> log = logToRead();
        if (!log) return;
        const std::vector<KnownCard> cards = log->standings(unknown, std::nullopt, {});
        for (std::size_t n = 0; n < cards.size(); ++n) {
            if (cards[n].key.starts_with(kVersesKeyPrefix)) verseKeys_.emplace(unknown[n], cards[n].key);
        }
    } catch (const std::exception& problem) {
        fail(problem.what());
    }
}

void ProgressKeeper::cardEdited(const ScriptureCard& before, const ScriptureCard& after) {
    if (!place_ || failed_) return;
    std::error_code error;
    if (!std::filesystem::exists(place_->database, error)) return;  // no history to carry
    try {
        ReviewLog(place_->database, logScheduling(), ReviewLog::Access::ReadWrite, place_->namer)
            .addName(cardName(before.reference, before.lineFields),
                     cardName(after.reference, after.lineFields));
    } catch (const std::exception& problem) {
        notice_ = noticeOf("The history of the card edited stays with its old text: " +
                           std::string(problem.what()));
    }
}

std::string ProgressKeeper::keyOfReference(std::string_view utf8Reference) const {
    return identityOfName(std::string(utf8Reference) + '\n', place_ ? place_->namer : VerseNamer{}).key;
}

std::vector<KnownCard> ProgressKeeper::standings(std::span<const std::string> names, ReviewDay since) {
    try {
        if (std::optional<ReviewLog> log = logToRead()) return log->standings(names, since, place_->namer);
    } catch (const std::exception& problem) {
        fail(problem.what());
    }
    // No log to read: every card is new, known by the verses the Bible names. A log knows its cards
    // by their names, and the Bible, which costs more to load than the log to read, is left alone.
    const VerseNamer namer = place_ ? place_->namer : VerseNamer{};
    std::vector<KnownCard> unknown;
    for (const std::string& name : names) unknown.push_back({identityOfName(name, namer).key, {}});
    return unknown;
}

std::optional<ReviewLog> ProgressKeeper::logToRead() {
    // What is read holds the grades this program gave, unless the disk keeps them waiting.
    constexpr std::chrono::seconds kPatience{1};
    if (!place_ || failed_) return std::nullopt;
    if (writer_) writer_->waitUntilWritten(kPatience);
    std::error_code error;
    if (!std::filesystem::exists(place_->database, error)) return std::nullopt;
    return std::optional<ReviewLog>(std::in_place, place_->database, logScheduling(),
                                    ReviewLog::Access::ReadOnly);
}

std::optional<std::string> ProgressKeeper::takeNotice() {
    if (writer_ && !failed_) {
        const GradeWriter::Status status = writer_->status();
        if (status.problem && !mayPass(*status.problem)) {
            fail(status.problem->what());
        } else if (status.problem && !waitingTold_) {
            waitingTold_ = true;
            notice_ = noticeOf(std::to_string(status.waiting) +
                               (status.waiting == 1 ? " grade waits" : " grades wait") +
                               " to be written: " + status.problem->what());
        } else if (!status.problem && waitingTold_) {
            waitingTold_ = false;
            notice_ = noticeOf("The grades that waited are written to the progress log.");
        } else if (status.syncProblem && !syncTold_) {
            syncTold_ = true;
            notice_ = noticeOf(notSyncedNotice(*status.syncProblem));
        }
    }
    if (!notice_) return std::nullopt;
    if (failed_) failureTold_ = true;
    return std::exchange(notice_, std::nullopt);
}

int ProgressKeeper::waitUntilWritten(std::chrono::milliseconds patience) {
    return writer_ ? writer_->waitUntilWritten(patience) : 0;
}

int ProgressKeeper::finish(std::chrono::milliseconds patience) {
    return writer_ ? writer_->finish(patience) : 0;
}

}  // namespace corvalin
