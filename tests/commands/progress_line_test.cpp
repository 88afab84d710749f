// The line that tells how far long work has come, on a terminal and in a file.

#include "commands/progress_line.h"

#include <gtest/gtest.h>

#include <sstream>

namespace corvalin {
namespace {

TEST(ProgressLine, IsRewrittenInPlaceOnATerminalAndWipedWhenDone) {
    std::ostringstream err;
    {
        ProgressLine line(err, true);
        line.show("Reading the review log");
        line.show("Fitting", 0.0);
        line.show("Fitting", 0.004);  // still 0%: nothing written
        line.show("Fitting", 0.5);
    }
    // Blanks over what is left of a longer line before; all of it wiped at the end.
    EXPECT_EQ(err.str(),
              "\rReading the review log"
              "\rFitting: 0%           "
              "\rFitting: 50%"
              "\r            \r");
}

TEST(ProgressLine, IsALineAtEachStageAndNowAndThenWhereNoTerminalShowsIt) {
    std::ostringstream err;
    {
        ProgressLine line(err, false);
        line.show("Reading the review log");
        line.show("Fitting the weights", 0.0);
        line.show("Fitting the weights", 0.5);  // a moment later: not yet
        line.clear();
    }
    EXPECT_EQ(err.str(), "Reading the review log\nFitting the weights: 0%\n");
}

}  // namespace
}  // namespace corvalin
