#pragma once

#include <sqlite3.h>

#include <string>

namespace corvalin {

// The SQLite functions the review log uses.
// clang-format off
#define CORVALIN_SQLITE_FUNCTIONS(X) \
    X(sqlite3_bind_int64) \
    X(sqlite3_bind_null) \
    X(sqlite3_bind_text) \
    X(sqlite3_busy_timeout) \
    X(sqlite3_close) \
    X(sqlite3_column_int64) \
    X(sqlite3_column_type) \
    X(sqlite3_errmsg) \
    X(sqlite3_exec) \
    X(sqlite3_finalize) \
    X(sqlite3_open_v2) \
    X(sqlite3_prepare_v2) \
    X(sqlite3_reset) \
    X(sqlite3_step)
// clang-format on

// SQLite is loaded the first time the review log is opened, when a drill starts or a progress
// command runs: a program that only edits or prints never loads it.
struct SqliteLibrary {
// The name is a declarator here, which parentheses would break.
#define CORVALIN_SQLITE_POINTER(name) decltype(&::name) name = nullptr;  // NOLINT(bugprone-macro-parentheses)
    CORVALIN_SQLITE_FUNCTIONS(CORVALIN_SQLITE_POINTER)
#undef CORVALIN_SQLITE_POINTER
};

// The loaded library, or null with `problem` set when SQLite is not installed.
const SqliteLibrary* sqliteLibrary(std::string& problem);

}  // namespace corvalin
