// What the drill's grades and a typed verse's slips tell the scheduler.

#include <gtest/gtest.h>

#include "drill/grade_meaning.h"

namespace corvalin {
namespace {

TEST(Ratings, OfTheDrillsGradesAndOfTheSlipsOfATypedVerse) {
    EXPECT_EQ(ratingOfGrade(Grade::Known), Rating::Good);
    EXPECT_EQ(ratingOfGrade(Grade::NeedsStudy), Rating::Again);
    EXPECT_EQ(ratingOfGrade(Grade::InstantReview), Rating::Again);
    const Rating bySlips[] = {Rating::Good, Rating::Hard, Rating::Hard, Rating::Again, Rating::Again};
    for (int slips = 0; slips < 5; ++slips) EXPECT_EQ(ratingOfSlips(slips), bySlips[slips]) << slips;
}

}  // namespace
}  // namespace corvalin
