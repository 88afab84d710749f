#include "progress/sqlite_library.h"

#include "packs/shared_library.h"

namespace corvalin {
namespace {

// The reason why the library cannot be used, or nothing when it was loaded.
std::string load(SqliteLibrary& library) {
    const SharedLibrary sqlite = openSharedLibrary("libsqlite3.so.0");
    if (sqlite.handle == nullptr) return sqlite.problem;
#define CORVALIN_SQLITE_RESOLVE(name)                                 \
    library.name = functionIn<decltype(library.name)>(sqlite, #name); \
    if (library.name == nullptr) return "libsqlite3.so.0 lacks " #name;
    CORVALIN_SQLITE_FUNCTIONS(CORVALIN_SQLITE_RESOLVE)
#undef CORVALIN_SQLITE_RESOLVE
    return {};
}

}  // namespace

const SqliteLibrary* sqliteLibrary(std::string& problem) {
    static SqliteLibrary library;
    static const std::string loadProblem = load(library);
    problem = loadProblem;
    return loadProblem.empty() ? &library : nullptr;
}

}  // namespace corvalin
