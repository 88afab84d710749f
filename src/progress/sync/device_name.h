#pragma once

#include <string>
#include <string_view>

namespace corvalin {

// A name for this machine, for a log that has none yet: its host name and a few random letters,
// so that two machines of one name differ ("laptop-3f2a").
std::string newDeviceName();

// Whether a text can name a machine: it names the machine's journal file and comes before the
// ':' of its grades' uids, so it is letters, digits, '.', '-' and '_', at most 64 of them.
bool isDeviceName(std::string_view name);

}  // namespace corvalin
