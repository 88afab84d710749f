#pragma once

#include <utility>
#include <variant>

#include "base/failure.h"

namespace corvalin {

// What work that gives nothing back gives when it succeeds: Result<Done>.
struct Done {};

// A value, or the Failure that kept it from being made: for work whose failure is an answer
// the caller goes on with (no Bible installed, a reference that names nothing), rather than an
// end of what the caller was doing.
template <typename T>
class Result {
public:
    Result(T value) : held_(std::move(value)) {}            // NOLINT(google-explicit-constructor)
    Result(Failure failure) : held_(std::move(failure)) {}  // NOLINT(google-explicit-constructor)

    explicit operator bool() const { return std::holds_alternative<T>(held_); }
    bool failedWith(FailureKind kind) const { return !*this && failure().kind() == kind; }

    const T& operator*() const& { return std::get<T>(held_); }
    T& operator*() & { return std::get<T>(held_); }
    T&& operator*() && { return std::get<T>(std::move(held_)); }
    const T* operator->() const { return &std::get<T>(held_); }
    T* operator->() { return &std::get<T>(held_); }
    const Failure& failure() const { return std::get<Failure>(held_); }

    // The value, or the failure thrown, where no caller can go on without it.
    T& orThrow() & {
        if (!*this) throw failure();
        return **this;
    }
    const T& orThrow() const& {
        if (!*this) throw failure();
        return **this;
    }
    T&& orThrow() && {
        if (!*this) throw failure();
        return std::move(**this);
    }

private:
    std::variant<T, Failure> held_;
};

}  // namespace corvalin
