#pragma once

#include <array>
#include <cmath>
#include <cstddef>

// A dual number for forward-mode differentiation: a value and its derivatives by N variables,
// carried through every operation by the chain rule. Run through the FSRS formulas with the
// weights as the variables, it gives the loss and its gradient in one pass, exactly.

namespace corvalin {

template <std::size_t N>
struct Dual {
    double value = 0;
    std::array<double, N> slope{};  // d value / d variable i

    Dual() = default;
    // A constant: its derivatives are all 0.
    Dual(double constant)
        : value(constant) {}  // NOLINT(google-explicit-constructor): constants mix in freely

    static Dual variable(double value, std::size_t index) {
        Dual x(value);
        x.slope[index] = 1.0;
        return x;
    }

    friend Dual operator+(const Dual& a, const Dual& b) {
        Dual r(a.value + b.value);
        for (std::size_t i = 0; i < N; ++i) r.slope[i] = a.slope[i] + b.slope[i];
        return r;
    }
    friend Dual operator+(const Dual& a, double b) {
        Dual r = a;
        r.value += b;
        return r;
    }
    friend Dual operator+(double a, const Dual& b) { return b + a; }

    friend Dual operator-(const Dual& a) { return a * -1.0; }
    friend Dual operator-(const Dual& a, const Dual& b) {
        Dual r(a.value - b.value);
        for (std::size_t i = 0; i < N; ++i) r.slope[i] = a.slope[i] - b.slope[i];
        return r;
    }
    friend Dual operator-(const Dual& a, double b) { return a + -b; }
    friend Dual operator-(double a, const Dual& b) {
        Dual r(a - b.value);
        for (std::size_t i = 0; i < N; ++i) r.slope[i] = -b.slope[i];
        return r;
    }

    friend Dual operator*(const Dual& a, const Dual& b) {
        Dual r(a.value * b.value);
        for (std::size_t i = 0; i < N; ++i) r.slope[i] = a.slope[i] * b.value + a.value * b.slope[i];
        return r;
    }
    friend Dual operator*(const Dual& a, double b) {
        Dual r(a.value * b);
        for (std::size_t i = 0; i < N; ++i) r.slope[i] = a.slope[i] * b;
        return r;
    }
    friend Dual operator*(double a, const Dual& b) { return b * a; }

    friend Dual operator/(const Dual& a, const Dual& b) {
        const double quotient = a.value / b.value;
        Dual r(quotient);
        for (std::size_t i = 0; i < N; ++i) r.slope[i] = (a.slope[i] - quotient * b.slope[i]) / b.value;
        return r;
    }
    friend Dual operator/(const Dual& a, double b) { return a * (1.0 / b); }
    friend Dual operator/(double a, const Dual& b) {
        const double quotient = a / b.value;
        Dual r(quotient);
        for (std::size_t i = 0; i < N; ++i) r.slope[i] = -quotient * b.slope[i] / b.value;
        return r;
    }

    Dual& operator+=(const Dual& b) {
        value += b.value;
        for (std::size_t i = 0; i < N; ++i) slope[i] += b.slope[i];
        return *this;
    }

    // A function f of the value: its derivative carries the slopes.
    friend Dual chained(const Dual& a, double f, double derivative) {
        Dual r(f);
        for (std::size_t i = 0; i < N; ++i) r.slope[i] = a.slope[i] * derivative;
        return r;
    }
    friend Dual exp(const Dual& a) {
        const double e = std::exp(a.value);
        return chained(a, e, e);
    }
    friend Dual log(const Dual& a) { return chained(a, std::log(a.value), 1.0 / a.value); }
    // a^b = e^(b ln a), a > 0.
    friend Dual pow(const Dual& a, const Dual& b) {
        const double p = std::pow(a.value, b.value);
        const double byBase = b.value * p / a.value;
        const double byExponent = p * std::log(a.value);
        Dual r(p);
        for (std::size_t i = 0; i < N; ++i) r.slope[i] = a.slope[i] * byBase + b.slope[i] * byExponent;
        return r;
    }

    friend double valueOf(const Dual& a) { return a.value; }

    // Comparisons look at the value alone: they choose the branch the derivatives follow.
    friend bool operator<(const Dual& a, const Dual& b) { return a.value < b.value; }
    friend bool operator<(const Dual& a, double b) { return a.value < b; }
    friend bool operator>(const Dual& a, double b) { return a.value > b; }
};

}  // namespace corvalin
