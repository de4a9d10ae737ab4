#pragma once
// Which keys and game-pad buttons do what, as the player may set them in their own settings file
// (the "controls" section). Keys go by the names the keyboard reports ("Up", "W", "Escape", "Return");
// pad buttons and axes by SDL's game-controller names ("a", "b", "start", "dpup", "leftx",
// "righttrigger"). Every key also reaches the game under its own name, so these only add meaning.
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "platform/input/driving_settings.h"

namespace th {

using KeyList = std::vector<std::string>;

struct PadBindings {
    KeyList confirm{"a"};
    KeyList back{"b"};
    KeyList pause{"start"};
    KeyList reset{"y"};
    KeyList camera{"x"};
    KeyList handbrake{"rightshoulder", "leftshoulder"};
    KeyList focusUp{"dpup"};
    KeyList focusDown{"dpdown"};
    KeyList focusLeft{"dpleft"};
    KeyList focusRight{"dpright"};
    std::string gas = "righttrigger";
    std::string brake = "lefttrigger";
    std::string steer = "leftx";
    // On foot: the left stick walks, A jumps.
    KeyList jump{"a"};
    std::string walkX = "leftx";
    std::string walkY = "lefty";
};

struct ControlBindings {
    // The truck's keys; their defaults are the game's own (the "driving" section of its settings).
    KeyBindings driving;
    KeyList back{"Escape", "AC Back"};  // the back key of menus; pauses a level
    KeyList pause{"P", "Pause"};
    KeyList confirm{"Return", "Keypad Enter"};  // presses the focused button
    KeyList camera{"C"};
    KeyList focusNext{"Tab"};  // with Shift: the previous one
    // On foot ("Horizontal", "Vertical" and "Jump").
    KeyList walkLeft{"A", "Left"};
    KeyList walkRight{"D", "Right"};
    KeyList walkForward{"W", "Up"};
    KeyList walkBack{"S", "Down"};
    KeyList jump{"Space"};
    PadBindings pad;
};

// Reads the "controls" section over `out` (which holds the defaults). An entry that is not a list of one
// to eight names keeps its default, and a line saying so goes to `problems`: a slip in a hand-edited
// file never takes a control away.
void readControlBindings(const nlohmann::json& controls, ControlBindings& out, std::vector<std::string>& problems);
nlohmann::json controlBindingsJson(const ControlBindings& bindings);

}  // namespace th
