#pragma once
// The window edition's backend: an SDL2 window with an OpenGL 3.3 core context, the renderer, the
// window's own keys (F11 and Alt+Enter for full screen, F12 for a screenshot) and the devices: the mouse
// and the touch screen into the runtime's pointer and touches, the keyboard, hot-plugged game pads and
// tilt sensors into the device input (app/device_input.h), and the window's focus.
#include <SDL.h>

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/frame_budget.h"
#include "app/user_settings.h"
#include "app/window/renderer.h"
#include "app/window_backend.h"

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
    void injectPointer(PointerEventType type, Vec2 windowPixel) override;
    void injectTouch(PointerEventType type, int32_t finger, Vec2 windowPixel) override;
    void injectKey(const std::string& name, bool down) override;
    bool injectPad(const PadEvent& event, std::string& error) override;
    void setAdOverlay(AdOverlay* overlay) override;

    // The camera and size of the frame last drawn.
    const FrameView& lastView() const { return renderer_->lastView(); }

    // Where F12 saves: $XDG_PICTURES_DIR, else ~/Pictures/trailhaul/, with a time-stamped name.
    static std::string pictureFolder();

private:
    void handle(const SDL_Event& event);
    void handleKey(const SDL_KeyboardEvent& key);
    void mouseAt(PointerEventType type, Vec2 windowPoint);
    // `gameId` is the id the game knows the finger by; -1 hands out the next free one.
    void fingerAt(PointerEventType type, SDL_FingerID finger, Vec2 normalised, int32_t gameId = -1);
    void padAdded(int deviceIndex);
    void padRemoved(SDL_JoystickID instance);
    void openTiltSensor();
    void tiltFrom(const float gravity[3]);
    void showCursor();
    void saveF12Screenshot();
    void toggleFullScreen();
    void keepWindowSize();
    void updateLayoutSize();
    Vec2 toScreenPixels(float x, float y) const;
    void drawFrame();
    // The test ads come first, as an ad's own view does on a phone: true when the overlay took it.
    bool adTakesPointer(PointerEventType type, Vec2 screenPixels) const;
    bool adTakesKey(bool back) const;
    bool isBackKey(const std::string& key) const;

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
    bool devicesStarted_ = false;  // game pads and sensors

    DeviceInput* devices_ = nullptr;
    std::map<SDL_FingerID, int32_t> fingers_;  // SDL's finger ids as the game's small ones
    int32_t nextFinger_ = 0;
    std::vector<SDL_GameController*> pads_;
    SDL_Sensor* tiltSensor_ = nullptr;
    int virtualPad_ = -1;  // a script's pad: its device index
    SDL_Joystick* virtualJoystick_ = nullptr;
    bool cursorShown_ = true;
};

// The layout units a window of `pixels` shows: the reference size grown along one axis, so a wider or
// taller window than the reference keeps every anchored element inside and on screen.
Vec2 layoutSizeFor(Vec2 pixels, Vec2 reference);

}  // namespace th
