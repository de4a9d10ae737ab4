#pragma once
// The window edition's backend: an SDL2 window with an OpenGL 3.3 core context, the renderer, the
// window's own keys (F11 and Alt+Enter for full screen, F12 for a screenshot) and the devices' events
// handed to the runtime's input.
#include <SDL.h>

#include <memory>
#include <optional>
#include <string>

#include "app/frame_budget.h"
#include "app/user_settings.h"
#include "app/window/renderer.h"
#include "app/window_backend.h"
#include "platform/input/input.h"

namespace th {

class SdlWindow : public WindowBackend {
public:
    SdlWindow() = default;
    ~SdlWindow() override;
    SdlWindow(const SdlWindow&) = delete;
    SdlWindow& operator=(const SdlWindow&) = delete;

    bool open(Runtime& runtime, const WindowOptions& options, std::string& reason) override;
    void pollEvents() override;
    void present() override;
    bool closeRequested() const override { return closeRequested_; }
    bool saveScreenshot(const std::string& path, std::string& error) override;
    void setVsync(bool on) override;
    Vec2 drawableSize() const override;
    void setAdOverlay(AdOverlay* overlay) override;

    // The camera and size of the frame last drawn.
    const FrameView& lastView() const { return renderer_->lastView(); }

    // Where F12 saves: $XDG_PICTURES_DIR, else ~/Pictures/trailhaul/, with a time-stamped name.
    static std::string pictureFolder();

private:
    void handle(const SDL_Event& event);
    void toggleFullScreen();
    void keepWindowSize();
    void updateLayoutSize();
    Vec2 toScreenPixels(float x, float y) const;
    bool adTakes(PointerEventType type, Vec2 screenPixels) const;
    void drawFrame();

    Runtime* runtime_ = nullptr;
    SDL_Window* window_ = nullptr;
    SDL_GLContext context_ = nullptr;
    std::unique_ptr<Renderer> renderer_;
    AdOverlay* adOverlay_ = nullptr;
    std::optional<FrameBudget> budget_;  // software rendering only: the world's scale follows the frame time
    WindowOptions options_;
    UserSettings settings_;
    bool closeRequested_ = false;
    bool sdlStarted_ = false;
};

// The layout units a window of `pixels` shows: the reference size grown along one axis, so a wider or
// taller window than the reference keeps every anchored element inside and on screen.
Vec2 layoutSizeFor(Vec2 pixels, Vec2 reference);

}  // namespace th
