// Writes the reviews of a simulated learner as a table for `corvalin optimize --from` and for
// scripts/fsrs-reference/optimizer_figures.mjs:  review_simulator test|bench > reviews.tsv

#include <cstdio>
#include <exception>
#include <iostream>

#include "review_simulation.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: review_simulator test|bench\n");
        return 2;
    }
    try {
        corvalin::bench::writeReviewTable(
            std::cout, corvalin::bench::simulatedReviews(corvalin::bench::namedLearner(argv[1])));
    } catch (const std::exception& problem) {
        std::fprintf(stderr, "review_simulator: %s\n", problem.what());
        return 2;
    }
    return std::cout.flush() ? 0 : 1;
}
