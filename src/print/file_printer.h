#pragma once

#include <filesystem>
#include <string_view>

#include "print/printer.h"

namespace corvalin {

// Appends the listing, as UTF-8 text, to a device or file: a printer device, or a file that keeps
// the listings. A missing file is created (mode 0644, less the umask).
class FilePrinter final : public Printer {
public:
    explicit FilePrinter(std::filesystem::path path);
    ~FilePrinter() override;
    FilePrinter(const FilePrinter&) = delete;
    FilePrinter& operator=(const FilePrinter&) = delete;

    // Whether the path takes output now; never waits for a reader and writes nothing.
    bool isReady() override;
    // The title is not used: a file has no job name.
    void beginJob(std::string_view title) override;
    void writeLine(std::string_view cp437Line) override;
    void endJob() override;
    // What was written stays where it is; a file cannot be unprinted.
    void cancelJob() noexcept override;

private:
    // Closes the path and throws the failure for errno.
    [[noreturn]] void fail(std::string_view step);

    std::filesystem::path path_;
    int fd_ = -1;
};

}  // namespace corvalin
