#include "progress/keeper/progress_keeper.h"

#include <cctype>
#include <exception>
#include <system_error>
#include <utility>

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

}  // namespace

std::chrono::sys_seconds ProgressKeeper::systemNow() {
    return std::chrono::floor<std::chrono::seconds>(std::chrono::system_clock::now());
}

ProgressKeeper::ProgressKeeper(Place place, Clock clock)
    : place_(std::make_unique<Place>(std::move(place))),
      clock_(std::move(clock)),
      namer_(place_->namer),
      scheduling_(place_->scheduling, kFsrs6DefaultWeights),
      fingerprint_(scheduling_.fingerprint()) {}

ProgressKeeper ProgressKeeper::ofSettings(const LogSettings& log, const SyncSettings& sync,
                                          VerseNamer namer) {
    if (!log.database) {
        ProgressKeeper none;
        if (!log.turnedOff) none.notice_ = noticeOf("Progress is not kept: " + log.whyNone);
        return none;
    }
    return ProgressKeeper(
        Place{*log.database, log.scheduling, std::move(namer), sync.device, sync.folder, log.spare});
}

ProgressKeeper::~ProgressKeeper() = default;
ProgressKeeper::ProgressKeeper(ProgressKeeper&&) noexcept = default;
ProgressKeeper& ProgressKeeper::operator=(ProgressKeeper&&) noexcept = default;

void ProgressKeeper::fail(const std::string& why) {
    failed_ = true;
    if (!failureTold_) notice_ = noticeOf("Progress is not kept: " + why);
}

void ProgressKeeper::scheduleUnder(Scheduling scheduling) {
    scheduling_ = std::move(scheduling);
    fingerprint_ = scheduling_.fingerprint();
}

void ProgressKeeper::syncGrades() {
    if (!place_ || !place_->syncFolder || failed_) return;
    try {
        const std::vector<std::string> notices = mergeSyncedGrades(SyncedLog{
            place_->database, place_->scheduling, place_->namer, place_->device, *place_->syncFolder});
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
            const std::unique_ptr<ReviewLog> probe = logToRead();
            if (device.empty() && probe) device = probe->meta().keptDeviceName().value_or("");
        } catch (const Failure& failure) {
            if (!mayPass(failure)) return fail(failure.what());
        } catch (const std::exception& other) {
            return fail(other.what());
        }
        if (failed_) return;
    }
    device_ = device.empty() ? newDeviceName() : device;
    writer_ = std::make_unique<GradeWriter>(WaitingPlaces{place_->database, place_->spare},
                                            place_->scheduling, namer_, device_, place_->syncFolder);
}

std::string ProgressKeeper::nextUid() {
    // Microseconds, never twice the same in a run: unique on the machine, and in the order given.
    const auto micros = std::chrono::duration_cast<std::chrono::microseconds>(
        std::chrono::system_clock::now().time_since_epoch());
    lastNumber_ = std::max(lastNumber_ + 1, static_cast<std::int64_t>(micros.count()));
    return device_ + ":" + std::to_string(lastNumber_);
}

void ProgressKeeper::takeUpWritersScheduling() {
    if (!writer_) return;
    const std::optional<GradeWriter::SchedulingFound> found = writer_->schedulingFound();
    if (!found) return;
    if (found->settings == scheduling_.settings() &&
        found->weights == scheduling_.scheduler.parameters().weights)
        return;
    scheduleUnder(Scheduling(found->settings, found->weights));
}

CardAnswer ProgressKeeper::answer(const Asking& asking, const Response& response, ReviewSession& session) {
    takeUpWritersScheduling();
    const std::string& key = asking.card.key;
    const AnswersSoFar soFar = session.answersOf(key);
    const Verdict verdict = verdictOf(response, soFar);
    const std::optional<CardState> before = session.stateOf(key);
    CardAnswer answer{
        {{}, asking.card, now(), verdict.grade, verdict.rating, asking.direction, asking.mode, asking.pack},
        before,
        verdict.rating ? scheduling_.scheduler.review(before, {today(), *verdict.rating}) : before,
        fingerprint_};
    session.take(answer, afterAnswer(verdict, soFar));
    if (writer_) {
        answer.review.uid = nextUid();
        writer_->write(answer);
    }
    return answer;
}

void ProgressKeeper::takeBack(const CardAnswer& answer) {
    if (writer_ && !answer.review.uid.empty()) writer_->write(Withdrawal{answer.review.uid});
}

int ProgressKeeper::daysInARow(bool gradedToday) {
    constexpr int kLongestLooked = 3660;
    std::vector<ReviewDay> days;
    try {
        if (const std::unique_ptr<ReviewLog> log = logToRead())
            days = log->reader().daysWithGrades(today() - kLongestLooked);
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

CardIdentity ProgressKeeper::identityOf(std::string_view cp437Reference,
                                        const std::array<std::string, ScriptureCard::lineCount>& lineFields,
                                        std::string_view keyKnown) const {
    return namer_.identityOf(cardName(cp437Reference, lineFields), keyKnown);
}

void ProgressKeeper::knowCards(std::span<const std::string> names, ReviewSession& session) {
    try {
        // Without the Bible: a card the log has not seen is named by it when first graded.
        const std::unique_ptr<ReviewLog> log = logToRead();
        if (!log) return;
        const std::vector<KnownCard> cards = log->reader().standings(names, std::nullopt, CardNamer());
        for (std::size_t n = 0; n < cards.size(); ++n) {
            namer_.know(names[n], cards[n].key);
            session.know(cards[n].key, cards[n].standing.state);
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
        ReviewLog(place_->database, ReviewLog::Access::ReadWrite, place_->scheduling, namer_)
            .store()
            .addName(cardName(before.reference, before.lineFields),
                     cardName(after.reference, after.lineFields));
    } catch (const std::exception& problem) {
        notice_ = noticeOf("The history of the card edited stays with its old text: " +
                           std::string(problem.what()));
    }
}

std::vector<KnownCard> ProgressKeeper::standings(std::span<const std::string> names, ReviewDay since) {
    try {
        if (const std::unique_ptr<ReviewLog> log = logToRead())
            return log->reader().standings(names, since, namer_);
    } catch (const std::exception& problem) {
        fail(problem.what());
    }
    // No log to read: every card is new, known by the verses the Bible names. A log knows its cards
    // by their names, and the Bible, which costs more to load than the log to read, is left alone.
    std::vector<KnownCard> unknown;
    for (const std::string& name : names) unknown.push_back({namer_.identityOf(name).key, {}});
    return unknown;
}

std::unique_ptr<ReviewLog> ProgressKeeper::logToRead() {
    // What is read holds the grades this program gave, unless the disk keeps them waiting.
    constexpr std::chrono::seconds kPatience{1};
    if (!place_ || failed_) return nullptr;
    if (writer_) writer_->waitUntilWritten(kPatience);
    std::error_code error;
    if (!std::filesystem::exists(place_->database, error)) return nullptr;
    auto log = std::make_unique<ReviewLog>(place_->database, ReviewLog::Access::ReadOnly, place_->scheduling);
    // The weights the log keeps schedule what this program does, from its first look on.
    if (log->scheduling().fingerprint() != fingerprint_) scheduleUnder(log->scheduling());
    return log;
}

std::optional<std::string> ProgressKeeper::takeNotice() {
    const GradeWriter::Status status = writer_ ? writer_->status() : GradeWriter::Status{};
    if (status.keptNowhere && !keptNowhereTold_) {
        // Told at once, whatever else is wrong: these are lost if the program ends now.
        keptNowhereTold_ = true;
        return noticeOf(std::to_string(status.waiting) + (status.waiting == 1 ? " grade is" : " grades are") +
                        " kept nowhere, lost if the program ends now: " + status.keptNowhere->what());
    }
    if (!status.keptNowhere) keptNowhereTold_ = false;
    if (writer_ && !failed_) {
        takeUpWritersScheduling();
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

GradeWriter::Leftover ProgressKeeper::finish(std::chrono::milliseconds patience) {
    if (!writer_) return {};
    // Another program holding the log lets it go within moments; a full disk or a broken one is
    // not mended while the user waits at the end.
    const std::optional<Failure> problem = writer_->status().problem;
    return writer_->finish(problem && problem->kind() != FailureKind::Busy ? std::chrono::milliseconds(0)
                                                                           : patience);
}

WaitingPlaces ProgressKeeper::waitingPlaces() const {
    return place_ ? WaitingPlaces{place_->database, place_->spare} : WaitingPlaces{};
}

}  // namespace corvalin
