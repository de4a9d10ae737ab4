#pragma once
// The window edition as the program sees it: a backend chosen at start-up. The program and the script
// driver know only this interface, so headless builds and the tests link no window code; the
// `trailhaul` program passes the SDL and OpenGL backend (app/window/).
#include <functional>
#include <memory>
#include <string>

#include "platform/core/math.h"
#include "platform/input/input.h"

namespace th {

class AdOverlay;
class DeviceInput;
class Runtime;

struct WindowOptions {
    std::string contentDir;
    std::string userSettingsPath;  // the window's size, full screen and the controls are kept there
    bool vsync = true;
    DeviceInput* devices = nullptr;  // where the keyboard, the pad and the tilt sensor report
};

// A game pad event a script makes, through a virtual pad the window's devices report like a real one.
struct PadEvent {
    enum class Kind { Connect, Disconnect, Button, Axis } kind = Kind::Connect;
    std::string part;  // the button or axis, by SDL's game-controller name
    bool down = false;
    float value = 0;
};

class WindowBackend {
public:
    virtual ~WindowBackend() = default;
    // Opens the window on the runtime; false with the reason when there is no display to open it on.
    virtual bool open(Runtime& runtime, const WindowOptions& options, std::string& reason) = 0;
    // Handles what the window and the devices reported since the last call (resizing, keys, closing).
    virtual void pollEvents() = 0;
    // Draws the runtime's current frame and shows it.
    virtual void present() = 0;
    // The player closed the window.
    virtual bool closeRequested() const = 0;
    // Draws the current frame again and saves it as a PNG file.
    virtual bool saveScreenshot(const std::string& path, std::string& error) = 0;
    virtual void setVsync(bool on) = 0;
    // Drawable pixels.
    virtual Vec2 drawableSize() const = 0;
    // The test ads to draw over the game and to hand the player's presses and back key to first;
    // nullptr for none. The overlay outlives the window's use of it.
    virtual void setAdOverlay(AdOverlay* overlay) { (void)overlay; }

    // ----- a script's devices, through the window's own event handling (window pixels, as drawn) -----
    virtual void injectPointer(PointerEventType type, Vec2 windowPixel) = 0;
    virtual void injectTouch(PointerEventType type, int32_t finger, Vec2 windowPixel) = 0;
    virtual void injectKey(const std::string& name, bool down) = 0;
    // False with the reason when the pad cannot be made or the event makes no sense for it.
    virtual bool injectPad(const PadEvent& event, std::string& error) = 0;
};

using WindowBackendFactory = std::function<std::unique_ptr<WindowBackend>()>;

}  // namespace th
