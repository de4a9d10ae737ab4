// The game's UI stays clear of the banner: on every screen where the game shows its banner, no control
// a player can press lies under the strip the window edition's banner covers, at a phone's shape, a
// wider one and a tablet's.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "app/ad_overlay.h"
#include "app/game_types.h"
#include "app/headless_game.h"
#include "app/script_driver.h"
#include "platform/core/log.h"
#include "platform/core/scene_object.h"
#include "platform/scene_files/settings.h"
#include "platform/ui/touch_control.h"
#include "platform/ui/ui_button.h"
#include "platform/ui/ui_fade_group.h"
#include "platform/ui/ui_slider.h"
#include "platform/ui/ui_toggle.h"
#include "tests/test_support.h"

namespace th {
namespace {

// The headless game is played by script from screen to screen, and at each stop the object trees
// are searched for controls that a player could press within the banner's strip. The search
// carries visibility down from parent to child and reports each offender by its path from the
// root, so a failure says what to move. Steps within a test build on one another: each script
// begins on the screen where the last one ended, so they cannot be reordered or dropped singly.
// The fixture starts every test from the splash scene with a preferences file of its own.
std::string pathOf(const SceneObject& o) { return o.parent() ? pathOf(*o.parent()) + "/" + o.name() : o.name(); }

// Looks at this object's own components only; hidden parents and fade groups are left to
// collectUnder. One usable component is enough, so a disabled Button does not rule out a Toggle
// beside it.
bool pressable(const SceneObject& o) {
    if (const Button* b = o.getComponent<Button>(); b && b->enabled() && b->interactable) return true;
    if (const Toggle* t = o.getComponent<Toggle>(); t && t->enabled() && t->interactable) return true;
    if (const Slider* s = o.getComponent<Slider>(); s && s->enabled()) return true;
    const TouchControl* c = o.getComponent<TouchControl>();
    return c && c->enabled();
}

// Every control a player can see and press whose rectangle reaches into the banner's strip.
void collectUnder(const SceneObject& o, Vec2 screen, float alpha, std::vector<std::string>& out) {
    // An inactive object hides everything below it, so the whole branch is skipped.
    if (!o.activeInHierarchy()) return;
    if (const FadeGroup* f = o.getComponent<FadeGroup>(); f && f->enabled()) {
        // A group that takes no input shuts off its children too, however visible they are.
        if (!f->interactable || !f->blocksRaycasts) return;
        // Nested groups multiply: 0.1 inside 0.05 gives 0.005, which the check below treats as
        // invisible.
        alpha *= f->alpha();
    }
    if (alpha <= 0.01f) return;
    if (pressable(o)) {
        const ScreenRect r = screenRectOf(o, screen);
        // Here y runs up from the bottom edge, and the strip spans the screen's full width from 0
        // to the banner's height. A control resting exactly on the strip's top edge is clear, and
        // one wholly off the screen does not count.
        if (r.min.y < AdOverlay::kBannerHeight && r.max.y > 0 && r.max.x > 0 && r.min.x < screen.x) {
            std::ostringstream s;
            s << pathOf(o) << " (bottom at " << r.min.y << ")";
            out.push_back(s.str());
        }
    }
    // Children are searched whatever was found here, since their rectangles may reach beyond their
    // parent's.
    for (const auto& child : o.children()) collectUnder(*child, screen, alpha, out);
}

class BannerClearance : public ::testing::Test {
protected:
    void SetUp() override {
        registerAllTypes();
        Log::get().setEcho(false);
        std::string error;
        ASSERT_TRUE(Settings::load(std::string(TRAILHAUL_SOURCE_CONTENT) + "/settings.json", settings, error)) << error;
        game = std::make_unique<HeadlessGame>(dir.file("prefs.sqlite"), settings, TRAILHAUL_SOURCE_CONTENT);
        ASSERT_TRUE(game->runtime.loadSceneNow("Splash", error)) << error;
        driver = std::make_unique<ScriptDriver>(game->runtime, game->store, out);
        // Gives the scripts' "ads" lines the game's own ad network to act on.
        driver->setAdNetwork(&game->ads);
    }
    void play(const std::string& lines) {
        // Drops earlier output, so a failure shows only this script's lines.
        out.str("");
        ASSERT_EQ(driver->run(lines, "clearance.script"), 0) << out.str();
    }
    // The screen now shows the banner, and no control under it at any of the shapes.
    void expectClear(const std::string& screenName) {
        // Without a banner on show, finding nothing under it would prove nothing.
        EXPECT_TRUE(game->ads.bannerVisible()) << screenName << ": the game shows no banner here";
        // Only the rectangles are worked out again for each size; the game itself is not replayed.
        for (Vec2 screen : {Vec2{1920, 1080}, Vec2{2340, 1080}, Vec2{1920, 1440}}) {
            std::vector<std::string> under;
            // The runtime's survivors are held apart from the current scene and can carry controls
            // too, so both trees are searched.
            for (Scene* scene : {&game->runtime.scene(), &game->runtime.survivors()})
                for (const auto& root : scene->roots) collectUnder(*root, screen, 1.0f, under);
            EXPECT_TRUE(under.empty()) << screenName << " at " << screen.x << "x" << screen.y << ": under the banner: "
                                       << ::testing::PrintToString(under);
        }
    }

    // Members are destroyed in reverse order: the driver goes before the game it drives, and the
    // game before the directory with its preferences.
    test::TempDir dir;
    Settings settings;
    std::unique_ptr<HeadlessGame> game;
    std::unique_ptr<ScriptDriver> driver;
    std::ostringstream out;
};

TEST_F(BannerClearance, MenuScreens) {
    // The last step relies on this cash: its purchase has to be refused for the panel to appear.
    play("pref int \"Privacy\" 1\npref int \"Cash\" 100\nscene MainMenu\nwait 2\n"
         "tap @Canvas/MainMenu/Buttons/PlayButton\nads close\nwait 1\n");
    expectClear("level selection");
    play("tap @Canvas/LevelSelection/Window/BackButton\nads close\nwait 1\n");
    expectClear("main menu");
    // Frames run between press and release, so the game sees the key held before it goes up.
    play("key Escape down\nframes 2\nkey Escape up\nframes 2\n");
    expectClear("exit panel");
    play("tap @Canvas/ExitPanel/Window/NoButton\nframes 2\ntap @Canvas/MainMenu/Buttons/GarageButton\nwait 1\n");
    expectClear("garage item store");
    play("tap @Canvas/Garage/ItemStore/ModelsButton\nwait 1\n");
    expectClear("garage model selection");
    play("tap @Canvas/Garage/ModelSelection/Hud/NextButton\nwait 1\ntap @Canvas/Garage/ModelSelection/Hud/BuyButton\nframes 2\n");
    expectClear("garage: not enough coins");
}

TEST_F(BannerClearance, LevelScreens) {
    play("pref int \"Privacy\" 1\nscene GamePlay\nwait 8\ncall gameManager.Pause\nads close\nframes 2\n");
    expectClear("pause");
    play("call gameManager.Resume\ncall gameManager.Setting\nads close\nframes 2\n");
    expectClear("settings");
    play("call gameManager.Oka_Settings\nframes 2\ncall gameManager.OnLevelFail\nwait 1\nads close\nframes 2\n");
    expectClear("level failed, with the video offer");
    play("call AdsManager.RewardedVideo\nads reward\nframes 2\n");
    expectClear("the reward is here");
    play("call AdsManager.Claim\nframes 2\n");
    expectClear("loading the next level");
    // Loading the scene again leaves the failed level behind, and the player is put on the goal
    // instead of being driven there.
    play("scene GamePlay\nwait 8\nmove gameManager.SelectedPlayer to @LevelParent/Level01/Goal\nwait 7.5\nads close\nframes 2\n");
    expectClear("level complete");
}

}  // namespace
}  // namespace th
