#pragma once

#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "base/failure.h"
#include "ui/printer.h"

namespace corvalin {

// A job option for the printer, as lp -o takes it: sides=two-sided-long-edge.
struct JobOption {
    std::string name;
    std::string value;
};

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

    // A whole document of `format` (a MIME type) as one job named `title` (UTF-8), with
    // `options` over the destination's own. Throws Failure; a job that fails is cancelled.
    void printDocument(std::string_view title, std::string_view document, const char* format,
                       std::span<const JobOption> options);

private:
    struct Job;

    // Creates the job and starts its one document.
    void startJob(const std::string& title, const char* format, std::span<const JobOption> options);
    void send(std::string_view bytes, std::string_view step);

    // Cancels the job under way and throws the failure, with the scheduler's own message.
    [[noreturn]] void abandonJob(FailureKind kind, std::string_view step);

    std::optional<NamedSetting> queue_;
    std::unique_ptr<Job> job_;
};

// The media that the user's lpoptions give the default destination ("A4", "Letter,Tray2");
// nothing when they give none or the printing system cannot be asked.
std::optional<std::string> defaultDestinationMedia();

}  // namespace corvalin
