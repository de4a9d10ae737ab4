#pragma once
// Keeps a software renderer's frames inside their budget: it watches how long each frame's drawing
// takes and lowers the share of the window the world is drawn at when the frames run long, raising it
// again when they have room to spare. It looks at the median of a run of frames, so a single slow
// frame (a level loading, a burst of fireworks) changes nothing, and waits a while after each change.
#include <array>
#include <cstddef>

namespace th {

class FrameBudget {
public:
    struct Limits {
        float ceiling = 0.5f;    // the scale the renderer starts at and returns to
        float floor = 0.4f;      // never drawn smaller than this
        float step = 0.05f;
        double slowMs = 8.0;     // a median above this lowers the scale
        double roomyMs = 4.5;    // a median below this raises it
    };
    static constexpr std::size_t kWindow = 30;  // frames in each judgement

    explicit FrameBudget(Limits limits) : limits_(limits), scale_(limits.ceiling) {}

    // Notes one frame's drawing time; returns the scale to draw the next frames at.
    float noteFrame(double milliseconds);
    float scale() const { return scale_; }

private:
    Limits limits_;
    float scale_;
    std::array<double, kWindow> times_{};
    std::size_t count_ = 0;
};

}  // namespace th
