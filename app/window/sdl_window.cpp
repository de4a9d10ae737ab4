/*
 * Owns the SDL window, its OpenGL context and the renderer, and turns SDL's events into input for
 * the running game. open() sets everything up; after that the caller alternates pollEvents() and
 * present(). Events go through handle(), where an ad on show may take a press before the game
 * does, and then on to the device layer if there is one, or else straight to the runtime's input.
 * The inject methods feed scripted input into the same paths. Positions cross three spaces on the
 * way: drawable pixels, window points and layout units.
 */
#include "app/window/sdl_window.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <string_view>
#include <vector>

#include "app/ad_overlay.h"
#include "app/device_input.h"
#include "app/window/png_file.h"
#include "platform/core/log.h"
#include "platform/core/runtime.h"
#include "platform/scene_files/settings.h"

namespace th {

namespace fs = std::filesystem;

namespace {

// Needs a current context. A driver that gives no name counts as hardware.
bool softwareRenderer() {
    const auto* name = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    const std::string renderer = name ? name : "";
    return renderer.find("llvmpipe") != std::string::npos || renderer.find("softpipe") != std::string::npos ||
           renderer.find("Software") != std::string::npos || renderer.find("swrast") != std::string::npos;
}

// A hardware renderer keeps RenderQuality's defaults; a software one gets coarser shadows, solids
// and terrain, fewer particles and a world at half size.
RenderQuality qualityFor(bool software) {
    RenderQuality q;
    q.software = software;
    if (software) {
        q.shadowMapSize = 512;
        q.solidSegments = 14;
        q.farSolidSegments = 8;
        q.farSolidDistance = 24;
        q.particleDensity = 0.5f;
        q.terrainDetail = 0.5f;
        q.terrainNear = 0.75f;
        q.renderScale = 0.5f;
        q.nearestUpscale = true;
    }
    return q;
}

}  // namespace

// Grows one side of the reference to the window's aspect and never shrinks the other. For a
// reference of 1280 by 720, a window of 2400 by 1080 is wider and gives 1600 by 720, while 1024 by
// 768 is narrower and gives 1280 by 960. An empty size on either side gives the reference back.
Vec2 layoutSizeFor(Vec2 pixels, Vec2 reference) {
    if (pixels.x <= 0 || pixels.y <= 0 || reference.x <= 0 || reference.y <= 0) return reference;
    const float aspect = pixels.x / pixels.y;
    if (aspect >= reference.x / reference.y) return {reference.y * aspect, reference.y};
    return {reference.x, reference.x / aspect};
}

// Undoes open() from wherever it got to, each step guarded by what was really made. The size is
// saved first, while there is still a window to ask.
SdlWindow::~SdlWindow() {
    if (window_) keepWindowSize();
    // The joystick is closed before its virtual device is detached, and both before the subsystem
    // shuts down.
    if (virtualJoystick_) SDL_JoystickClose(virtualJoystick_);
    if (virtualPad_ >= 0) SDL_JoystickDetachVirtual(virtualPad_);
    for (SDL_GameController* pad : pads_) SDL_GameControllerClose(pad);
    if (tiltSensor_) SDL_SensorClose(tiltSensor_);
    if (devicesStarted_) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER | SDL_INIT_SENSOR);
    // The renderer's GL objects have to be released while the context still exists.
    renderer_.reset();
    if (context_) SDL_GL_DeleteContext(context_);
    if (window_) SDL_DestroyWindow(window_);
    if (sdlStarted_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

// May give up halfway with a reason; what was made by then is left to the destructor. The runtime
// is kept by pointer and has to outlive the window's use of it.
bool SdlWindow::open(Runtime& runtime, const WindowOptions& options, std::string& reason) {
    runtime_ = &runtime;
    options_ = options;
    devices_ = options.devices;
    std::string error;
    // Settings that cannot be read are logged and do not stop the window from opening.
    if (!UserSettings::load(options.userSettingsPath, settings_, error)) logError(error);
    if (devices_) {
        std::vector<std::string> problems;
        ControlBindings defaults = devices_->bindings();
        // The game's own driving keys serve as the defaults, over which the player's saved
        // controls are laid.
        defaults.driving = runtime.driving().settings().keys;
        devices_->setBindings(settings_.controlsOver(defaults, problems));
        for (const std::string& p : problems) logError(options.userSettingsPath + ": " + p);
        // Written back in full, so the player finds every binding there to change.
        settings_.controls = controlBindingsJson(devices_->bindings());
    }

    SDL_SetHint(SDL_HINT_VIDEO_HIGHDPI_DISABLED, "0");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        reason = std::string("no display (") + SDL_GetError() + ")";
        return false;
    }
    sdlStarted_ = true;
    // SDL reads these attributes when it creates the window and the context, so they have to be
    // set before both.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    if (settings_.fullScreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    window_ = SDL_CreateWindow("Trailhaul", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, settings_.windowWidth,
                               settings_.windowHeight, flags);
    if (!window_) {
        reason = std::string("no window (") + SDL_GetError() + ")";
        return false;
    }
    context_ = SDL_GL_CreateContext(window_);
    if (!context_) {
        reason = std::string("no OpenGL 3.3 core context (") + SDL_GetError() + ")";
        return false;
    }
    SDL_GL_MakeCurrent(window_, context_);
    // The swap interval belongs to the current context, so this has to follow SDL_GL_MakeCurrent.
    setVsync(options.vsync);

    renderer_ = std::make_unique<Renderer>();
    // An overlay set before open() had no renderer to go to, so it is handed on here.
    renderer_->setAdOverlay(adOverlay_);
    const bool software = softwareRenderer();
    const RenderQuality quality = qualityFor(software);
    // Only a software renderer gets a budget. Its presence is what makes present() time the frames
    // and adjust the scale.
    if (software) budget_.emplace(FrameBudget::Limits{quality.renderScale, 0.4f, 0.05f, 8.0, 4.5});
    if (!renderer_->init(options.contentDir, quality, error)) {
        reason = "the renderer cannot start: " + error;
        return false;
    }
    const auto* name = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    logInfo(std::string("window: OpenGL ") + reinterpret_cast<const char*>(glGetString(GL_VERSION)) + " on " +
            (name ? name : "an unknown renderer") + (software ? " (software: low quality)" : ""));
    updateLayoutSize();

    // Pads and sensors are extras: without them the game plays on with the mouse and the keyboard.
    // A pad's events count while another window has the focus, as a player expects of a pad.
    SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
    // Failing here is logged and open() still succeeds; devicesStarted_ stays false, which makes
    // injectPad refuse its events.
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER | SDL_INIT_SENSOR) == 0) {
        devicesStarted_ = true;
        openTiltSensor();
    } else {
        logInfo(std::string("window: no game pads or sensors (") + SDL_GetError() + ")");
    }
    return true;
}

void SdlWindow::setVsync(bool on) {
    // Adaptive vsync first, where the driver has it; a driver without either simply runs unsynced.
    if (!on || SDL_GL_SetSwapInterval(-1) != 0) SDL_GL_SetSwapInterval(on ? 1 : 0);
}

// Pixels, not window points: on a high-density display the two differ. Without a window the size
// is zero, for which layoutSizeFor falls back to the reference.
Vec2 SdlWindow::drawableSize() const {
    int w = 0, h = 0;
    if (window_) SDL_GL_GetDrawableSize(window_, &w, &h);
    return {static_cast<float>(w), static_cast<float>(h)};
}

// Called on opening and on each change of size, so pointer positions and the layout keep using the
// same screen size.
void SdlWindow::updateLayoutSize() {
    const Settings& s = runtime_->settings();
    const Vec2 reference{static_cast<float>(s.screenWidth), static_cast<float>(s.screenHeight)};
    runtime_->setScreenSize(layoutSizeFor(drawableSize(), reference));
}

// Window coordinates (points, y down) as the runtime's screen pixels: layout units, y down.
Vec2 SdlWindow::toScreenPixels(float x, float y) const {
    // In a window 640 points wide with a layout 1280 units wide, x = 160 becomes 320. A window of
    // no size hands the point back unchanged.
    int w = 0, h = 0;
    SDL_GetWindowSize(window_, &w, &h);
    const Vec2 layout = runtime_->screenSize();
    if (w <= 0 || h <= 0) return {x, y};
    return {x * layout.x / static_cast<float>(w), y * layout.y / static_cast<float>(h)};
}

void SdlWindow::toggleFullScreen() {
    // The desktop full-screen flag includes the plain full-screen bit, so this test holds for
    // either mode.
    const bool full = (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
    SDL_SetWindowFullscreen(window_, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
    settings_.fullScreen = !full;
    keepWindowSize();
}

// The size a windowed window had is kept, so leaving full screen at the next start restores it.
void SdlWindow::keepWindowSize() {
    const bool full = (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
    // Skipped in full screen, where the window's size is the display's and would replace the one
    // to go back to.
    if (!full) SDL_GetWindowSize(window_, &settings_.windowWidth, &settings_.windowHeight);
    settings_.fullScreen = full;
    // Without a settings path the values are updated in memory only.
    if (options_.userSettingsPath.empty()) return;
    std::string error;
    if (!settings_.save(options_.userSettingsPath, error)) logError(error);
}

// XDG_PICTURES_DIR is used as it stands, with no subfolder; otherwise the folder lies under HOME,
// or under the working directory when HOME is unset or empty.
std::string SdlWindow::pictureFolder() {
    if (const char* dir = std::getenv("XDG_PICTURES_DIR"); dir && *dir) return dir;
    const char* home = std::getenv("HOME");
    return (fs::path(home && *home ? home : ".") / "Pictures" / "trailhaul").string();
}

void SdlWindow::saveF12Screenshot() {
    std::time_t now = std::time(nullptr);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", std::localtime(&now));
    std::error_code ec;
    // An error here is not looked at: if the folder is missing after all, writing the file fails
    // and that is logged.
    fs::create_directories(pictureFolder(), ec);
    const std::string path = (fs::path(pictureFolder()) / (std::string("trailhaul-") + stamp + ".png")).string();
    std::string error;
    if (saveScreenshot(path, error))
        logInfo("screenshot saved: " + path);
    else
        logError(error);
}

// The window's own keys come first and work under an ad too, then the ad has its say, and the game
// gets what is left.
void SdlWindow::handleKey(const SDL_KeyboardEvent& key) {
    const SDL_Keycode code = key.keysym.sym;
    const std::string name = SDL_GetKeyName(code);
    // Releases are not offered to the ad, so a key held while an ad appears does not stay down in
    // the game.
    if (key.type == SDL_KEYUP) {
        if (devices_) devices_->keyUp(name);
        else runtime_->input().keyUp(name);
        return;
    }
    // Key repeat is dropped: one press reaches the game as one key down.
    if (key.repeat) return;
    if (code == SDLK_F11 || (code == SDLK_RETURN && (key.keysym.mod & KMOD_ALT))) {
        toggleFullScreen();
        return;
    }
    if (code == SDLK_F12) {
        saveF12Screenshot();
        return;
    }
    if (adTakesKey(isBackKey(name))) return;
    if (devices_) devices_->keyDown(name, (key.keysym.mod & KMOD_SHIFT) != 0);
    else runtime_->input().keyDown(name);
}

// The mouse at a point of the window (window points, y down).
void SdlWindow::mouseAt(PointerEventType type, Vec2 windowPoint) {
    Input& input = runtime_->input();
    const Vec2 at = toScreenPixels(windowPoint.x, windowPoint.y);
    // A press the game saw begin is the game's to its release, as a finger's is.
    if ((type == PointerEventType::Press || !input.pointerHeld()) && adTakesPointer(type, at)) return;
    // Placed after the ad's turn, so a click the ad took does not count as the player using the
    // pointer.
    if (devices_) devices_->pointerUsed();
    switch (type) {
        case PointerEventType::Press: input.pointerDown(at); break;
        case PointerEventType::Release: input.pointerUp(at); break;
        case PointerEventType::Drag: input.pointerMove(at); break;
    }
}

// A finger at a point of the window, as fractions of its size.
void SdlWindow::fingerAt(PointerEventType type, SDL_FingerID finger, Vec2 normalised, int32_t gameId) {
    // A touch screen's fingers arrive without a gameId and are numbered here; a script's finger
    // brings its own number. The entry in fingers_ lasts from the press to the release and marks
    // the finger as the game's.
    Input& input = runtime_->input();
    const Vec2 layout = runtime_->screenSize();
    const Vec2 at{normalised.x * layout.x, normalised.y * layout.y};
    auto it = fingers_.find(finger);
    // A finger already down is the game's to the end, so the game sees every touch it saw begin lift.
    if (it == fingers_.end() && adTakesPointer(type, at)) return;
    if (type == PointerEventType::Press) {
        // SDL's finger ids are arbitrary, so the game gets small numbers instead: two fingers put
        // down one after the other become 0 and 1. A second press of a finger already down keeps
        // its number.
        if (it == fingers_.end()) it = fingers_.emplace(finger, gameId >= 0 ? gameId : nextFinger_++).first;
        input.touchDown(it->second, at);
        return;
    }
    // A finger whose press the ad took has no entry, so its later moves and its lift end here.
    if (it == fingers_.end()) return;
    if (type == PointerEventType::Drag) {
        input.touchMove(it->second, at);
        return;
    }
    input.touchUp(it->second);
    fingers_.erase(it);
    // Counting starts over only once no finger is down; before that, reusing a number could give
    // two touches the same one.
    if (fingers_.empty()) nextFinger_ = 0;
}

// The added event carries a device index, while the removed event in padRemoved carries an
// instance id. The two are not interchangeable.
void SdlWindow::padAdded(int deviceIndex) {
    SDL_GameController* pad = SDL_GameControllerOpen(deviceIndex);
    if (!pad) {
        logError(std::string("game pad cannot be opened: ") + SDL_GetError());
        return;
    }
    pads_.push_back(pad);
    const char* name = SDL_GameControllerName(pad);
    // Only the first pad is announced; further ones are opened and their events count, but the
    // name stays that of the first.
    if (devices_ && !devices_->padPresent()) devices_->padConnected(name ? name : "game pad");
    // A pad's motion sensor steers in tilt mode where the device has no tilt sensor of its own.
    if (!tiltSensor_ && SDL_GameControllerHasSensor(pad, SDL_SENSOR_ACCEL) &&
        SDL_GameControllerSetSensorEnabled(pad, SDL_SENSOR_ACCEL, SDL_TRUE) == 0 && devices_)
        devices_->tiltSensorPresent(true);
}

void SdlWindow::padRemoved(SDL_JoystickID instance) {
    for (auto it = pads_.begin(); it != pads_.end(); ++it) {
        // Pads are found by instance id, since device indices shift as pads come and go.
        if (SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(*it)) != instance) continue;
        SDL_GameControllerClose(*it);
        pads_.erase(it);
        break;
    }
    if (!devices_) return;
    if (pads_.empty()) devices_->padDisconnected();
    // Another pad still plugged in may have its motion sensor on, so tilt is withdrawn only when
    // neither the device nor a remaining pad offers it.
    const bool padTilt = std::any_of(pads_.begin(), pads_.end(), [](SDL_GameController* p) {
        return SDL_GameControllerIsSensorEnabled(p, SDL_SENSOR_ACCEL) == SDL_TRUE;
    });
    if (!tiltSensor_ && !padTilt) devices_->tiltSensorPresent(false);
}

// A phone's accelerometer, where the device has one.
void SdlWindow::openTiltSensor() {
    // Takes the first accelerometer that opens and moves on past any that will not.
    for (int i = 0; i < SDL_NumSensors(); ++i) {
        if (SDL_SensorGetDeviceType(i) != SDL_SENSOR_ACCEL) continue;
        tiltSensor_ = SDL_SensorOpen(i);
        if (tiltSensor_) break;
    }
    if (devices_) devices_->tiltSensorPresent(tiltSensor_ != nullptr);
}

// The tilt to the right from where gravity pulls, the device held level in landscape.
void SdlWindow::tiltFrom(const float gravity[3]) {
    if (!devices_) return;
    const float x = gravity[0], y = gravity[1];
    if (std::fabs(x) + std::fabs(y) < 1.0f) return;  // lying flat: no reading of the steering tilt
    // Converts radians to degrees: gravity of 4.9 along x and 8.5 along y reads as a tilt of about
    // 30.
    devices_->tilt(std::atan2(x, y) * 57.29578f);
}

void SdlWindow::showCursor() {
    // Without a device layer nobody can ask to hide the cursor, so it stays visible.
    const bool wanted = !devices_ || devices_->cursorWanted();
    // SDL is called only when the wish changes, though this runs after every poll.
    if (wanted == cursorShown_) return;
    cursorShown_ = wanted;
    SDL_ShowCursor(wanted ? SDL_ENABLE : SDL_DISABLE);
}

void SdlWindow::handle(const SDL_Event& event) {
    switch (event.type) {
        case SDL_QUIT: closeRequested_ = true; break;
        case SDL_APP_WILLENTERBACKGROUND:
            if (devices_) devices_->focusLost();
            break;
        case SDL_WINDOWEVENT:
            if (event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) updateLayoutSize();
            // As a phone pauses a game sent to the background; coming back does not resume it.
            if (event.window.event == SDL_WINDOWEVENT_FOCUS_LOST && devices_) devices_->focusLost();
            break;
        case SDL_KEYDOWN:
        case SDL_KEYUP: handleKey(event.key); break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            // SDL also reports touches as mouse events under SDL_TOUCH_MOUSEID. They are skipped,
            // since the finger events already deliver the same touch.
            if (event.button.button == SDL_BUTTON_LEFT && event.button.which != SDL_TOUCH_MOUSEID)
                mouseAt(event.type == SDL_MOUSEBUTTONDOWN ? PointerEventType::Press : PointerEventType::Release,
                        {static_cast<float>(event.button.x), static_cast<float>(event.button.y)});
            break;
        case SDL_MOUSEMOTION:
            if (event.motion.which != SDL_TOUCH_MOUSEID)
                mouseAt(PointerEventType::Drag, {static_cast<float>(event.motion.x), static_cast<float>(event.motion.y)});
            break;
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP:
            fingerAt(event.type == SDL_FINGERDOWN ? PointerEventType::Press
                     : event.type == SDL_FINGERUP ? PointerEventType::Release
                                                  : PointerEventType::Drag,
                     event.tfinger.fingerId, {event.tfinger.x, event.tfinger.y});
            break;
        case SDL_CONTROLLERDEVICEADDED: padAdded(event.cdevice.which); break;
        case SDL_CONTROLLERDEVICEREMOVED: padRemoved(event.cdevice.which); break;
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP:
            // Only a press can be taken by the ad; a release goes through, so no button stays
            // held. The pad an event comes from is not checked, so all pads act as one.
            if (const char* b = SDL_GameControllerGetStringForButton(static_cast<SDL_GameControllerButton>(event.cbutton.button));
                b && devices_ && !(event.type == SDL_CONTROLLERBUTTONDOWN && adTakesKey(devices_->isPadBack(b))))
                devices_->padButton(b, event.type == SDL_CONTROLLERBUTTONDOWN);
            break;
        case SDL_CONTROLLERAXISMOTION:
            if (const char* a = SDL_GameControllerGetStringForAxis(static_cast<SDL_GameControllerAxis>(event.caxis.axis));
                a && devices_)
                devices_->padAxis(a, std::max(-1.0f, static_cast<float>(event.caxis.value) / 32767.0f));
            break;
        case SDL_CONTROLLERSENSORUPDATE:
            // The device's own sensor wins: a pad's readings are used only while there is none.
            if (!tiltSensor_ && event.csensor.sensor == SDL_SENSOR_ACCEL) tiltFrom(event.csensor.data);
            break;
        case SDL_SENSORUPDATE:
            if (tiltSensor_ && event.sensor.which == SDL_SensorGetInstanceID(tiltSensor_)) tiltFrom(event.sensor.data);
            break;
        default: break;
    }
}

void SdlWindow::pollEvents() {
    SDL_Event event;
    while (SDL_PollEvent(&event)) handle(event);
    // Once the queue is empty, so several changes within one poll cost at most one call to SDL.
    showCursor();
}

// ----- a script's devices -----

void SdlWindow::setAdOverlay(AdOverlay* overlay) {
    // Remembered even before there is a renderer; open() passes it on.
    adOverlay_ = overlay;
    if (renderer_) renderer_->setAdOverlay(overlay);
}

bool SdlWindow::adTakesPointer(PointerEventType type, Vec2 screenPixels) const {
    // The ad is asked in layout coordinates, converted from the same screen pixels the game would
    // get.
    return adOverlay_ && adOverlay_->takesPointer(type, layoutPoint(screenPixels, runtime_->screenSize()));
}

// The player's back key (Escape unless the bindings say otherwise).
bool SdlWindow::isBackKey(const std::string& key) const { return devices_ ? devices_->isBackKey(key) : key == "Escape"; }

// Under a full-screen ad every key and pad button is the ad's; the back ones (the player's back key, the
// pad's back button) close it.
bool SdlWindow::adTakesKey(bool back) const {
    // A back press is always put to the overlay, which decides for itself; other keys are
    // swallowed only while a full-screen ad is up.
    if (!adOverlay_) return false;
    return back ? adOverlay_->takesBack() : adOverlay_->fullScreenAd().has_value();
}

void SdlWindow::injectPointer(PointerEventType type, Vec2 windowPixel) {
    // Drawable pixels to window points, which the mouse reports in.
    const Vec2 drawable = drawableSize();
    int w = 0, h = 0;
    SDL_GetWindowSize(window_, &w, &h);
    // On a display with two pixels to the point, 2560 pixels over 1280 points give 0.5, so pixel
    // 1000 becomes point 500.
    const float sx = drawable.x > 0 ? static_cast<float>(w) / drawable.x : 1.0f;
    const float sy = drawable.y > 0 ? static_cast<float>(h) / drawable.y : 1.0f;
    mouseAt(type, {windowPixel.x * sx, windowPixel.y * sy});
}

void SdlWindow::injectTouch(PointerEventType type, int32_t finger, Vec2 windowPixel) {
    // Script fingers are told apart from the screen's by ids no touch screen hands out, and keep the
    // id the script gave them. A lift happens where the finger last was.
    const SDL_FingerID id = static_cast<SDL_FingerID>(0x7f000000) + finger;
    Vec2 at{0, 0};
    const Vec2 drawable = drawableSize();
    // A release leaves the point at zero, which does no harm to a finger the game holds: fingerAt
    // lifts it by number alone.
    if (type != PointerEventType::Release && drawable.x > 0 && drawable.y > 0)
        at = {windowPixel.x / drawable.x, windowPixel.y / drawable.y};
    fingerAt(type, id, at, finger);
}

// The same rules as handleKey for ads and releases, but without the window's own keys: a scripted
// F11 or F12 goes to the game as a plain key.
void SdlWindow::injectKey(const std::string& name, bool down) {
    if (down && adTakesKey(isBackKey(name))) return;
    if (!devices_) {
        if (down) runtime_->input().keyDown(name);
        else runtime_->input().keyUp(name);
        return;
    }
    if (down) devices_->keyDown(name);
    else devices_->keyUp(name);
}

// Plays a script's pad through a virtual SDL joystick, so its events take the whole way through
// handle() and padAdded, as a real pad's do. Returns false with a reason when the pad or the named
// part does not exist.
bool SdlWindow::injectPad(const PadEvent& e, std::string& error) {
    if (!devicesStarted_) {
        error = "this window has no game-pad support";
        return false;
    }
    switch (e.kind) {
        case PadEvent::Kind::Connect: {
            SDL_VirtualJoystickDesc desc = {};
            desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
            desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
            desc.naxes = SDL_CONTROLLER_AXIS_MAX;
            desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
            desc.name = "Trailhaul script pad";
            virtualPad_ = SDL_JoystickAttachVirtualEx(&desc);
            if (virtualPad_ < 0) {
                error = std::string("a virtual game pad cannot be made: ") + SDL_GetError();
                return false;
            }
            virtualJoystick_ = SDL_JoystickOpen(virtualPad_);
            // A new virtual axis rests at 0, which for a trigger is half pulled, so both triggers
            // are set to released before the first events are read.
            if (virtualJoystick_)
                for (SDL_GameControllerAxis t : {SDL_CONTROLLER_AXIS_TRIGGERLEFT, SDL_CONTROLLER_AXIS_TRIGGERRIGHT})
                    SDL_JoystickSetVirtualAxis(virtualJoystick_, t, -32768);
            break;
        }
        case PadEvent::Kind::Disconnect:
            if (virtualJoystick_) SDL_JoystickClose(virtualJoystick_);
            // Cleared so that neither the destructor nor a second disconnect closes the pad again,
            // and later button or axis events are refused.
            virtualJoystick_ = nullptr;
            if (virtualPad_ >= 0) SDL_JoystickDetachVirtual(virtualPad_);
            virtualPad_ = -1;
            break;
        case PadEvent::Kind::Button: {
            const SDL_GameControllerButton b = SDL_GameControllerGetButtonFromString(e.part.c_str());
            if (!virtualJoystick_ || b == SDL_CONTROLLER_BUTTON_INVALID) {
                error = "the script's pad has no button " + e.part;
                return false;
            }
            SDL_JoystickSetVirtualButton(virtualJoystick_, b, e.down ? SDL_PRESSED : SDL_RELEASED);
            break;
        }
        case PadEvent::Kind::Axis: {
            const SDL_GameControllerAxis a = SDL_GameControllerGetAxisFromString(e.part.c_str());
            if (!virtualJoystick_ || a == SDL_CONTROLLER_AXIS_INVALID) {
                error = "the script's pad has no axis " + e.part;
                return false;
            }
            // A virtual pad's triggers span the joystick's whole axis: released is its lowest value.
            const bool trigger = a == SDL_CONTROLLER_AXIS_TRIGGERLEFT || a == SDL_CONTROLLER_AXIS_TRIGGERRIGHT;
            // A trigger's 0 to 1 spreads over the full range: 0 gives -32768, 0.5 gives -1 and 1
            // gives 32767. A stick's -1 to 1 gives -32767 to 32767. The clamp below catches script
            // values outside those ranges, which would wrap in Sint16.
            const long raw = trigger ? std::lround(e.value * 65535.0f - 32768.0f) : std::lround(e.value * 32767.0f);
            SDL_JoystickSetVirtualAxis(virtualJoystick_, a, static_cast<Sint16>(std::clamp(raw, -32768L, 32767L)));
            break;
        }
    }
    // The pad's events come through the window's own handling at once, as a real pad's would.
    SDL_JoystickUpdate();
    // This drains the whole queue, so real input that is waiting is handled here as well.
    pollEvents();
    return true;
}

void SdlWindow::drawFrame() {
    // The renderer works in drawable pixels, so a high-density display gets its full resolution.
    const Vec2 size = drawableSize();
    renderer_->draw(*runtime_, static_cast<int>(size.x), static_cast<int>(size.y));
}

// Draws and shows one frame. The time measured covers drawing only, not the wait for the swap.
void SdlWindow::present() {
    const auto start = std::chrono::steady_clock::now();
    drawFrame();
    if (budget_) {
        // The drawing is done when the software renderer's threads are; the swap would wait for them anyway.
        glFinish();
        const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        const float scale = budget_->noteFrame(ms);
        // Logged only on a change, as this is reached with each frame.
        if (scale != renderer_->quality().renderScale)
            logInfo("window: the world is drawn at " + std::to_string(static_cast<int>(std::lround(scale * 100))) +
                    "% of the window to keep frames short");
        // Takes effect with the next frame; the one about to be shown is already drawn.
        renderer_->quality().renderScale = scale;
    }
    SDL_GL_SwapWindow(window_);
}

bool SdlWindow::saveScreenshot(const std::string& path, std::string& error) {
    // The back buffer is undefined after a swap: the frame is drawn again and read before it is shown.
    drawFrame();
    const Vec2 size = drawableSize();
    const int w = static_cast<int>(size.x), h = static_cast<int>(size.y);
    std::vector<unsigned char> pixels(static_cast<size_t>(w) * static_cast<size_t>(h) * 4);
    // Rows are read without padding, matching the stride of width * 4 that writePngBottomUp uses.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadBuffer(GL_BACK);
    glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    // Shown before the file is written, so the slow encoding does not hold the frame back.
    SDL_GL_SwapWindow(window_);
    return writePngBottomUp(path, w, h, pixels, error);
}

}  // namespace th
