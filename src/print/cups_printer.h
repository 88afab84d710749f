#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "base/failure.h"
#include "base/run_settings.h"
#include "ui/printer.h"

namespace corvalin {

// Prints through the CUPS scheduler to the user's default destination, chosen as `lp` chooses it
// (LPDEST, PRINTER, lpoptions, the scheduler's default; CUPS_SERVER says which scheduler). A listing
// is one plain-text UTF-8 job, created by beginJob and released for printing only by endJob.
class CupsPrinter final : public Printer {
public:
    // `queue` is the setting that names the destination, for the message when there is none
    // of that name (libcups reads the setting itself).
    explicit CupsPrinter(std::optional<NamedSetting> queue = std::nullopt);
    // Cancels a job that was begun and never ended, so that an interrupted listing never prints.
    ~CupsPrinter() override;
    CupsPrinter(const CupsPrinter&) = delete;
    CupsPrinter& operator=(const CupsPrinter&) = delete;

    // Asks the scheduler now: the default destination exists, accepts jobs and is not stopped.
    Readiness isReady() override;
    void beginJob(std::string_view title) override;
    void writeLine(std::string_view cp437Line) override;
    void endJob() override;
    void cancelJob() noexcept override;

private:
    struct Job;

    // Cancels the job under way and throws the failure, with the scheduler's own message.
    [[noreturn]] void abandonJob(FailureKind kind, std::string_view step);

    std::optional<NamedSetting> queue_;
    std::unique_ptr<Job> job_;
};

}  // namespace corvalin
