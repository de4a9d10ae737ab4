#pragma once
// The driving controls of the player's truck, one set per physics step.
//
// Every way of driving (the on-screen controls, the keyboard, a game pad, a script's `drive` lines, a
// replayed recording) ends here as throttle, steering, brake and handbrake. The runtime refreshes the
// controls before each physics step's onPhysicsStep; a truck that takes the player's input reads them
// there. A reset asked for by the player goes through here too, so a recording keeps it.
namespace th {

struct DrivingControls {
    float throttle = 0;  // -1 (reverse) .. 1
    float steer = 0;     // -1 (left) .. 1 (right)
    float brake = 0;     // 0 .. 1
    bool handbrake = false;
    bool reset = false;  // put the truck back on its wheels at this step
};

class DrivingInput {
public:
    // The controls for the physics step about to run.
    const DrivingControls& controls() const { return controls_; }

    // Called by the runtime before each physics step.
    void beginStep();

    // A truck was reset by the game (the reset button), outside these controls.
    void noteReset() {}

private:
    DrivingControls controls_;
};

}  // namespace th
