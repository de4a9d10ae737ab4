// The front end on small menu scenes: one menu controller per scene, level choices the panel does not
// offer, sliding panels on a 1920 by 1080 screen, the loading wait on game time, and the typewriter
// label. Whole paths through the shipped menu are the menu_* scenarios.
#include <gtest/gtest.h>

#include <string>

#include "frontend/level_manager1.h"
#include "frontend/main_menu_controller.h"
#include "frontend/text_typer.h"
#include "frontend/ui_slide_in.h"
#include "levelplay/saved_keys.h"
#include "platform/core/guard.h"
#include "platform/ui/ui_image.h"
#include "platform/ui/ui_rect.h"
#include "platform/ui/ui_text_label.h"
#include "platform/visual/animator.h"
#include "tests/test_support.h"

namespace th {
namespace {

// A controller, a second one, a level selection panel with three buttons, a panel that slides in, and a
// typewriter label.
const char* kMenu = R"({
  "scene": "MainMenu",
  "objects": [
    { "name": "Menu", "components": [ { "type": "MainMenuController", "fields": {
        "ExitPanel": "@Exit", "PrivacyPanel": "@Privacy", "Effects": "@Effects", "MainMenu": ["@Main"],
        "levelsSelection": ["@Levels"], "btnSound": "@Click", "Loading": "@Loading" } } ] },
    { "name": "Extra", "components": [ { "type": "MainMenuController" } ] },
    { "name": "Click", "components": [ { "type": "AudioSource", "fields": { "playOnAwake": false } } ] },
    { "name": "Exit", "active": false }, { "name": "Privacy" }, { "name": "Effects" }, { "name": "Main" },
    { "name": "Loading", "active": false },
    { "name": "Levels", "active": false, "components": [ { "type": "levelManager1", "fields": {
        "levelButton": ["@Levels/B1", "@Levels/B2", "@Levels/B3"], "NextBtn": "@Levels/Next" } } ],
      "children": [
        { "name": "B1", "components": [ { "type": "Button" } ], "children": [ { "name": "Marker", "components": [
            { "type": "Animator", "enabled": false }, { "type": "Image" } ] } ] },
        { "name": "B2", "components": [ { "type": "Button" } ], "children": [ { "name": "Marker", "components": [
            { "type": "Animator", "enabled": false }, { "type": "Image" } ] } ] },
        { "name": "B3", "components": [ { "type": "Button" } ], "children": [ { "name": "Marker", "components": [
            { "type": "Animator", "enabled": false }, { "type": "Image" } ] } ] },
        { "name": "Next", "components": [ { "type": "Button" }, { "type": "flasher", "enabled": false } ] } ] },
    { "name": "Slide", "active": false, "components": [
        { "type": "UiRect", "fields": { "anchoredPosition": [10, 20] } },
        { "type": "UI_SlideIn", "fields": { "slideType": "FromRight", "smooth": 0.2 } } ] },
    { "name": "Typed", "components": [ { "type": "TextLabel", "fields": { "text": "placeholder" } },
                                       { "type": "TextTyper" } ] }
  ]
})";

// Loads the small menu and runs one frame before each test, so the controllers have already
// started and the second one has gone when a test body begins.
class FrontEnd : public ::testing::Test, public test::LiveGame {
protected:
    FrontEnd() {
        MainMenuController::IsGoingToGarag = false;  // another test may have left the run's request set
        // Stored before the scene loads, so the menu finds it there from its first callback on.
        prefs.setInt(keys::Privacy, 1);
        loadScene(kMenu, "MainMenu.json");
        live.frames(1);
    }
    levelManager1& levels() { return *at("Levels").getComponent<levelManager1>(); }
    // Looked up afresh at each call, so after the scene is loaded again it gives the new
    // controller and not the destroyed one.
    MainMenuController& menu() { return *at("Menu").getComponent<MainMenuController>(); }
    // The markers' animators are disabled in the scene text, so an enabled one shows which button
    // was chosen.
    bool markerAnimated(const char* button) {
        return at(std::string("Levels/") + button + "/Marker").getComponent<Animator>()->enabled();
    }
};

TEST_F(FrontEnd, TheFirstControllerOfASceneIsTheOneAndASecondCopyLeavesWithItsObject) {
    EXPECT_EQ(MainMenuController::instance.get(), &menu());
    // The whole object goes, not just its surplus component.
    EXPECT_EQ(live.runtime.find("Extra"), nullptr);
    EXPECT_TRUE(errors().empty());

    // Loaded again, the menu's new controller takes over from the one destroyed with the old scene.
    live.loadSceneText(kMenu, dir.path().string(), "MainMenu.json");
    live.frames(1);
    // Holds only if the instance has moved on, since menu() now finds the controller of the newly
    // loaded scene.
    EXPECT_EQ(MainMenuController::instance.get(), &menu());
}

TEST_F(FrontEnd, ALevelNumberWithoutAButtonChangesNothing) {
    menu().MainToLS();
    levels().levelSetting(2);
    // Sets a known choice first; the loop then shows that neither the stored number nor the marker
    // moves away from level 2.
    ASSERT_EQ(prefs.getInt(keys::Level_Number), 2);
    // Levels count from 1 and the panel has three buttons, so 0 and -1 fall below the range and 4
    // just above it.
    for (int32_t wrong : {0, 4, -1}) {
        SCOPED_TRACE(wrong);
        runGuarded(levels(), "test", [&] { levels().levelSetting(wrong); });
        EXPECT_EQ(prefs.getInt(keys::Level_Number), 2);
        EXPECT_TRUE(markerAnimated("B2"));
    }
    EXPECT_TRUE(test::loggedSince(logStart, "levelSetting: there is no level 4 (the panel has 3 level buttons)"));
}

TEST_F(FrontEnd, AButtonWithoutAMarkerEndsTheChoiceWithALogLine) {
    menu().MainToLS();
    // The broken button is B3 while level 1 is chosen: a choice goes through the markers of the
    // other buttons too, so one missing marker affects every level. The number 1 is stored even
    // so.
    live.runtime.destroyImmediate(at("Levels/B3/Marker"));
    runGuarded(levels(), "test", [&] { levels().levelSetting(1); });
    EXPECT_TRUE(test::loggedSince(logStart, "the level button \"B3\" has no marker"));
    EXPECT_EQ(prefs.getInt(keys::Level_Number), 1);
    live.frames(2);  // the menu goes on
    EXPECT_TRUE(at("Levels").activeSelf());
}

TEST_F(FrontEnd, TheLoadingWaitCountsGameTime) {
    // Answers any scene name with an empty scene, so the change to GamePlay needs no scene file.
    live.runtime.setSceneSource([](const std::string& name, std::string&) { return std::make_unique<Scene>(name); });
    live.clock().setTimeScale(0.5f);
    menu().levelsToGamePlay();
    EXPECT_TRUE(at("Loading").activeSelf());
    // The wait is 7 s of game time, which at half speed is 14 s or 840 frames. The old scene must
    // still be there after 839 and gone one frame later.
    live.frames(839);  // 13.98 s of real time, 6.99 s of game time
    EXPECT_EQ(live.runtime.sceneName(), "MainMenu");
    live.frames(1);
    EXPECT_EQ(live.runtime.sceneName(), "GamePlay");
}

TEST_F(FrontEnd, ATypewriterWithNothingToTypeEmptiesItsLabel) {
    // The scene gives the label the text "placeholder" and the typer no text, so the one frame run
    // by the fixture must have cleared it.
    EXPECT_EQ(at("Typed").getComponent<TextLabel>()->text, "");
    EXPECT_TRUE(errors().empty());
}

// ----- sliding panels on a 1920 by 1080 screen, resting at (10, 20) -----

using Slide = UI_SlideIn::SlideType;

// A side to slide in from, and where the panel must stand as soon as it is shown, before a frame
// has run.
struct SlideCase {
    Slide type;
    Vec2 start;
};

TEST_F(FrontEnd, APanelStartsOneScreenAwayOnItsSideAndEasesBackToRest) {
    // Up is positive y, and the offset is the full height or width of the screen: from the bottom
    // the panel starts at 20 - 1080 = -1060, from the right at 10 + 1920 = 1930.
    const SlideCase cases[] = {
        {Slide::FromBottom, {10, 20 - 1080}}, {Slide::FromTop, {10, 20 + 1080}},
        {Slide::FromLeft, {10 - 1920, 20}},   {Slide::FromRight, {10 + 1920, 20}},
    };
    SceneObject& panel = at("Slide");
    auto& slide = *panel.getComponent<UI_SlideIn>();
    auto& rect = *panel.getComponent<UiRect>();
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.type));
        // Set while the panel is hidden, because showing it is what places it at its start.
        slide.slideType = c.type;
        panel.setActive(true);
        EXPECT_NEAR(rect.anchoredPosition.x, c.start.x, 1e-3);
        EXPECT_NEAR(rect.anchoredPosition.y, c.start.y, 1e-3);
        live.frames(1);
        // smooth 0.2 moves s = 3(0.2)² − 2(0.2)³ = 0.104 of the way in the first frame.
        const Vec2 first = rect.anchoredPosition;
        // From the left, for example, the panel starts at -1910 and gains 1920 × 0.104 = 199.68,
        // which puts it at -1710.32. The axis it does not slide along has no distance to cover and
        // stays put.
        EXPECT_NEAR(first.x, c.start.x + (10 - c.start.x) * 0.104f, 1e-2);
        EXPECT_NEAR(first.y, c.start.y + (20 - c.start.y) * 0.104f, 1e-2);
        live.frames(300);
        EXPECT_NEAR(rect.anchoredPosition.x, 10, 1e-2);
        EXPECT_NEAR(rect.anchoredPosition.y, 20, 1e-2);
        // Hidden only after it has come to rest at (10, 20): the next start is measured from where
        // the panel stands, so a round cut short would shift the following one.
        panel.setActive(false);
    }
}

TEST_F(FrontEnd, AClosedPanelShownAgainSlidesTowardItsOffScreenRest) {
    SceneObject& panel = at("Slide");
    auto& slide = *panel.getComponent<UI_SlideIn>();
    auto& rect = *panel.getComponent<UiRect>();
    slide.slideType = Slide::FromBottom;
    panel.setActive(true);
    live.frames(300);
    slide.CloseWindow();
    live.frames(300);
    // Closing a panel of this type sends it up to 1.25 screen heights, y = 1350, and leaves it
    // active there.
    EXPECT_NEAR(rect.anchoredPosition.y, 1.25f * 1080, 1e-2);
    panel.setActive(false);
    panel.setActive(true);
    // The start is now measured from the closed place and not from the old rest at 20: 1350 - 1080
    // = 270. The panel then slides up to 1350 again, so showing it does not bring it back to where
    // it first rested.
    EXPECT_NEAR(rect.anchoredPosition.y, 1.25f * 1080 - 1080, 1e-2);
    live.frames(300);
    EXPECT_NEAR(rect.anchoredPosition.y, 1.25f * 1080, 1e-2);
}

TEST_F(FrontEnd, ASidePanelStaysWhereItIsWhenClosedAndAShowMidSlideAddsAnotherScreen) {
    SceneObject& panel = at("Slide");
    auto& slide = *panel.getComponent<UI_SlideIn>();
    auto& rect = *panel.getComponent<UiRect>();
    panel.setActive(true);  // FromRight, as the scene has it
    live.frames(300);
    // For a panel from the side, closing moves nothing, as the unchanged position after 60 frames
    // shows.
    slide.CloseWindow();
    live.frames(60);
    EXPECT_NEAR(rect.anchoredPosition.x, 10, 1e-2);
    EXPECT_NEAR(rect.anchoredPosition.y, 20, 1e-2);
    slide.OpenWindow();
    live.frames(1);
    // Opening from 10 starts the panel at 1930, and one frame brings it to about 1730.
    const float midway = rect.anchoredPosition.x;
    slide.OpenWindow();
    // The second opening adds a full width to wherever the panel is, giving about 3650, and not to
    // its resting place. Callers that open it repeatedly during a slide push it further out each
    // time.
    EXPECT_NEAR(rect.anchoredPosition.x, midway + 1920, 1e-2);
}

}  // namespace
}  // namespace th
