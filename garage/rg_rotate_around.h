#pragma once
// The garage's orbit camera: it circles its target at a fixed distance. While the player drags across
// the screen the drag turns it (sideways for the heading, up and down for the pitch, which stays within
// its limits); otherwise it turns slowly on its own at rotationSpeed. A release after a long diagonal
// drag lets the camera run on for a moment before the drag ends; a short or straight one ends it at
// once. Two fingers on a touch screen end the drag.
#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/core/ref.h"
#include "platform/input/input.h"

namespace th {

class SceneObject;

class RG_RotateAround : public Component {
public:
    static void registerType();

    // Fields in the order the scene knows them.
    Ref<SceneObject> target;
    float distance = 10.0f;
    float xSpeed = 250.0f;  // how fast a drag across turns the heading
    float ySpeed = 120.0f;  // how fast a drag up or down turns the pitch
    float yMinLimit = -20.0f;
    float yMaxLimit = 80.0f;
    float rotationSpeed = 0.0f;  // the idle turn
    // The player is dragging the view; one flag for every orbit camera.
    static inline bool isDrag = false;

    // Brings an angle of up to a turn past ±360 back by one turn, then clamps it to min..max.
    static float ClampAngle(float angle, float min, float max);
    // Repeats every 0.02 s after a long release until the next drag: ends the drag once the time
    // counted since the release passes 0.01 s.
    void ReleaseTimer();

    void onStart() override;
    void onFrame() override;
    void onLateFrame() override;
    void onPointerEvent(const PointerEvent& event) override;

private:
    // Sets the object's rotation from the heading and pitch, and its position at `distance` behind
    // that rotation from the target.
    void place();
    bool twoFingersDown() const;

    float x = 0;  // heading (yaw) in degrees, never wrapped
    float y = 0;  // pitch in degrees
    float counter = 0;
    Vec3 mouseDownPosition;
    Vec3 mouseUpPosition;
    float xMouseMoved = 0;
    float yMouseMoved = 0;
};

}  // namespace th
