/*
 * Applies the registered scale, declared with a lower bound of 0, once at start to the runtime's
 * clock.
 */
#include "world/auto_time_scale.h"

#include "platform/core/reflection.h"
#include "platform/core/runtime.h"

namespace th {

void AutoTimeScale::registerType() {
    registerComponent<AutoTimeScale>("AutoTimeScale").field("TimeScale", &AutoTimeScale::TimeScale).atLeast(0);
}

void AutoTimeScale::onStart() { runtime().clock().setTimeScale(TimeScale); }

}  // namespace th
