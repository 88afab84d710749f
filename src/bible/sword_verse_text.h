#pragma once

#include <swfilter.h>

#include <string>

namespace sword {
class SWModule;
class VerseKey;
}  // namespace sword

namespace corvalin {

// A raw filter that marks where each note ends, so that plainVerseText can tell whether a note
// stood between two words.
class NoteEndMarks final : public sword::SWFilter {
public:
    char processText(sword::SWBuf& text, const sword::SWKey* key, const sword::SWModule* module) override;
};

// The verse at `verse` of a module that has NoteEndMarks among its raw filters, in plain text
// as SWORD renders it, but with a blank where a note stood between two words.
std::string plainVerseText(sword::SWModule& module, const sword::VerseKey& verse);

}  // namespace corvalin
