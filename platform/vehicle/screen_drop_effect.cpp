/*
 * Keeps a time window on the game clock: Play sets its end and the queries compare the clock with
 * it, so nothing needs updating each frame.
 */
#include "platform/vehicle/screen_drop_effect.h"

#include "platform/core/reflection.h"
#include "platform/core/runtime.h"

namespace th {

namespace {
// Ends the run a hair early, so rounding in the time sums cannot prolong it.
constexpr double kEndEpsilon = 1e-9;
}  // namespace

double ScreenDropEffect::now() const { return runtime().clock().time(); }

void ScreenDropEffect::Play() {
    double t = now();
    // Must come before until_ changes, as isPlaying reads it; a repeated Play then extends the run
    // without restarting elapsed().
    if (!isPlaying()) startedAt_ = t;
    until_ = t + duration;
    ++playCount_;
}

bool ScreenDropEffect::isPlaying() const { return now() + kEndEpsilon < until_; }

float ScreenDropEffect::elapsed() const { return isPlaying() ? static_cast<float>(now() - startedAt_) : 0.0f; }

float ScreenDropEffect::remaining() const { return isPlaying() ? static_cast<float>(until_ - now()) : 0.0f; }

void ScreenDropEffect::registerType() {
    registerEnum<ScreenDropStyle>("ScreenDropStyle", {{"Rain", 0}, {"Mud", 1}});
    registerComponent<ScreenDropEffect>("ScreenDropEffect")
        .field("duration", &ScreenDropEffect::duration)
        .field("style", &ScreenDropEffect::style)
        .property<bool>("isPlaying", &ScreenDropEffect::isPlaying)
        .property<int32_t>("playCount", &ScreenDropEffect::playCount)
        .op("Play", &ScreenDropEffect::Play);
}

}  // namespace th
