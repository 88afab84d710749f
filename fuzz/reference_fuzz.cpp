// Any bytes as the words of a command line and as references: reading them never crashes, and
// what is let through to SWORD is short, with no number past three digits and no words after
// the numbers of a passage that the reader did not read as a book.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "bible/reference_syntax.h"

namespace {

// The longest run of digits in the text.
std::size_t longestNumber(std::string_view text) {
    std::size_t longest = 0;
    std::size_t run = 0;
    for (const char c : text) {
        run = c >= '0' && c <= '9' ? run + 1 : 0;
        if (run > longest) longest = run;
    }
    return longest;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace corvalin;
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    // The words of a command line, parted where the shell would have parted them.
    std::vector<std::string> words;
    for (std::size_t start = 0; start <= bytes.size();) {
        const std::size_t end = std::min(bytes.find('\0', start), bytes.size());
        words.emplace_back(bytes.substr(start, end - start));
        start = end + 1;
    }
    std::size_t wordBytes = 0;
    for (const std::string& word : words) wordBytes += word.size();
    std::size_t referenceBytes = 0;
    for (const std::string& reference : referencesInWords(words)) {
        referenceBytes += reference.size();
        const Result<std::vector<std::string>> books = booksOfReference(reference);
        if (!books) continue;
        if (reference.size() > longestReference || longestNumber(reference) > 3) std::abort();
        for (const std::string& book : *books) {
            if (book.empty() || book.size() > reference.size()) std::abort();
        }
    }
    // The words are joined by one blank each, never lost or doubled.
    if (!words.empty() && referenceBytes < wordBytes) std::abort();
    if (referenceBytes > wordBytes + words.size()) std::abort();
    return 0;
}
