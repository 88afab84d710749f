/*
 * Turns a false condition into a thrown Failure that carries its source place as the path.
 */
#include "base/invariant.h"

#include <string>
#include <string_view>

#include "base/failure.h"

namespace corvalin {

void invariant(bool holds, const char* what, const char* file, int line) {
    if (holds) return;
    const std::string_view path = file;
    // Without a slash, rfind gives npos, and npos + 1 wraps to 0, which keeps the whole name.
    throw Failure(FailureKind::Internal, "",
                  std::string(path.substr(path.rfind('/') + 1)) + ":" + std::to_string(line),
                  std::string("broken invariant: ") + what);
}

}  // namespace corvalin
