#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace corvalin {

// A pack file as the commands read it: its first records and its whole length.
struct PackFileBytes {
    std::string bytes;        // at most the records of the largest pack and one more
    std::int64_t length = 0;  // of the whole file
};

// Reads a pack for export and check. Only a regular file is read: a FIFO or a device is refused
// at once, without waiting on it, and a huge file is not read beyond what the program could
// load. Throws Failure naming the file.
PackFileBytes readPackFile(const std::string& name);

// Gives each line of a text (a file, or standard input for "-") to `line`, without its line
// end, until `line` returns false or the text ends. A line longer than `longestLine` is not
// kept: `overlong` is called for it instead. Throws Failure naming the text.
void readTextLines(const std::string& name, std::size_t longestLine,
                   const std::function<bool(std::string_view)>& line, const std::function<void()>& overlong);

// The name a text is reported by: "<stdin>" for "-".
std::string textSourceName(const std::string& name);

}  // namespace corvalin
