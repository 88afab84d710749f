/*
 * Finds prepared statements by the address of their text, not its characters, preparing each at
 * first use.
 */
#include "progress/log/log_connection.h"

namespace corvalin {

Statement& LogConnection::query(const char* sql) const {
    std::unique_ptr<Statement>& prepared = prepared_[sql];
    if (!prepared) prepared = std::make_unique<Statement>(database_, sql);
    return prepared->reset();
}

}  // namespace corvalin
