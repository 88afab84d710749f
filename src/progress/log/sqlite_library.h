#pragma once

#include <sqlite3.h>

#include "base/shared_library.h"

namespace corvalin {

// The SQLite functions the review log uses.
// clang-format off
#define CORVALIN_SQLITE_FUNCTIONS(X) \
    X(sqlite3_bind_blob) \
    X(sqlite3_bind_double) \
    X(sqlite3_bind_int64) \
    X(sqlite3_bind_null) \
    X(sqlite3_bind_text) \
    X(sqlite3_busy_handler) \
    X(sqlite3_busy_timeout) \
    X(sqlite3_changes) \
    X(sqlite3_clear_bindings) \
    X(sqlite3_close) \
    X(sqlite3_column_blob) \
    X(sqlite3_column_bytes) \
    X(sqlite3_column_count) \
    X(sqlite3_column_double) \
    X(sqlite3_column_int64) \
    X(sqlite3_column_name) \
    X(sqlite3_column_text) \
    X(sqlite3_column_type) \
    X(sqlite3_db_config) \
    X(sqlite3_errmsg) \
    X(sqlite3_exec) \
    X(sqlite3_extended_errcode) \
    X(sqlite3_finalize) \
    X(sqlite3_last_insert_rowid) \
    X(sqlite3_open_v2) \
    X(sqlite3_prepare_v2) \
    X(sqlite3_progress_handler) \
    X(sqlite3_reset) \
    X(sqlite3_step)
// clang-format on

// SQLite is loaded the first time the review log is opened, when a drill starts or a progress
// command runs (loadedLibrary<SqliteLibrary>()): a program that only edits or prints never
// loads it.
struct SqliteLibrary {
    static constexpr const char* file = "libsqlite3.so.0";
    CORVALIN_SQLITE_FUNCTIONS(CORVALIN_LIBRARY_POINTER)
    void resolveAll(const auto& resolve) { CORVALIN_SQLITE_FUNCTIONS(CORVALIN_LIBRARY_RESOLVE) }
};

}  // namespace corvalin
