#pragma once
// The player's own settings of the desktop edition, kept between runs in a small JSON file
// ($XDG_CONFIG_HOME/trailhaul/settings.json, else ~/.config/trailhaul/settings.json): the window's
// size and full screen, and the keys and pad buttons (the "controls" section, see control_bindings.h). A missing file is the defaults; a damaged one is reported and replaced by the
// defaults at the next save, never a reason not to start.
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/control_bindings.h"

namespace th {

struct UserSettings {
    int windowWidth = 1280;
    int windowHeight = 720;
    bool fullScreen = false;
    // The "controls" section as the file has it; read over the game's defaults by controlsOver.
    nlohmann::json controls;

    // The player's controls: `defaults` with what the file sets; a bad entry keeps its default and
    // adds a line to `problems`.
    ControlBindings controlsOver(ControlBindings defaults, std::vector<std::string>& problems) const;

    static std::string defaultPath();
    // False with the reason when the file exists but cannot be read; `out` then holds the defaults.
    static bool load(const std::string& path, UserSettings& out, std::string& error);
    // Written to a temporary file beside it and renamed over it, so a crash leaves the old file whole.
    // The controls are written in full, so a player finds every binding to change.
    bool save(const std::string& path, std::string& error) const;
};

}  // namespace th
