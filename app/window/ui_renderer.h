#pragma once
// The UI pass: every canvas of the running scene and the survivors, laid out from its UiRects in
// layout units (view.layoutSize) and scaled to the window's pixels, in hierarchy order. Only objects
// active in the hierarchy draw, each faded by every FadeGroup above it; the whole UI is one batch. The
// test ads are drawn last, over it all; a full-screen one hides the game's UI.
#include <memory>
#include <string>

#include "app/window/frame_view.h"
#include "platform/ui/ui_layout.h"
#include "platform/ui/ui_pointer.h"

namespace th {

class AdOverlay;
class AdOverlayRenderer;
class FontAtlas;
class Runtime;
class SceneObject;
class SpritePainter;
class TextPainter;
class UiBatch;

class UiRenderer {
public:
    UiRenderer();
    ~UiRenderer();

    bool init(const std::string& contentDir, std::string& error);
    void draw(Runtime& runtime, const FrameView& view);
    void setAdOverlay(const AdOverlay* overlay) { adOverlay_ = overlay; }

private:
    struct Pointer {
        const Component* hover = nullptr;  // the control a mouse rests over, nothing pressed
        const UiPointer* presses = nullptr;
    };
    void visit(const SceneObject& object, const ScreenRect& parent, float alpha, const Pointer& pointer, double time);

    std::unique_ptr<FontAtlas> atlas_;
    std::unique_ptr<UiBatch> batch_;
    std::unique_ptr<TextPainter> text_;
    std::unique_ptr<SpritePainter> sprites_;
    std::unique_ptr<AdOverlayRenderer> ads_;
    const AdOverlay* adOverlay_ = nullptr;
};

}  // namespace th
