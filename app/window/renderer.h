#pragma once
// Draws one frame of the running game into the current OpenGL context: the world from the active
// camera (sky, ground, solids, sprites), the particles, the lens effects, then every UI canvas.
#include <memory>
#include <string>

#include "app/window/frame_scene.h"
#include "app/window/frame_view.h"
#include "app/window/gl_program.h"

namespace th {

class AdOverlay;
class Runtime;
class WorldRenderer;
class EffectsRenderer;
class UiRenderer;

class Renderer {
public:
    Renderer();
    ~Renderer();
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    // Builds the shaders and loads the textures and the font; false with the reason when one fails.
    bool init(const std::string& contentDir, const RenderQuality& quality, std::string& error);
    void draw(Runtime& runtime, int width, int height);
    // The view of the frame last drawn: where the camera put things.
    const FrameView& lastView() const { return view_; }
    RenderQuality& quality() { return quality_; }
    // The test ads drawn over the frame; a full-screen one hides the whole game, which is then not drawn.
    void setAdOverlay(const AdOverlay* overlay);

private:
    void placeCamera(FrameView& view) const;
    // The world's own target when it is drawn smaller than the window; false when it cannot be made.
    bool prepareScaledTarget(int width, int height);

    std::unique_ptr<WorldRenderer> world_;
    std::unique_ptr<EffectsRenderer> effects_;
    std::unique_ptr<UiRenderer> ui_;
    RenderQuality quality_;
    const AdOverlay* adOverlay_ = nullptr;
    FrameView view_;
    FrameScene scene_;
    GlFramebuffer scaledTarget_;
    GlTexture scaledColour_, scaledDepth_;
    int scaledWidth_ = 0, scaledHeight_ = 0;
};

}  // namespace th
