#include "drill/grade_meaning.h"

namespace corvalin {

Rating ratingOfGrade(Grade grade) { return grade == Grade::Known ? Rating::Good : Rating::Again; }

Rating ratingOfSlips(int slips) {
    if (slips == 0) return Rating::Good;
    return slips <= 2 ? Rating::Hard : Rating::Again;
}

}  // namespace corvalin
