#pragma once

#include <chrono>
#include <filesystem>
#include <string_view>

#include "ui/printer.h"

namespace corvalin {

// Appends the listing, as UTF-8 text, to a device or file: a printer device, or a file that keeps
// the listings. A missing file is created (mode 0644, less the umask).
class FilePrinter final : public Printer {
public:
    // A device that takes nothing for `patience` is not ready after all.
    explicit FilePrinter(std::filesystem::path path,
                         std::chrono::milliseconds patience = std::chrono::seconds(30));
    ~FilePrinter() override;
    FilePrinter(const FilePrinter&) = delete;
    FilePrinter& operator=(const FilePrinter&) = delete;

    // Whether the path may take output: it is there and may be written, or it can be made.
    // Only looked at, never opened, so that the reader of a FIFO sees no end of its data.
    Readiness isReady() override;
    // The title is not used: a file has no job name.
    void beginJob(std::string_view title) override;
    void writeLine(std::string_view cp437Line) override;
    void endJob() override;
    // What was written stays where it is; a file cannot be unprinted.
    void cancelJob() noexcept override;

    // A whole document appended as it is, bytes for bytes. Throws Failure.
    void appendDocument(std::string_view document);

private:
    void write(std::string_view bytes);
    // Closes the path and throws the failure for errno.
    [[noreturn]] void fail(std::string_view step);

    std::filesystem::path path_;
    std::chrono::milliseconds patience_;
    int fd_ = -1;
};

}  // namespace corvalin
