#pragma once
// The script's lines on the window edition's test-ad overlay (app/ad_overlay.h), entries of the
// command table (app/script_commands.cpp):
//   overlay click X Y   press and let go at window pixel (X, Y), y down, as the window hands the mouse
//                       over: the overlay takes it first (a full-screen ad takes every press, its close
//                       button closes it), and what it does not take goes to the game's pointer
//   overlay back        the back key as the window hands it over: closes a full-screen ad early
// A close reaches the game with the next frame's delivery, as in the window. Headless runs have no
// overlay: there these lines are errors.
#include <string>

#include "app/script_line.h"

namespace th {

class ScriptDriver;

bool parseOverlay(const Tokens& tokens, ScriptCommand& out, std::string& error);
bool runOverlay(ScriptDriver& driver, const ScriptCommand& command);

}  // namespace th
