#pragma once

// Tests of files that may only be read: root may write any file, so such a test runs its body
// in a child that is an ordinary user.

#include <grp.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <functional>

namespace corvalin::testing {

inline void becomeOrdinaryUser() {
    if (::geteuid() == 0) {
        constexpr id_t nobody = 65534;
        if (::setgroups(0, nullptr) != 0 || ::setgid(nobody) != 0 || ::setuid(nobody) != 0) {
            std::_Exit(3);
        }
    }
}

// Runs `body` in a forked child; the test fails when any expectation in it failed.
inline void expectInChild(const std::function<void()>& body) {
    EXPECT_EXIT(
        {
            body();
            std::exit(::testing::Test::HasFailure() ? 1 : 0);
        },
        ::testing::ExitedWithCode(0), "");
}

}  // namespace corvalin::testing
