#include "base/invariant.h"

#include <string>
#include <string_view>

#include "base/failure.h"

namespace corvalin {

void invariant(bool holds, const char* what, std::source_location where) {
    if (holds) return;
    const std::string_view file = where.file_name();
    throw Failure(FailureKind::Internal, "",
                  std::string(file.substr(file.rfind('/') + 1)) + ":" + std::to_string(where.line()),
                  std::string("broken invariant: ") + what);
}

}  // namespace corvalin
