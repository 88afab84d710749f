#include "print/cups_printer.h"

#include <cups/cups.h>

#include <cstdlib>
#include <cstring>

#include "console/code_page_437.h"
#include "print/cups_library.h"

namespace corvalin {

namespace {

// Every call goes through the library loaded on first use; a job or a destination exists only
// once it has been loaded, so releasing them never fails.
const CupsLibrary& cups() { return cupsLibrary(); }

// Long enough for a scheduler on another host; a local one answers at once.
constexpr int kConnectTimeoutMs = 30000;

struct DestFree {
    void operator()(cups_dest_t* dest) const { cups().cupsFreeDests(1, dest); }
};
struct HttpClose {
    void operator()(http_t* http) const { cups().httpClose(http); }
};
struct DestInfoFree {
    void operator()(cups_dinfo_t* info) const { cups().cupsFreeDestInfo(info); }
};
using DestPtr = std::unique_ptr<cups_dest_t, DestFree>;
using HttpPtr = std::unique_ptr<http_t, HttpClose>;
using DestInfoPtr = std::unique_ptr<cups_dinfo_t, DestInfoFree>;

// The destination's options (the user's lpoptions, as `lp` passes them on) with `options` over them.
class JobOptions {
public:
    JobOptions(const cups_dest_t& dest, std::span<const JobOption> options) {
        for (int i = 0; i < dest.num_options; ++i) add(dest.options[i].name, dest.options[i].value);
        for (const JobOption& option : options) add(option.name.c_str(), option.value.c_str());
    }
    ~JobOptions() { cups().cupsFreeOptions(count_, options_); }
    JobOptions(const JobOptions&) = delete;
    JobOptions& operator=(const JobOptions&) = delete;

    int count() const { return count_; }
    cups_option_t* options() const { return options_; }

private:
    void add(const char* name, const char* value) {
        count_ = cups().cupsAddOption(name, value, count_, &options_);
    }

    int count_ = 0;
    cups_option_t* options_ = nullptr;
};

// The destination `lp` would use, with its attributes as the scheduler reports them now.
DestPtr defaultDestination() { return DestPtr(cups().cupsGetNamedDest(CUPS_HTTP_DEFAULT, nullptr, nullptr)); }

// A connection of its own to the scheduler for each job, so that a document being sent never
// blocks other requests. (cupsConnectDest would take the host from the queue's URI, "localhost",
// and miss a scheduler that CUPS_SERVER names by its socket.)
HttpPtr connectToScheduler() {
    return HttpPtr(cups().httpConnect2(cups().cupsServer(), cups().ippPort(), nullptr, AF_UNSPEC,
                                       cups().cupsEncryption(), 1, kConnectTimeoutMs, nullptr));
}

bool succeeded(ipp_status_t status) { return status <= IPP_STATUS_OK_EVENTS_COMPLETE; }

// What the scheduler answered, or else what the connection ran into.
std::string reason(http_t* http) {
    if (!succeeded(cups().cupsLastError()) || http == nullptr || cups().httpError(http) == 0)
        return cups().cupsLastErrorString();
    return std::strerror(cups().httpError(http));
}

Failure printingFailure(FailureKind kind, std::string_view step, const cups_dest_t* dest, http_t* http) {
    const std::string operation = "printing: " + std::string(step) + (dest != nullptr ? " on" : "");
    return Failure(kind, operation, dest != nullptr ? dest->name : "", reason(http));
}

}  // namespace

struct CupsPrinter::Job {
    DestPtr dest;
    HttpPtr http;
    DestInfoPtr info;
    int id = 0;
};

CupsPrinter::CupsPrinter(std::optional<NamedSetting> queue) : queue_(std::move(queue)) {}

CupsPrinter::~CupsPrinter() { cancelJob(); }

Readiness CupsPrinter::isReady() {
    DestPtr dest = defaultDestination();
    if (!dest) {
        if (queue_) {
            return notReady("there is no printer " + queue_->value + " (set in " + queue_->name + ")");
        }
        return notReady("no default printer is set: set PRINTER or CORVALIN_PRINTER");
    }
    const std::string queue = dest->name;
    const char* accepting =
        cups().cupsGetOption("printer-is-accepting-jobs", dest->num_options, dest->options);
    const char* state = cups().cupsGetOption("printer-state", dest->num_options, dest->options);
    if (accepting == nullptr || std::string_view(accepting) != "true") {
        return notReady("queue " + queue + " is not accepting jobs");
    }
    if (state == nullptr || std::atoi(state) == IPP_PSTATE_STOPPED) {
        return notReady("queue " + queue + " is stopped");
    }
    return Done{};
}

void CupsPrinter::beginJob(std::string_view title) { startJob(cp437ToUtf8(title), CUPS_FORMAT_TEXT, {}); }

void CupsPrinter::startJob(const std::string& title, const char* format, std::span<const JobOption> options) {
    auto job = std::make_unique<Job>();
    job->dest = defaultDestination();
    if (!job->dest) {
        throw printingFailure(FailureKind::DeviceFault, "finding the default destination", nullptr, nullptr);
    }
    cups_dest_t* dest = job->dest.get();
    job->http = connectToScheduler();
    if (!job->http) throw printingFailure(FailureKind::DeviceFault, "connecting", dest, nullptr);
    job->info.reset(cups().cupsCopyDestInfo(job->http.get(), dest));
    if (!job->info) {
        throw printingFailure(FailureKind::DeviceFault, "asking for the destination's details", dest,
                              job->http.get());
    }

    const JobOptions jobOptions(*dest, options);
    if (!succeeded(cups().cupsCreateDestJob(job->http.get(), dest, job->info.get(), &job->id, title.c_str(),
                                            jobOptions.count(), jobOptions.options()))) {
        throw printingFailure(FailureKind::DeviceFault, "creating the job", dest, job->http.get());
    }
    job_ = std::move(job);
    if (cups().cupsStartDestDocument(job_->http.get(), dest, job_->info.get(), job_->id, title.c_str(),
                                     format, 0, nullptr, 1) != HTTP_STATUS_CONTINUE) {
        abandonJob(FailureKind::DeviceFault, "starting the document");
    }
}

void CupsPrinter::writeLine(std::string_view cp437Line) {
    std::string line = cp437ToUtf8(cp437Line);
    line += '\n';
    send(line, "sending a line");
}

void CupsPrinter::send(std::string_view bytes, std::string_view step) {
    if (cups().cupsWriteRequestData(job_->http.get(), bytes.data(), bytes.size()) != HTTP_STATUS_CONTINUE) {
        abandonJob(FailureKind::DeviceIoError, step);
    }
}

void CupsPrinter::printDocument(std::string_view title, std::string_view document, const char* format,
                                std::span<const JobOption> options) {
    startJob(std::string(title), format, options);
    send(document, "sending the document");
    endJob();
}

void CupsPrinter::endJob() {
    if (!succeeded(cups().cupsFinishDestDocument(job_->http.get(), job_->dest.get(), job_->info.get()))) {
        abandonJob(FailureKind::DeviceIoError, "completing the job");
    }
    job_.reset();
}

void CupsPrinter::cancelJob() noexcept {
    if (!job_) return;
    std::unique_ptr<Job> job = std::move(job_);
    // Dropping the job's connection abandons a document still being sent.
    job->http.reset();
    cups().cupsCancelJob2(CUPS_HTTP_DEFAULT, job->dest->name, job->id, 0);
}

void CupsPrinter::abandonJob(FailureKind kind, std::string_view step) {
    Failure failure = printingFailure(kind, step, job_->dest.get(), job_->http.get());
    cancelJob();
    throw failure;
}

std::optional<std::string> defaultDestinationMedia() {
    if (!loadedLibrary<CupsLibrary>()) return std::nullopt;
    const DestPtr dest = defaultDestination();
    if (!dest) return std::nullopt;
    const char* media = cups().cupsGetOption("media", dest->num_options, dest->options);
    if (media == nullptr) return std::nullopt;
    return media;
}

}  // namespace corvalin
