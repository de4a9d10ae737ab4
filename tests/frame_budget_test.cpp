// The software renderer's frame budget: long frames shrink the world's drawing, short ones grow it back.
#include <gtest/gtest.h>

#include "app/frame_budget.h"

namespace th {
namespace {

// Feeds the budget made-up frame times and checks the drawing scale it answers with. The scale is
// judged once per run of 30 frames, moves by one step at a time and stays between a floor and a
// ceiling.
float run(FrameBudget& budget, double ms, int frames) {
    float s = budget.scale();
    for (int i = 0; i < frames; ++i) s = budget.noteFrame(ms);
    return s;
}

TEST(FrameBudget, ShrinksStepByStepToItsFloorAndGrowsBackToItsCeiling) {
    FrameBudget budget({0.5f, 0.35f, 0.05f, 8.0, 4.5});
    EXPECT_FLOAT_EQ(run(budget, 12, 29), 0.5f) << "no judgement before a whole run of frames";
    EXPECT_FLOAT_EQ(run(budget, 12, 1), 0.45f);
    EXPECT_FLOAT_EQ(run(budget, 12, 30 * 5), 0.35f) << "never below the floor";
    EXPECT_FLOAT_EQ(run(budget, 6, 30 * 3), 0.35f) << "frames within the budget keep the scale";
    EXPECT_FLOAT_EQ(run(budget, 3, 30), 0.4f);
    EXPECT_FLOAT_EQ(run(budget, 3, 30 * 5), 0.5f) << "never above the ceiling";
}

TEST(FrameBudget, ASlowFrameHereAndThereChangesNothing) {
    FrameBudget budget({0.5f, 0.35f, 0.05f, 8.0, 4.5});
    // Ten frames in each run of 30 take 40 ms, which lifts the average to about 17 ms, well over
    // the 8 ms limit. The scale must hold all the same, so a plain average would not do as the
    // measure.
    for (int i = 0; i < 30 * 4; ++i) budget.noteFrame(i % 3 == 0 ? 40.0 : 6.0);
    EXPECT_FLOAT_EQ(budget.scale(), 0.5f);
}

}  // namespace
}  // namespace th
