#pragma once
// The UI pass: every canvas of the running scene and the survivors, laid out from its UiRects in
// layout units (view.layoutSize) and scaled to the window's pixels, in hierarchy order.
#include <string>

#include "app/window/frame_view.h"

namespace th {

class Runtime;

class UiRenderer {
public:
    bool init(const std::string& contentDir, std::string& error);
    void draw(Runtime& runtime, const FrameView& view);
};

}  // namespace th
