#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "progress/fsrs.h"

namespace corvalin {

// One grade given, as it is written to the review log.
struct LoggedReview {
    std::int64_t time = 0;         // seconds since 1970, UTC
    std::string card;              // cardKey() of the card
    std::string pack;              // the path of the pack it was asked from
    int grade = 0;                 // the grade as given: 1, 2 or 3
    std::optional<Rating> rating;  // what it told the scheduler; nothing for a grade only logged
    int direction = 1;             // 1 reference to verse, 2 verse to reference
    std::string mode;              // "drill", "retest", "typing"
};

// A grade as the schedules and the statistics read it back.
struct PastGrade {
    std::int64_t time = 0;  // seconds since 1970, UTC
    int grade = 0;
    std::optional<Rating> rating;
};

// Every grade of one card, in time order.
struct CardHistory {
    std::string card;  // cardKey()
    std::vector<PastGrade> grades;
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
    void add(const LoggedReview& review);
    // The histories of those of these cards that have been graded. Throws Failure.
    std::vector<CardHistory> histories(const std::set<std::string>& cards) const;

    // The schema version this program writes.
    static int schemaVersion();

    struct Connection;  // the open database, known only to review_log.cpp

private:
    std::unique_ptr<Connection> connection_;
};

}  // namespace corvalin
