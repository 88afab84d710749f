/*
 * Runs poppler's command line tools and turns what they print into page sizes and words with their
 * places. Regular expressions pick the figures out of the output, and the boxes, given in
 * millimetres, are converted to points before a word is held against them. textInside builds on
 * this to give the text of one card as a single string that a test can compare.
 */
#include "pdf_text.h"

#include <algorithm>
#include <regex>
#include <sstream>
#include <stdexcept>

#include "subprocess.h"

namespace corvalin {
namespace {

std::string output(const std::string& program, const std::vector<std::string>& arguments) {
    const ProgramRun run = runProgram(program, arguments);
    // Throwing keeps a PDF that cannot be read from passing as one without pages or words.
    if (run.status != 0) throw std::runtime_error(program + " failed: " + run.err);
    return run.out;
}

std::string withoutEntities(std::string text) {
    // The ampersand comes last: done first, it would turn &amp;lt; into &lt; and then into <, when
    // the text meant is &lt;.
    static const std::pair<const char*, const char*> kEntities[] = {
        {"&lt;", "<"}, {"&gt;", ">"}, {"&quot;", "\""}, {"&apos;", "'"}, {"&#39;", "'"}, {"&amp;", "&"}};
    for (const auto& [entity, character] : kEntities) {
        // The search resumes after the character just put in, so a new ampersand is not read as
        // the start of another entity.
        for (std::size_t at = text.find(entity); at != std::string::npos; at = text.find(entity, at + 1))
            text.replace(at, std::string(entity).size(), character);
    }
    return text;
}

// A little slack for the rounding of the coordinates.
constexpr double kSlack = 0.01;

}  // namespace

std::vector<PdfPage> pdfPages(const std::filesystem::path& pdf) {
    // Given a range, pdfinfo prints a size line for each page, which the pattern needs; without
    // one it prints a single line with no page number. An end past the last page is cut to the
    // last.
    const std::string info = output("pdfinfo", {"-f", "1", "-l", "100000", pdf.string()});
    static const std::regex size(R"(Page +\d+ size: +([\d.]+) x ([\d.]+) pts)");
    std::vector<PdfPage> pages;
    for (std::sregex_iterator match(info.begin(), info.end(), size), end; match != end; ++match)
        pages.push_back({std::stod((*match)[1]), std::stod((*match)[2])});
    return pages;
}

std::vector<PdfWord> pdfWords(const std::filesystem::path& pdf) {
    std::istringstream lines(output("pdftotext", {"-bbox", pdf.string(), "-"}));
    // The raw string has the delimiter re because the pattern itself contains a parenthesis
    // followed by a quote, which would end a plain one.
    static const std::regex word(
        R"re(<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)">(.*)</word>)re");
    std::vector<PdfWord> words;
    int page = 0;
    for (std::string line; std::getline(lines, line);) {
        // The words carry no page number of their own; each belongs to the page whose tag came
        // last before it.
        if (line.find("<page ") != std::string::npos) ++page;
        std::smatch match;
        if (!std::regex_search(line, match, word)) continue;
        words.push_back({page, std::stod(match[1]), std::stod(match[2]), std::stod(match[3]),
                         std::stod(match[4]), withoutEntities(match[5])});
    }
    return words;
}

bool wordInside(const PdfWord& word, const PageBox& box) {
    // The slack widens the box on all four sides, so a word that ends right at an edge still
    // counts as inside.
    const double left = box.x * pointsPerMillimetre - kSlack;
    const double top = box.y * pointsPerMillimetre - kSlack;
    const double right = (box.x + box.width) * pointsPerMillimetre + kSlack;
    const double bottom = (box.y + box.height) * pointsPerMillimetre + kSlack;
    return word.xMin >= left && word.yMin >= top && word.xMax <= right && word.yMax <= bottom;
}

std::string textInside(const std::vector<PdfWord>& words, int page, const PageBox& box) {
    std::vector<const PdfWord*> found;
    for (const PdfWord& word : words) {
        // The pointers refer to the caller's words, which stay unchanged while they are in use.
        if (word.page == page && wordInside(word, box)) found.push_back(&word);
    }
    // Line by line from the top; the words of a line share their top.
    std::ranges::sort(found, [](const PdfWord* a, const PdfWord* b) {
        return a->yMin != b->yMin ? a->yMin < b->yMin : a->xMin < b->xMin;
    });
    std::string text;
    for (const PdfWord* word : found) text += (text.empty() ? "" : " ") + word->text;
    return text;
}

}  // namespace corvalin
