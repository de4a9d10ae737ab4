/*
 * Gathers frame times and, when the window fills, moves the scale at most one step according to
 * their median.
 */
#include "app/frame_budget.h"

#include <algorithm>

namespace th {

float FrameBudget::noteFrame(double milliseconds) {
    times_[count_++] = milliseconds;
    if (count_ < kWindow) return scale_;
    count_ = 0;
    std::array<double, kWindow> sorted = times_;
    // Index 15 of 30 is the upper of the two middle times.
    std::nth_element(sorted.begin(), sorted.begin() + kWindow / 2, sorted.end());
    const double median = sorted[kWindow / 2];
    if (median > limits_.slowMs)
        scale_ = std::max(limits_.floor, scale_ - limits_.step);
    else if (median < limits_.roomyMs)
        scale_ = std::min(limits_.ceiling, scale_ + limits_.step);
    return scale_;
}

}  // namespace th
