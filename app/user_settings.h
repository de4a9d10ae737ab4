#pragma once
// The player's own settings of the desktop edition, kept between runs in a small JSON file
// ($XDG_CONFIG_HOME/trailhaul/settings.json, else ~/.config/trailhaul/settings.json): the window's
// size and full screen. A missing file is the defaults; a damaged one is reported and replaced by the
// defaults at the next save, never a reason not to start.
#include <string>

namespace th {

struct UserSettings {
    int windowWidth = 1280;
    int windowHeight = 720;
    bool fullScreen = false;

    static std::string defaultPath();
    // False with the reason when the file exists but cannot be read; `out` then holds the defaults.
    static bool load(const std::string& path, UserSettings& out, std::string& error);
    // Written to a temporary file beside it and renamed over it, so a crash leaves the old file whole.
    bool save(const std::string& path, std::string& error) const;
};

}  // namespace th
