#include "app/window/sdl_window.h"

#include <epoxy/gl.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <vector>

#include "app/ad_overlay.h"
#include "app/window/png_file.h"
#include "platform/core/log.h"
#include "platform/core/runtime.h"
#include "platform/scene_files/settings.h"

namespace th {

namespace fs = std::filesystem;

namespace {

bool softwareRenderer() {
    const auto* name = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    const std::string renderer = name ? name : "";
    return renderer.find("llvmpipe") != std::string::npos || renderer.find("softpipe") != std::string::npos ||
           renderer.find("Software") != std::string::npos || renderer.find("swrast") != std::string::npos;
}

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

Vec2 layoutSizeFor(Vec2 pixels, Vec2 reference) {
    if (pixels.x <= 0 || pixels.y <= 0 || reference.x <= 0 || reference.y <= 0) return reference;
    const float aspect = pixels.x / pixels.y;
    if (aspect >= reference.x / reference.y) return {reference.y * aspect, reference.y};
    return {reference.x, reference.x / aspect};
}

SdlWindow::~SdlWindow() {
    if (window_) keepWindowSize();
    renderer_.reset();
    if (context_) SDL_GL_DeleteContext(context_);
    if (window_) SDL_DestroyWindow(window_);
    if (sdlStarted_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

bool SdlWindow::open(Runtime& runtime, const WindowOptions& options, std::string& reason) {
    runtime_ = &runtime;
    options_ = options;
    std::string error;
    if (!UserSettings::load(options.userSettingsPath, settings_, error)) logError(error);

    SDL_SetHint(SDL_HINT_VIDEO_HIGHDPI_DISABLED, "0");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        reason = std::string("no display (") + SDL_GetError() + ")";
        return false;
    }
    sdlStarted_ = true;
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
    setVsync(options.vsync);

    renderer_ = std::make_unique<Renderer>();
    renderer_->setAdOverlay(adOverlay_);
    const bool software = softwareRenderer();
    const RenderQuality quality = qualityFor(software);
    if (software) budget_.emplace(FrameBudget::Limits{quality.renderScale, 0.4f, 0.05f, 8.0, 4.5});
    if (!renderer_->init(options.contentDir, quality, error)) {
        reason = "the renderer cannot start: " + error;
        return false;
    }
    const auto* name = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    logInfo(std::string("window: OpenGL ") + reinterpret_cast<const char*>(glGetString(GL_VERSION)) + " on " +
            (name ? name : "an unknown renderer") + (software ? " (software: low quality)" : ""));
    updateLayoutSize();
    return true;
}

void SdlWindow::setVsync(bool on) {
    // Adaptive vsync first, where the driver has it; a driver without either simply runs unsynced.
    if (!on || SDL_GL_SetSwapInterval(-1) != 0) SDL_GL_SetSwapInterval(on ? 1 : 0);
}

Vec2 SdlWindow::drawableSize() const {
    int w = 0, h = 0;
    if (window_) SDL_GL_GetDrawableSize(window_, &w, &h);
    return {static_cast<float>(w), static_cast<float>(h)};
}

void SdlWindow::updateLayoutSize() {
    const Settings& s = runtime_->settings();
    const Vec2 reference{static_cast<float>(s.screenWidth), static_cast<float>(s.screenHeight)};
    runtime_->setScreenSize(layoutSizeFor(drawableSize(), reference));
}

// Window coordinates (points, y down) as the runtime's screen pixels: layout units, y down.
Vec2 SdlWindow::toScreenPixels(float x, float y) const {
    int w = 0, h = 0;
    SDL_GetWindowSize(window_, &w, &h);
    const Vec2 layout = runtime_->screenSize();
    if (w <= 0 || h <= 0) return {x, y};
    return {x * layout.x / static_cast<float>(w), y * layout.y / static_cast<float>(h)};
}

void SdlWindow::setAdOverlay(AdOverlay* overlay) {
    adOverlay_ = overlay;
    if (renderer_) renderer_->setAdOverlay(overlay);
}

// The test ads see the player's presses before the game does, as an ad's own view on a phone would.
bool SdlWindow::adTakes(PointerEventType type, Vec2 screenPixels) const {
    return adOverlay_ && adOverlay_->takesPointer(type, layoutPoint(screenPixels, runtime_->screenSize()));
}

void SdlWindow::toggleFullScreen() {
    const bool full = (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
    SDL_SetWindowFullscreen(window_, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
    settings_.fullScreen = !full;
    keepWindowSize();
}

// The size a windowed window had is kept, so leaving full screen at the next start restores it.
void SdlWindow::keepWindowSize() {
    const bool full = (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
    if (!full) SDL_GetWindowSize(window_, &settings_.windowWidth, &settings_.windowHeight);
    settings_.fullScreen = full;
    if (options_.userSettingsPath.empty()) return;
    std::string error;
    if (!settings_.save(options_.userSettingsPath, error)) logError(error);
}

std::string SdlWindow::pictureFolder() {
    if (const char* dir = std::getenv("XDG_PICTURES_DIR"); dir && *dir) return dir;
    const char* home = std::getenv("HOME");
    return (fs::path(home && *home ? home : ".") / "Pictures" / "trailhaul").string();
}

void SdlWindow::handle(const SDL_Event& event) {
    Input& input = runtime_->input();
    switch (event.type) {
    case SDL_QUIT:
        closeRequested_ = true;
        break;
    case SDL_WINDOWEVENT:
        if (event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) updateLayoutSize();
        break;
    case SDL_KEYDOWN: {
        const SDL_Keycode key = event.key.keysym.sym;
        if (key == SDLK_F11 || (key == SDLK_RETURN && (event.key.keysym.mod & KMOD_ALT))) {
            if (!event.key.repeat) toggleFullScreen();
            break;
        }
        if (key == SDLK_F12) {
            if (event.key.repeat) break;
            std::time_t now = std::time(nullptr);
            char stamp[32];
            std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", std::localtime(&now));
            std::error_code ec;
            fs::create_directories(pictureFolder(), ec);
            const std::string path = (fs::path(pictureFolder()) / (std::string("trailhaul-") + stamp + ".png")).string();
            std::string error;
            if (saveScreenshot(path, error))
                logInfo("screenshot saved: " + path);
            else
                logError(error);
            break;
        }
        // Under a full-screen ad the keys are the ad's: Escape closes it.
        if (adOverlay_ && (key == SDLK_ESCAPE ? adOverlay_->takesBack() : adOverlay_->fullScreenAd().has_value())) break;
        input.keyDown(SDL_GetKeyName(key));
        break;
    }
    case SDL_KEYUP:
        input.keyUp(SDL_GetKeyName(event.key.keysym.sym));
        break;
    case SDL_MOUSEBUTTONDOWN:
        if (event.button.button == SDL_BUTTON_LEFT && event.button.which != SDL_TOUCH_MOUSEID) {
            const Vec2 at = toScreenPixels(static_cast<float>(event.button.x), static_cast<float>(event.button.y));
            if (!adTakes(PointerEventType::Press, at)) input.pointerDown(at);
        }
        break;
    case SDL_MOUSEBUTTONUP:
        if (event.button.button == SDL_BUTTON_LEFT && event.button.which != SDL_TOUCH_MOUSEID) {
            const Vec2 at = toScreenPixels(static_cast<float>(event.button.x), static_cast<float>(event.button.y));
            if (!adTakes(PointerEventType::Release, at)) input.pointerUp(at);
        }
        break;
    case SDL_MOUSEMOTION:
        if (event.motion.which != SDL_TOUCH_MOUSEID) {
            const Vec2 at = toScreenPixels(static_cast<float>(event.motion.x), static_cast<float>(event.motion.y));
            if (!adTakes(PointerEventType::Drag, at)) input.pointerMove(at);
        }
        break;
    case SDL_CONTROLLERBUTTONDOWN:
        if (event.cbutton.button == SDL_CONTROLLER_BUTTON_B && adOverlay_) adOverlay_->takesBack();
        break;
    default:
        break;
    }
}

void SdlWindow::pollEvents() {
    SDL_Event event;
    while (SDL_PollEvent(&event)) handle(event);
}

void SdlWindow::drawFrame() {
    const Vec2 size = drawableSize();
    renderer_->draw(*runtime_, static_cast<int>(size.x), static_cast<int>(size.y));
}

void SdlWindow::present() {
    const auto start = std::chrono::steady_clock::now();
    drawFrame();
    if (budget_) {
        // The drawing is done when the software renderer's threads are; the swap would wait for them anyway.
        glFinish();
        const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        const float scale = budget_->noteFrame(ms);
        if (scale != renderer_->quality().renderScale)
            logInfo("window: the world is drawn at " + std::to_string(static_cast<int>(std::lround(scale * 100))) +
                    "% of the window to keep frames short");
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
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadBuffer(GL_BACK);
    glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    SDL_GL_SwapWindow(window_);
    return writePngBottomUp(path, w, h, pixels, error);
}

}  // namespace th
