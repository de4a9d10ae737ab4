/*
 * Counts a timer down from 1 to 0, moves to the next step of the pattern each time it runs out,
 * and sets the lights for the current step each frame. Since the timer starts at 0, the first
 * active frame already enters step 1.
 */
#include "world/police_lights.h"

#include "platform/core/reflection.h"
#include "platform/core/runtime.h"
#include "platform/visual/light.h"

namespace th {

void PoliceLights::registerType() {
    registerComponent<PoliceLights>("PoliceLights")
        .field("activeLight", &PoliceLights::activeLight)
        .field("time", &PoliceLights::time)
        .field("RedLights", &PoliceLights::RedLights)
        .field("BlueLights", &PoliceLights::BlueLights)
        .field("timer", &PoliceLights::timer)
        .field("lightNum", &PoliceLights::lightNum);
}

void PoliceLights::setAll(const std::vector<Ref<Light>>& lights, bool on) {
    for (const Ref<Light>& l : lights) l->setEnabled(on);
}

void PoliceLights::onFrame() {
    if (!activeLight) {
        setAll(RedLights, false);
        setAll(BlueLights, false);
        return;
    }
    // At time 20 a step lasts 0.05 s. A longer frame still advances one step, as the timer
    // restarts at 1 whatever was left over.
    timer = moveTowards(timer, 0, runtime().clock().deltaTime() * time);
    if (timer == 0) {
        // Step 12 is followed by 1; 0 occurs only before the first step.
        lightNum = lightNum + 1 < 13 ? lightNum + 1 : 1;
        timer = 1;
    }
    switch (lightNum) {
        case 1:
        case 3:
            setAll(RedLights, true);
            setAll(BlueLights, false);
            break;
        case 5:
        case 7:
            setAll(BlueLights, true);
            setAll(RedLights, false);
            break;
        // What step 8 switches off stays off through the pause, where no light is touched.
        case 2:
        case 4:
        case 6:
        case 8:
            setAll(BlueLights, false);
            setAll(RedLights, false);
            break;
        default: break;  // 9 to 12: the dark pause
    }
}

}  // namespace th
