#pragma once
// Game time. Times are accumulated in double precision; components read 32-bit floats.
#include <cstdint>

namespace th {

class Clock {
public:
    static constexpr double headlessFrame = 1.0 / 60.0;

    // Scaled (game) time since start and the scaled length of the current frame or physics step.
    double time() const { return scaledTime_; }
    float deltaTime() const { return inPhysicsStep_ ? physicsStep_ : static_cast<float>(scaledDelta_); }
    // Real time, unaffected by the time scale.
    double realTime() const { return realTime_; }
    float realDeltaTime() const { return static_cast<float>(realDelta_); }

    float timeScale() const { return timeScale_; }
    void setTimeScale(float scale) { timeScale_ = scale < 0 ? 0 : scale; }
    float physicsStep() const { return physicsStep_; }
    int targetFrameRate() const { return targetFrameRate_; }
    void setTargetFrameRate(int fps) { targetFrameRate_ = fps; }
    uint64_t frameCount() const { return frameCount_; }
    bool inPhysicsStep() const { return inPhysicsStep_; }

    // Called by the runtime once per frame.
    void advance(double realDelta) {
        realDelta_ = realDelta;
        scaledDelta_ = realDelta * timeScale_;
        realTime_ += realDelta_;
        scaledTime_ += scaledDelta_;
        ++frameCount_;
    }
    // A frame of a suspended game: real time runs on, game time stands.
    void advanceRealOnly(double realDelta) {
        realDelta_ = realDelta;
        scaledDelta_ = 0;
        realTime_ += realDelta_;
        ++frameCount_;
    }
    void setInPhysicsStep(bool in) { inPhysicsStep_ = in; }

private:
    double scaledTime_ = 0, realTime_ = 0;
    double scaledDelta_ = 0, realDelta_ = 0;
    float timeScale_ = 1.0f;
    float physicsStep_ = 0.02f;
    int targetFrameRate_ = -1;
    uint64_t frameCount_ = 0;
    bool inPhysicsStep_ = false;
};

}  // namespace th
