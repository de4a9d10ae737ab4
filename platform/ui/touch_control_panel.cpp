/*
 * Switches the touch controls under one panel on and off to suit the input mode. Enabling applies
 * the current setting at once; after that, each frame compares it with `shown_`, the mode last
 * applied, and goes through the controls again only when the two differ. The tilt hint is checked
 * every frame, because it depends on the sensor as well as the mode.
 */
#include "platform/ui/touch_control_panel.h"

#include <vector>

#include "platform/core/reflection.h"
#include "platform/core/runtime.h"
#include "platform/core/scene_object.h"
#include "platform/ui/touch_control.h"

namespace th {

namespace {

bool usedIn(TouchControlRole role, MobileInputMode mode) {
    switch (role) {
        case TouchControlRole::Accelerate:
        case TouchControlRole::Brake: return true;
        case TouchControlRole::SteerLeft:
        case TouchControlRole::SteerRight: return mode == MobileInputMode::TouchButtons;
        case TouchControlRole::SteeringWheel: return mode == MobileInputMode::SteeringWheel;
        case TouchControlRole::WalkStick:
        case TouchControlRole::Jump: return true;  // walking has one layout in every mode
    }
    return true;
}

}  // namespace

void TouchControlPanel::show(MobileInputMode mode) {
    shown_ = mode;
    std::vector<TouchControl*> controls;
    // Controls switched off by an earlier mode have to be in this list too, or nothing here could
    // switch them back on.
    object().getComponentsInChildren(controls, true);
    for (TouchControl* c : controls) {
        const bool wanted = usedIn(c->role, mode);
        // Going from TouchButtons to SteeringWheel turns both steering buttons off and the wheel
        // on, and leaves the pedals alone.
        if (c->object().activeSelf() != wanted) c->object().setActive(wanted);
    }
}

void TouchControlPanel::showTiltHint() {
    // Reads `shown_`, so show() has to run first when the mode changes.
    const bool wanted = shown_ == MobileInputMode::Tilt && !runtime().driving().tiltSensor();
    for (const auto& child : object().children())
        if (child->name() == "TiltHint" && child->activeSelf() != wanted) child->setActive(wanted);
}

void TouchControlPanel::onEnable() {
    show(VehicleSettings::mobileController);
    showTiltHint();
}

void TouchControlPanel::onFrame() {
    if (VehicleSettings::mobileController != shown_) show(VehicleSettings::mobileController);
    showTiltHint();
}

void TouchControlPanel::registerType() { registerComponent<TouchControlPanel>("TouchControlPanel"); }

}  // namespace th
