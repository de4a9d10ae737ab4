#pragma once
// Keys held and pressed this frame, by name ("Escape", "C", "Space"), and driving axes.
#include <set>
#include <string>
#include <string_view>

namespace th {

class Input {
public:
    bool held(std::string_view key) const { return held_.count(std::string(key)) > 0; }
    // Went down during this frame.
    bool pressed(std::string_view key) const { return pressed_.count(std::string(key)) > 0; }
    bool released(std::string_view key) const { return released_.count(std::string(key)) > 0; }

    void keyDown(const std::string& key) {
        if (held_.insert(key).second) pressed_.insert(key);
    }
    void keyUp(const std::string& key) {
        if (held_.erase(key)) released_.insert(key);
    }
    // Called by the runtime at the end of each frame.
    void endFrame() {
        pressed_.clear();
        released_.clear();
    }

private:
    std::set<std::string, std::less<>> held_, pressed_, released_;
};

}  // namespace th
