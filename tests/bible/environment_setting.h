#pragma once

#include <stdlib.h>

#include <optional>
#include <string>

namespace corvalin::testing {

// An environment variable set, or unset, for as long as the object lives.
class EnvironmentSetting {
public:
    EnvironmentSetting(const char* name, std::optional<std::string> value) : name_(name) {
        if (const char* old = ::getenv(name)) old_ = old;
        apply(value);
    }
    ~EnvironmentSetting() { apply(old_); }
    EnvironmentSetting(const EnvironmentSetting&) = delete;
    EnvironmentSetting& operator=(const EnvironmentSetting&) = delete;

private:
    void apply(const std::optional<std::string>& value) const {
        if (value) {
            ::setenv(name_, value->c_str(), 1);
        } else {
            ::unsetenv(name_);
        }
    }

    const char* name_;
    std::optional<std::string> old_;
};

}  // namespace corvalin::testing
