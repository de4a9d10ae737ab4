/*
 * Reads the player's settings from a JSON file, hands the controls on to be laid over the game's
 * defaults, and writes everything back. load resets the settings first and then takes over each
 * usable window entry on its own. The controls stay raw JSON until controlsOver reads them. save
 * starts from the file already on disk and puts its own sections over it.
 */
#include "app/user_settings.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

namespace th {

namespace fs = std::filesystem;

namespace {

// Window sizes a desktop can show; anything else in the file falls back to the default.
constexpr int kMinWindow = 320;
constexpr int kMaxWindow = 16384;

// Leaves out as it was when the key is absent, is not an integer or is out of range. The range is
// checked in 64 bits before narrowing: 4294968576 would otherwise wrap to 1280 and pass.
void readSize(const nlohmann::json& window, const char* key, int& out) {
    auto it = window.find(key);
    if (it == window.end() || !it->is_number_integer()) return;
    const auto v = it->get<int64_t>();
    if (v >= kMinWindow && v <= kMaxWindow) out = static_cast<int>(v);
}

}  // namespace

// An empty variable counts as unset. Without HOME the path is relative to the working directory.
std::string UserSettings::defaultPath() {
    const char* config = std::getenv("XDG_CONFIG_HOME");
    if (config && *config) return (fs::path(config) / "trailhaul" / "settings.json").string();
    const char* home = std::getenv("HOME");
    return (fs::path(home && *home ? home : ".") / ".config" / "trailhaul" / "settings.json").string();
}

bool UserSettings::load(const std::string& path, UserSettings& out, std::string& error) {
    out = UserSettings{};
    std::error_code ec;
    if (!fs::exists(path, ec)) return true;
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    if (!in) {
        error = path + ": cannot be read";
        return false;
    }
    // Parsing without exceptions gives a discarded value for broken text, an empty file included.
    const nlohmann::json doc = nlohmann::json::parse(text.str(), nullptr, false);
    if (doc.is_discarded() || !doc.is_object()) {
        error = path + ": not a settings file (a JSON object); using the default window";
        return false;
    }
    if (auto w = doc.find("window"); w != doc.end() && w->is_object()) {
        readSize(*w, "width", out.windowWidth);
        readSize(*w, "height", out.windowHeight);
        if (auto f = w->find("fullScreen"); f != w->end() && f->is_boolean()) out.fullScreen = f->get<bool>();
    }
    if (auto c = doc.find("controls"); c != doc.end()) out.controls = *c;
    return true;
}

ControlBindings UserSettings::controlsOver(ControlBindings defaults, std::vector<std::string>& problems) const {
    // Null means that there is no section to read, so the defaults come back untouched.
    if (!controls.is_null()) readControlBindings(controls, defaults, problems);
    return defaults;
}

bool UserSettings::save(const std::string& path, std::string& error) const {
    std::error_code ec;
    fs::create_directories(fs::path(path).parent_path(), ec);
    nlohmann::json doc;
    // Keys this build does not know, written by a newer one, are kept.
    if (std::ifstream in(path, std::ios::binary); in) {
        nlohmann::json old = nlohmann::json::parse(in, nullptr, false);
        if (old.is_object()) doc = std::move(old);
    }
    if (!doc.is_object()) doc = nlohmann::json::object();
    // The window object is replaced as a whole, whereas null controls leave an existing section
    // alone.
    doc["window"] = {{"width", windowWidth}, {"height", windowHeight}, {"fullScreen", fullScreen}};
    if (!controls.is_null()) doc["controls"] = controls;
    const std::string temp = path + ".new";
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        out << doc.dump(2) << "\n";
        // Flushing first makes a failed write of buffered data show in the stream's state below.
        // The block then closes the file before the rename.
        out.flush();
        if (!out) {
            error = temp + ": cannot be written";
            fs::remove(temp, ec);
            return false;
        }
    }
    fs::rename(temp, path, ec);
    if (ec) {
        error = path + ": cannot be replaced: " + ec.message();
        // The message has to be built before this call, which overwrites ec.
        fs::remove(temp, ec);
        return false;
    }
    return true;
}

}  // namespace th
