#pragma once

#include <dlfcn.h>

#include <string>
#include <type_traits>
#include <utility>

#include "base/result.h"

namespace corvalin {

// A library opened with dlopen the first time it is needed, so that a run that never needs it
// neither waits for it nor holds its memory. It stays loaded for the life of the process.
class SharedLibrary {
public:
    // Fails with NotInstalled, saying why.
    static Result<SharedLibrary> open(const std::string& nameOrPath);

    // The function of that name as a pointer of type Function, or null when the library lacks it.
    template <typename Function>
    Function function(const char* name) const {
        return reinterpret_cast<Function>(::dlsym(handle_, name));
    }

    // As it was opened: a name the loader finds, or a path.
    const std::string& name() const { return name_; }

private:
    SharedLibrary(void* handle, std::string name) : handle_(handle), name_(std::move(name)) {}
    void* handle_;
    std::string name_;
};

// A table of the functions a program uses from one system library, each a pointer named as the
// function it holds:
//
//   #define SQLITE_FUNCTIONS(X) X(sqlite3_open_v2) X(sqlite3_close)
//   struct SqliteLibrary {
//       static constexpr const char* file = "libsqlite3.so.0";
//       SQLITE_FUNCTIONS(CORVALIN_LIBRARY_POINTER)
//       void resolveAll(const auto& resolve) { SQLITE_FUNCTIONS(CORVALIN_LIBRARY_RESOLVE) }
//   };
//
// The name is a declarator here, which parentheses would break.
#define CORVALIN_LIBRARY_POINTER(name) \
    decltype(&::name) name = nullptr;  // NOLINT(bugprone-macro-parentheses)
#define CORVALIN_LIBRARY_RESOLVE(name) resolve(name, #name);

// The table, loaded the first time it is asked for, or why it cannot be: the library is not
// installed, or lacks one of the functions.
template <typename Table>
const Result<const Table*>& loadedLibrary() {
    static Table table;
    static const Result<const Table*> loaded = []() -> Result<const Table*> {
        Result<SharedLibrary> library = SharedLibrary::open(Table::file);
        if (!library) return library.failure();
        const char* missing = nullptr;
        table.resolveAll([&](auto& pointer, const char* name) {
            pointer = library->template function<std::remove_reference_t<decltype(pointer)>>(name);
            if (pointer == nullptr && missing == nullptr) missing = name;
        });
        if (missing != nullptr) {
            return Failure(FailureKind::NotInstalled, "loading", Table::file,
                           std::string("it lacks ") + missing);
        }
        return &table;
    }();
    return loaded;
}

}  // namespace corvalin
