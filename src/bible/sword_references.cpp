#include "bible/sword_references.h"

#include <listkey.h>

#include <cstring>

namespace corvalin {
namespace {

bool isVerse(const sword::VerseKey& key) {
    return key.getTestament() >= 1 && key.getChapter() >= 1 && key.getChapter() <= key.getChapterMax() &&
           key.getVerse() >= 1 && key.getVerse() <= key.getVerseMax();
}

// The text of the first or the last verse of the versification.
std::string endText(const sword::VerseKey& versification, sword::SW_POSITION end) {
    sword::VerseKey key(versification);
    key.setPosition(end);
    return key.getText();
}

}  // namespace

std::optional<std::vector<VerseRange>> verseRanges(const sword::VerseKey& versification,
                                                   const std::string& reference) {
    sword::VerseKey parser(versification);
    // Normalising would carry "John 99:1" on into Galatians; unnormalised, it stays out of range.
    parser.setAutoNormalize(false);
    // SWORD gives a reference without a book ("3:16") the book of the key it starts from. Read
    // from both ends of the Bible, such a reference reads two ways.
    const std::string top = endText(parser, sword::TOP);
    const std::string bottom = endText(parser, sword::BOTTOM);
    sword::ListKey list = parser.parseVerseList(reference.c_str(), top.c_str(), true, true);
    const sword::ListKey fromBottom = parser.parseVerseList(reference.c_str(), bottom.c_str(), true, true);
    if (list.getCount() == 0 || std::strcmp(list.getRangeText(), fromBottom.getRangeText()) != 0) {
        return std::nullopt;
    }
    std::vector<VerseRange> ranges;
    for (int i = 0; i < list.getCount(); ++i) {
        const auto* element = dynamic_cast<const sword::VerseKey*>(list.getElement(i));
        if (element == nullptr) return std::nullopt;
        VerseRange range{element->isBoundSet() ? element->getLowerBound() : *element,
                         element->isBoundSet() ? element->getUpperBound() : *element};
        if (!isVerse(range.first) || !isVerse(range.last) || range.first.compare(range.last) > 0) {
            return std::nullopt;
        }
        ranges.push_back(std::move(range));
    }
    return ranges;
}

std::size_t versesSpanned(const std::vector<VerseRange>& ranges) {
    std::size_t verses = 0;
    for (const VerseRange& range : ranges) {
        // The index counts the headings of books and chapters too, so this is a little more.
        verses += static_cast<std::size_t>(range.last.getIndex() - range.first.getIndex() + 1);
    }
    return verses;
}

}  // namespace corvalin
