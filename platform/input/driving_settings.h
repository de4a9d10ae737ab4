#pragma once
// How the player's input becomes driving controls: the keys of each action and the feel of the
// steering sources. Read from the "driving" section of the settings file; every value is optional.
#include <string>
#include <vector>

namespace th {

// Each action lists the keys that do it, by the names the keyboard reports ("Up", "W", "Space").
struct KeyBindings {
    std::vector<std::string> accelerate{"Up", "W"};
    std::vector<std::string> reverse{"Down", "S"};
    std::vector<std::string> steerLeft{"Left", "A"};
    std::vector<std::string> steerRight{"Right", "D"};
    std::vector<std::string> handbrake{"Space"};
    std::vector<std::string> reset{"R"};
};

struct DrivingSettings {
    KeyBindings keys;
    // Keys and touch buttons steer by ramping: full lock from centre in 1/steerRate seconds, back to
    // centre in 1/returnRate. A jump to full lock would flick the truck over at speed.
    float digitalSteerRate = 3.0f;
    float digitalReturnRate = 5.0f;
    // The on-screen wheel: degrees of turn for full lock, and how fast it springs back once let go.
    float wheelLockDegrees = 180.0f;
    float wheelReturnDegreesPerSecond = 540.0f;
    // Tilt steering: a phone held in the hands is never quite level, hence the dead zone.
    float tiltDeadZoneDegrees = 3.0f;
    float tiltFullLockDegrees = 25.0f;
};

}  // namespace th
