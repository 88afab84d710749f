#pragma once

#include <gtest/gtest.h>

#include <optional>

#include "base/failure.h"

namespace corvalin {

// The Failure that `step` throws, or nothing (and a test failure) when it throws none.
template <typename Step>
std::optional<Failure> failureOf(Step&& step) {
    try {
        step();
    } catch (const Failure& failure) {
        return failure;
    }
    ADD_FAILURE() << "no Failure was thrown";
    return std::nullopt;
}

}  // namespace corvalin
