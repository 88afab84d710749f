#pragma once

#include "progress/log/sqlite_database.h"

// The schema of the review log: an SQLite database of the program's own (its application id says
// so), with a version and the migrations that bring an older one up to date. Migration n takes a
// database from version n to n + 1; a new database starts at 0.

namespace corvalin {

// The version this program writes.
int logSchemaVersion();

// The version of the schema of a database that is a log of this program's, or 0 for one that is
// empty. Throws Failure for another database, left untouched, and for one a newer program made.
int schemaVersionOf(const SqliteDatabase& database);

// Makes a connection one that writes: write-ahead logging, each commit on the disk before the
// next. Throws Failure.
void prepareForWriting(const SqliteDatabase& database);

// Brings the schema up to date, within the caller's transaction, from the version it has. The
// steps that need the program (the verses of the cards of a first log, the recent days of each
// card) are the caller's.
void bringUpToDate(const SqliteDatabase& database, int version);

// Lets a log of an older schema be read as one of this program's: what it lacks is stood in for
// by views and empty tables of this connection alone, so that every read has the one shape; the
// file is not changed. Throws Failure.
void readAsCurrent(const SqliteDatabase& database, int version);

// The first versions that keep what later versions read.
inline constexpr int kFirstSchemaWithNames = 2;       // card names, kept states, uids, meta
inline constexpr int kFirstSchemaWithRecentDays = 4;  // each card's recent days in one row

}  // namespace corvalin
