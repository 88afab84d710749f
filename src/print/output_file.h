#pragma once

#include <chrono>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "packs/posix_file.h"

namespace corvalin {

// Where the names lead: the files that a document is made of, which its output must never
// overwrite. A name that leads to nothing is left out (reading it reports that).
std::vector<posix::FileIdentity> filesNamed(std::span<const std::string> names);

// A file a user named for a command's output, such as the PDF of `corvalin cards -o FILE`.
struct OutputFile {
    std::filesystem::path path;                    // as the program reaches it
    std::string shown;                             // as the user named it, for messages
    std::span<const posix::FileIdentity> sources;  // what the output is made of
    std::string_view sourceRefusal;                // why a source is refused: "is one of the packs..."
    // A FIFO or device that takes nothing for this long fails the write.
    std::chrono::milliseconds patience = std::chrono::seconds(30);
};

// Throws the refusal when the name leads to one of the sources, before any work is done.
void refuseASource(const OutputFile& output);

// Writes the bytes where the name leads, by what is there:
//  - nothing: a new file, written whole (beside the name, then renamed to it), in the mode that
//    the umask gives;
//  - a regular file: replaced whole in the same way, with its owner, group and mode kept. It is
//    written in place instead, the name and its file kept, where the file has other hard links
//    (so that every name shows the new bytes), where its folder takes no new file, or where it
//    belongs to another user whom the new file cannot be given to; in place, a stopped run can
//    leave it part-written, and a file that may not be written is refused;
//  - a symbolic link: followed, and what it leads to is written as above; the link stays. A link
//    that leads to nothing is refused: the file itself must be named;
//  - a character device or a FIFO: written through, never replaced, its write error the
//    failure (/dev/full: a full disk). A FIFO that no program reads is refused at once rather
//    than waited on, and one whose reader takes nothing for `patience` fails;
//  - a folder, a block device or a socket: refused;
//  - one of the sources: refused.
// Throws Failure naming `shown`; a refusal writes nothing.
void writeOutputFile(const OutputFile& output, std::string_view bytes);

}  // namespace corvalin
