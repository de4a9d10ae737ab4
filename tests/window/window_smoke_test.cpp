// The window edition drawn for real (under Xvfb in the test command): the splash, the menu, level
// selection and the first level, each saved as a screenshot through the script line a player's script
// would use, then read back and checked by its pixels: the frame has the window's size and is not one
// flat colour, buttons show their colour inside their rectangles, and in the level the sky, the road
// and the truck are where the camera puts them. The checks fail when drawing breaks; they do not
// compare against stored images.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "app/ad_overlay.h"
#include "app/game_types.h"
#include "app/headless_game.h"
#include "app/script_driver.h"
#include "app/window/png_file.h"
#include "app/window/sdl_window.h"
#include "platform/audio/audio_clips.h"
#include "platform/core/log.h"
#include "platform/core/runtime.h"
#include "platform/core/scene_object.h"
#include "platform/scene_files/settings.h"
#include "platform/terrain/terrain.h"
#include "platform/ui/ui_fade_group.h"
#include "platform/ui/ui_image.h"
#include "platform/ui/ui_layout.h"
#include "platform/vehicle/vehicle_controller.h"
#include "platform/visual/mesh_renderer.h"

namespace th {
namespace {

namespace fs = std::filesystem;

struct Rgb {
    float r = 0, g = 0, b = 0;
};

float difference(Rgb a, Rgb b) { return std::max({std::fabs(a.r - b.r), std::fabs(a.g - b.g), std::fabs(a.b - b.b)}); }

struct Picture {
    int width = 0, height = 0;
    std::vector<unsigned char> rgba;

    Rgb at(int x, int y) const {
        x = std::clamp(x, 0, width - 1);
        y = std::clamp(y, 0, height - 1);
        const size_t i = (static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 4;
        return {rgba[i] / 255.0f, rgba[i + 1] / 255.0f, rgba[i + 2] / 255.0f};
    }
    // The median of each channel over a small square: one stray pixel (a raindrop, an edge) is no answer.
    Rgb around(float x, float y, int radius = 3) const {
        std::vector<float> r, g, b;
        for (int dy = -radius; dy <= radius; ++dy)
            for (int dx = -radius; dx <= radius; ++dx) {
                Rgb p = at(static_cast<int>(x) + dx, static_cast<int>(y) + dy);
                r.push_back(p.r), g.push_back(p.g), b.push_back(p.b);
            }
        auto median = [](std::vector<float>& v) {
            std::nth_element(v.begin(), v.begin() + static_cast<long>(v.size() / 2), v.end());
            return v[v.size() / 2];
        };
        return {median(r), median(g), median(b)};
    }
    // Distinct colours at 4 bits a channel: a frame of a few flat fills has a handful.
    size_t colourCount() const {
        std::set<int> seen;
        for (size_t i = 0; i + 3 < rgba.size(); i += 4 * 7)
            seen.insert((rgba[i] >> 4) << 8 | (rgba[i + 1] >> 4) << 4 | (rgba[i + 2] >> 4));
        return seen.size();
    }
};

// Same hue whatever the light: each colour scaled so its brightest channel is 1.
bool sameHue(Rgb seen, Color wanted, float tolerance) {
    auto norm = [](Rgb c) {
        float m = std::max({c.r, c.g, c.b, 1e-3f});
        return Rgb{c.r / m, c.g / m, c.b / m};
    };
    return difference(norm(seen), norm(Rgb{wanted.r, wanted.g, wanted.b})) <= tolerance;
}

std::string describe(Rgb c) {
    std::ostringstream s;
    s.precision(2);
    s << "(" << c.r << ", " << c.g << ", " << c.b << ")";
    return s.str();
}

class WindowSmoke : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        registerAllTypes();
        AudioClips::get().loadFolder(TRAILHAUL_GENERATED_SOUNDS);
    }

    void SetUp() override {
        Log::get().setEcho(false);
        char pattern[] = "/tmp/trailhaul-window-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir_ = pattern;
        std::string error;
        ASSERT_TRUE(Settings::load(std::string(TRAILHAUL_SOURCE_CONTENT) + "/settings.json", settings_, error)) << error;
        game_ = std::make_unique<HeadlessGame>((dir_ / "prefs.sqlite").string(), settings_, TRAILHAUL_SOURCE_CONTENT);
        window_ = std::make_unique<SdlWindow>();
        WindowOptions options{TRAILHAUL_SOURCE_CONTENT, (dir_ / "settings.json").string(), false};
        std::string reason;
        ASSERT_TRUE(window_->open(game_->runtime, options, reason)) << reason;
        game_->runtime.setRenderHook([this] { window_->present(); });
        ASSERT_TRUE(game_->runtime.loadSceneNow("Splash", error)) << error;
        driver_ = std::make_unique<ScriptDriver>(game_->runtime, game_->store, out_);
        driver_->setAdNetwork(&game_->ads);
        driver_->setWindow(window_.get());
    }

    void TearDown() override {
        driver_.reset();
        if (game_) game_->runtime.setRenderHook({});
        window_.reset();
        game_.reset();
        std::error_code ec;
        if (!HasFailure()) fs::remove_all(dir_, ec);
    }

    // Runs script lines; every check in them must pass.
    void play(const std::string& lines) {
        out_.str("");
        EXPECT_EQ(driver_->run(lines, "smoke.script"), 0) << out_.str();
    }

    // Saves the frame and reads it back, checking what every frame must be.
    Picture shoot(const std::string& name) {
        const std::string path = (dir_ / (name + ".png")).string();
        play("screenshot " + path + "\n");
        Picture p;
        std::string error;
        EXPECT_TRUE(readPng(path, p.width, p.height, p.rgba, error)) << error;
        const Vec2 size = window_->drawableSize();
        EXPECT_EQ(p.width, static_cast<int>(size.x)) << name;
        EXPECT_EQ(p.height, static_cast<int>(size.y)) << name;
        EXPECT_GE(p.colourCount(), 12u) << name << " is nearly one flat colour (" << path << ")";
        return p;
    }

    // The window pixel rectangle of a UI element: layout units (y up) scaled to the frame (y down).
    struct PixelRect {
        float x0, y0, x1, y1;
    };
    PixelRect pixelRect(const SceneObject& object, const Picture& p) const {
        const Vec2 layout = game_->runtime.screenSize();
        ScreenRect r = screenRectOf(object, layout);
        const float sx = static_cast<float>(p.width) / layout.x, sy = static_cast<float>(p.height) / layout.y;
        return {r.min.x * sx, (layout.y - r.max.y) * sy, r.max.x * sx, (layout.y - r.min.y) * sy};
    }

    // A button's image colour sits inside its rectangle: points along its inner edge, clear of a
    // centred caption, show the colour, tinted however the look shades it.
    void expectButtonShows(const std::string& path, const Picture& p) {
        SceneObject* button = game_->runtime.find(path);
        ASSERT_NE(button, nullptr) << path;
        ASSERT_TRUE(button->activeInHierarchy()) << path;
        const Image* image = button->getComponent<Image>();
        ASSERT_NE(image, nullptr) << path;
        const PixelRect r = pixelRect(*button, p);
        ASSERT_GT(r.x1 - r.x0, 20) << path;
        int matching = 0, tried = 0;
        for (float fx : {0.12f, 0.5f, 0.88f})
            for (float fy : {0.2f, 0.8f}) {
                const Rgb seen = p.around(r.x0 + (r.x1 - r.x0) * fx, r.y0 + (r.y1 - r.y0) * fy, 1);
                ++tried;
                if (sameHue(seen, image->color, 0.25f)) ++matching;
            }
        EXPECT_GE(matching, tried / 2) << path << " does not show its colour inside its rectangle";
        // Outside, a little way off its edge, is something else (the button does not fill the frame).
        const Rgb outside = p.around(std::max(2.0f, r.x0 - 40), (r.y0 + r.y1) / 2, 1);
        const Rgb inside = p.around(r.x0 + (r.x1 - r.x0) * 0.12f, (r.y0 + r.y1) / 2, 1);
        EXPECT_GT(difference(outside, inside), 0.04f) << path << " bleeds past its rectangle";
    }

    // Whether a point of the frame lies under a drawn UI element (an image), which hides the world.
    bool underUi(float x, float y, const Picture& p) const {
        bool covered = false;
        game_->runtime.forEachObject([&](SceneObject& o) {
            if (covered || !o.activeInHierarchy()) return;
            const Image* image = o.getComponent<Image>();
            if (!image) return;
            float alpha = image->color.a;
            for (const SceneObject* up = &o; up; up = up->parent())
                if (const FadeGroup* fade = up->getComponent<FadeGroup>()) alpha *= fade->alpha();
            if (alpha < 0.05f) return;
            const PixelRect r = pixelRect(o, p);
            if (x >= r.x0 - 4 && x <= r.x1 + 4 && y >= r.y0 - 4 && y <= r.y1 + 4) covered = true;
        });
        return covered;
    }

    SceneObject* firstActiveNamed(const std::string& name) const {
        SceneObject* found = nullptr;
        game_->runtime.forEachObject([&](SceneObject& o) {
            if (!found && o.activeInHierarchy() && o.name() == name && o.getComponent<MeshRenderer>()) found = &o;
        });
        return found;
    }

    fs::path dir_;
    Settings settings_;
    std::unique_ptr<HeadlessGame> game_;
    std::unique_ptr<SdlWindow> window_;
    std::unique_ptr<ScriptDriver> driver_;
    std::ostringstream out_;
};

TEST_F(WindowSmoke, SplashMenuLevelSelectionAndTheFirstLevelAreDrawn) {
    // The splash: the logo's words stand out from the background.
    play("frames 30\nexpect scene Splash\n");
    shoot("splash");

    // The menu as a new player meets it, with the privacy notice, then the menu itself.
    play("wait 4\nexpect scene MainMenu\nframes 2\nexpect @Canvas/PrivacyPanel.active == true\n");
    Picture privacy = shoot("menu_privacy");
    expectButtonShows("Canvas/PrivacyPanel/Window/AcceptButton", privacy);
    // Accepting the notice brings the ad-consent question a new player answers before the menu.
    play("tap @Canvas/PrivacyPanel/Window/AcceptButton\nframes 30\ntap @Canvas/AdConsent/ConsentPanel/Window/AcceptButton\nframes 30\n");
    Picture menu = shoot("menu");
    expectButtonShows("Canvas/MainMenu/Buttons/PlayButton", menu);

    // Level selection: the first level's button is there in its colour.
    play("tap @Canvas/MainMenu/Buttons/PlayButton\nframes 30\n");
    Picture selection = shoot("level_selection");
    expectButtonShows("Canvas/LevelSelection/Window/Grid/Level01", selection);

    // The first level, once the camera's intro has handed over to the chase view.
    play("tap @Canvas/LevelSelection/Window/Grid/Level01\ntap @Canvas/LevelSelection/Window/NextButton\n"
         "wait 7\nexpect scene GamePlay\nwait 9\nexpect gameManager.hud.active == true\n");
    Picture level = shoot("level");
    const FrameView& view = window_->lastView();
    ASSERT_TRUE(view.hasCamera);
    const float w = static_cast<float>(level.width), h = static_cast<float>(level.height);
    auto onScreen = [&](ScreenPoint s) { return s.inFront && s.x > 8 && s.x < w - 8 && s.y > 8 && s.y < h - 8; };

    // The truck: its cabin shows the cabin's paint.
    SceneObject* cabin = firstActiveNamed("Cabin");
    ASSERT_NE(cabin, nullptr);
    const ScreenPoint truckAt = projectToWindow(view.viewProjection, cabin->position(), w, h);
    ASSERT_TRUE(onScreen(truckAt)) << "the chase camera does not see the truck";
    ASSERT_FALSE(underUi(truckAt.x, truckAt.y, level)) << "the HUD hides the truck";
    const Rgb truck = level.around(truckAt.x, truckAt.y);
    EXPECT_TRUE(sameHue(truck, cabin->getComponent<MeshRenderer>()->color, 0.3f))
        << "the truck's cabin at (" << truckAt.x << ", " << truckAt.y << ") shows " << describe(truck);

    // The sky: high above the horizon straight ahead, bright and not the ground's colour.
    const Vec3 forward = view.cameraRotation * Vec3{0, 0, 1};
    const Vec3 flat = normalized(Vec3{forward.x, 0, forward.z});
    ScreenPoint skyAt;
    for (float degrees = 30; degrees >= 4 && !(onScreen(skyAt) && skyAt.y > 0.06f * h); degrees -= 2)
        skyAt = projectToWindow(view.viewProjection,
                                view.cameraPosition + (flat + Vec3{0, std::tan(degrees * kDegToRad), 0}) * 800.0f, w, h);
    ASSERT_TRUE(onScreen(skyAt)) << "the camera sees no sky above the horizon";
    const Rgb sky = level.around(skyAt.x, skyAt.y);
    EXPECT_GT(sky.b, 0.35f) << "the sky at (" << skyAt.x << ", " << skyAt.y << ") is " << describe(sky);
    EXPECT_GE(sky.b + 0.02f, sky.r) << "a clear morning's sky is blue: " << describe(sky);

    // The road: on the centreline some way ahead of the truck, a dirt road, neither sky nor truck.
    const Terrain* terrain = nullptr;
    game_->runtime.forEachObject([&](SceneObject& o) {
        if (!terrain && o.activeInHierarchy()) terrain = o.getComponent<Terrain>();
    });
    ASSERT_NE(terrain, nullptr);
    const RoadPath& road = terrain->roadPath();
    const float station = road.nearestStation(cabin->position());
    // Points hidden behind the truck do not count: the truck's outline on screen, from every solid of it.
    const SceneObject* truckRoot = cabin;
    while (truckRoot->parent() && !truckRoot->getComponent<VehicleController>()) truckRoot = truckRoot->parent();
    std::vector<MeshRenderer*> parts;
    truckRoot->getComponentsInChildren(parts);
    float bx0 = w, by0 = h, bx1 = 0, by1 = 0;
    for (const MeshRenderer* part : parts)
        for (int corner = 0; corner < 8; ++corner) {
            const Vec3 half = scaled(part->object().lossyScale(), Vec3{corner & 1 ? 0.5f : -0.5f, corner & 2 ? 0.5f : -0.5f,
                                                                      corner & 4 ? 0.5f : -0.5f});
            const ScreenPoint c = projectToWindow(view.viewProjection, part->object().position() + part->object().rotation() * half, w, h);
            if (!c.inFront) continue;
            bx0 = std::min(bx0, c.x), by0 = std::min(by0, c.y), bx1 = std::max(bx1, c.x), by1 = std::max(by1, c.y);
        }
    int roadPoints = 0;
    for (float ahead = 10; ahead <= 150 && roadPoints < 4; ahead += 5) {
        const Vec3 centre = road.at(station + ahead).position;
        const ScreenPoint roadAt = projectToWindow(view.viewProjection, centre, w, h);
        if (!onScreen(roadAt) || underUi(roadAt.x, roadAt.y, level)) continue;
        if (roadAt.x > bx0 - 6 && roadAt.x < bx1 + 6 && roadAt.y > by0 - 6 && roadAt.y < by1 + 6) continue;
        ++roadPoints;
        const Rgb ground = level.around(roadAt.x, roadAt.y, 2);
        EXPECT_GT(difference(ground, sky), 0.12f) << "the road " << ahead << " m ahead shows the sky " << describe(ground);
        EXPECT_GE(ground.r + 0.03f, ground.b) << "a dirt road is warm, not " << describe(ground);
        EXPECT_LT(ground.g, ground.r + 0.12f) << "the road " << ahead << " m ahead is grass-green " << describe(ground);
    }
    EXPECT_GE(roadPoints, 2) << "the road ahead of the truck is out of view";
}


// The test ads drawn over the game as the program has them: a full-screen interstitial that hides the
// menu, its badge orange in the top left and its close button bright in the top right, with the game
// suspended under it; once it is closed, the banner's dark strip along the bottom under the menu.
TEST_F(WindowSmoke, TestAdsAreDrawnOverTheGame) {
    AdOverlay overlay(game_->runtime, game_->ads);
    window_->setAdOverlay(&overlay);
    game_->runtime.setRenderHook([&] {
        overlay.update();
        window_->present();
    });
    const Color badge{0.95f, 0.6f, 0.1f, 1};
    play("pref int \"Privacy\" 1\npref int \"ConsentSet\" 1\nscene MainMenu\nwait 2\n"
         "tap @Canvas/MainMenu/Buttons/PlayButton\nframes 1\nexpect ads.showing == 1\n");
    EXPECT_TRUE(game_->runtime.suspended());
    Picture ad = shoot("interstitial");
    const Vec2 layout = game_->runtime.screenSize();
    const float sx = static_cast<float>(ad.width) / layout.x, sy = static_cast<float>(ad.height) / layout.y;
    const ScreenRect close = overlay.layout().close;
    const Rgb closeSeen = ad.around(close.min.x * sx + 15, (layout.y - close.centre().y) * sy);
    EXPECT_GT(std::min({closeSeen.r, closeSeen.g, closeSeen.b}), 0.6f) << "the close button shows " << describe(closeSeen);
    const Rgb badgeSeen = ad.around(100 * sx, 54 * sy);
    EXPECT_TRUE(sameHue(badgeSeen, badge, 0.25f)) << "the test-ad badge shows " << describe(badgeSeen);

    play("ads close\nwait 1\nexpect ads.banner == visible\n");
    EXPECT_FALSE(game_->runtime.suspended());
    Picture menu = shoot("banner");
    const float stripY = static_cast<float>(menu.height) - AdOverlay::kBannerHeight * 0.5f * sy;
    const Rgb strip = menu.around(static_cast<float>(menu.width) * 0.85f, stripY);
    EXPECT_LT(std::max({strip.r, strip.g, strip.b}), 0.25f) << "the banner strip shows " << describe(strip);
    const Rgb stripBadge = menu.around(40 * sx, stripY);
    EXPECT_TRUE(sameHue(stripBadge, badge, 0.25f)) << "the banner's badge shows " << describe(stripBadge);

    window_->setAdOverlay(nullptr);
    game_->runtime.setRenderHook([this] { window_->present(); });
}

}  // namespace
}  // namespace th
