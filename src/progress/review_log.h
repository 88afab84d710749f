#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "progress/review.h"

namespace corvalin {

// Every grade of one card, in time order.
struct CardHistory {
    std::string card;  // cardKey()
    std::vector<Review> grades;
};

// Every grade ever given, in an SQLite database: write-ahead logging and a busy timeout, so
// that two programs can drill at once, and a schema version with its migrations. Each grade is
// one row written (and committed) when it is given. A card's key, its whole text, is kept once
// in a table of cards, so that a year of grades stays small and quick to read.
class ReviewLog {
public:
    // Opens the database, making it and its folder when they are missing, and brings its
    // schema up to date. Throws Failure.
    explicit ReviewLog(const std::filesystem::path& path);
    ~ReviewLog();
    ReviewLog(ReviewLog&& other) noexcept;
    ReviewLog& operator=(ReviewLog&& other) noexcept;
    ReviewLog(const ReviewLog&) = delete;
    ReviewLog& operator=(const ReviewLog&) = delete;

    // Throws Failure.
    void add(const Review& review);
    // The histories of those of these cards that have been graded. Throws Failure.
    std::vector<CardHistory> histories(const std::set<std::string>& cards) const;

    // The schema version this program writes.
    static int schemaVersion();

    struct Connection;  // the open database, known only to review_log.cpp

private:
    std::unique_ptr<Connection> connection_;
};

}  // namespace corvalin
