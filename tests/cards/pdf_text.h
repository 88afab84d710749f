#pragma once

// A PDF as a reader finds it, through poppler's tools (Debian package poppler-utils): its
// pages and where each word of its text stands.

#include <filesystem>
#include <string>
#include <vector>

#include "cards/card_sheet_layout.h"

namespace corvalin {

struct PdfPage {
    double width;  // points
    double height;
};

struct PdfWord {
    int page;                       // from 1
    double xMin, yMin, xMax, yMax;  // points from the page's top left corner
    std::string text;
};

// The pages of the PDF, as pdfinfo reports them. Throws std::runtime_error when pdfinfo cannot
// read it.
std::vector<PdfPage> pdfPages(const std::filesystem::path& pdf);

// Every word of the PDF's text, as pdftotext -bbox finds it.
std::vector<PdfWord> pdfWords(const std::filesystem::path& pdf);

// Whether the word lies wholly inside the box (in millimetres).
bool wordInside(const PdfWord& word, const PageBox& box);

// The words of one page inside the box, in reading order, joined by blanks.
std::string textInside(const std::vector<PdfWord>& words, int page, const PageBox& box);

}  // namespace corvalin
