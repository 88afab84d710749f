#pragma once

// The time zone of the process, set for a test and put back after it.

#include <stdlib.h>

#include <ctime>
#include <optional>
#include <string>

namespace corvalin::testing {

class ScopedTimeZone {
public:
    explicit ScopedTimeZone(const char* zone) { set(zone); }
    ~ScopedTimeZone() {
        if (saved_) {
            ::setenv("TZ", saved_->c_str(), 1);
        } else {
            ::unsetenv("TZ");
        }
        ::tzset();
    }
    ScopedTimeZone(const ScopedTimeZone&) = delete;
    ScopedTimeZone& operator=(const ScopedTimeZone&) = delete;

    static void set(const char* zone) {
        ::setenv("TZ", zone, 1);
        ::tzset();
    }

private:
    std::optional<std::string> saved_ = [] {
        const char* zone = std::getenv("TZ");
        return zone == nullptr ? std::nullopt : std::optional<std::string>(zone);
    }();
};

}  // namespace corvalin::testing
