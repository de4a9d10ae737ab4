// The sound manager: the saved volumes restored through the sliders into the mixer, the slider's value
// saved as it moves, the one copy that survives scene loads.
#include <gtest/gtest.h>

#include <optional>

#include "audio/sounds_manager.h"
#include "levelplay/saved_keys.h"
#include "platform/audio/audio_clips.h"
#include "platform/audio/audio_mixer.h"
#include "platform/audio/audio_source.h"
#include "platform/ui/ui_slider.h"
#include "tests/test_support.h"

namespace th {
namespace {

// One object carries both the manager and the mixer, and every sound field points at the single
// source "A". The sliders sit under a panel that starts inactive, so restoring has to work while
// they are hidden. Each slider runs from -80 to 0 and calls back into the manager when its value
// changes, which closes the loop from slider to mixer and store.
const char* const kScene = R"({ "scene": "MainMenu", "objects": [
    { "name": "Sounds", "components": [
        { "type": "SoundsManager", "fields": { "Settings": "@Sounds/Panel", "SoundsSlider": "@Sounds/Panel/Effects",
            "MusicSlider": "@Sounds/Panel/Music", "Audio_Mixer": "@Sounds", "MainMenuSounds": "@Sounds/A",
            "MainMenuMusic": "@Sounds/A", "GamePlayMusic": "@Sounds/A", "LevelSelectionMusic": "@Sounds/A",
            "StoreMusic": "@Sounds/A", "ButtonSound": "@Sounds/A", "Pause_DS": "@Sounds/A",
            "LevelComplete_DS": "@Sounds/A", "LevelFail_DS": "@Sounds/A", "PickupSound": "@Sounds/A" } },
        { "type": "AudioMixer" } ],
      "children": [
        { "name": "A", "components": [ { "type": "AudioSource", "fields": { "clip": "manager_tone", "playOnAwake": false } } ] },
        { "name": "Panel", "active": false, "children": [
            { "name": "Effects", "components": [ { "type": "Slider", "fields": { "minValue": -80, "maxValue": 0,
                "onValueChanged": [ { "target": "@Sounds", "component": "SoundsManager", "operation": "SetSoundsLevel" } ] } } ] },
            { "name": "Music", "components": [ { "type": "Slider", "fields": { "minValue": -80, "maxValue": 0,
                "onValueChanged": [ { "target": "@Sounds", "component": "SoundsManager", "operation": "SetMusicLevel" } ] } } ] } ] } ] } ] })";

class SoundsManagerTest : public ::testing::Test, public test::LiveGame {
protected:
    // Runs before any test calls open(), so the clip that kScene names is already registered when
    // the scene loads.
    SoundsManagerTest() { AudioClips::get().add("manager_tone", 1); }
    void open() {
        loadScene(kScene, "MainMenu.json");
        live.frames(1);
    }
    // Looks the manager up afresh on each call and dereferences it unchecked, so open() has to
    // come first.
    SoundsManager& manager() { return *SoundsManager::instance.get(); }
    // A parameter the mixer does not know fails the test by name and does not stop it.
    float mixer(const char* name) {
        float v = 0;
        EXPECT_TRUE(manager().Audio_Mixer->GetFloat(name, v)) << name;
        return v;
    }
};

// A plain TEST without the fixture, because every case needs a fresh LiveGame of its own and the
// fixture would supply just one for the whole test.
TEST(SoundsManagerRestore, SavedVolumesComeBackThroughTheSlidersIntoTheMixer) {
    AudioClips::get().add("manager_tone", 1);
    struct Case {
        const char* what;
        std::optional<float> saved;  // both keys; none: a new store
        float restored;
    };
    // The sliders' range decides the outcome: 12 is above the top and comes back as 0, -200 is
    // below the bottom and comes back as -80.
    const Case cases[] = {
        {"a new store reads 0", std::nullopt, 0},
        {"within the range", -35.5f, -35.5f},
        {"above the range, held at its top", 12, 0},
        {"below the range, held at its bottom", -200, -80},
    };
    for (const Case& c : cases) {
        test::LiveGame game;  // a start of the game: the manager restores once a run
        // The keys are written before the scene loads, since the manager reads them as it starts.
        // With no saved value they stay absent, which the hasKey check at the end relies on.
        if (c.saved) {
            game.prefs.setFloat(keys::G_Sound, *c.saved);
            game.prefs.setFloat(keys::G_Music, *c.saved);
        }
        game.loadScene(kScene, "MainMenu.json");
        game.live.frames(1);
        SoundsManager& m = *SoundsManager::instance.get();
        // Both start at 1, a value no case expects, so a GetFloat that leaves them untouched fails
        // the comparisons below.
        float effects = 1, music = 1;
        m.Audio_Mixer->GetFloat("BG_Sound", effects);
        m.Audio_Mixer->GetFloat("Music", music);
        EXPECT_FLOAT_EQ(m.SoundsSlider->value(), c.restored) << c.what;
        EXPECT_FLOAT_EQ(m.MusicSlider->value(), c.restored) << c.what;
        EXPECT_FLOAT_EQ(effects, c.restored) << c.what;
        EXPECT_FLOAT_EQ(music, c.restored) << c.what;
        // The restore itself saves nothing.
        EXPECT_EQ(game.prefs.hasKey(keys::G_Music), c.saved.has_value()) << c.what;
    }
}

TEST_F(SoundsManagerTest, MovingASliderSetsTheMixerAndSavesTheSlidersValue) {
    open();
    // Only the slider is touched: its change event calls SetMusicLevel, which writes the mixer and
    // the store.
    manager().MusicSlider->setValue(-12);
    EXPECT_FLOAT_EQ(mixer("Music"), -12);
    EXPECT_FLOAT_EQ(prefs.getFloat(keys::G_Music), -12);
    // The slider holds -200 at its minimum, so mixer and store both receive -80.
    manager().SoundsSlider->setValue(-200);
    EXPECT_FLOAT_EQ(mixer("BG_Sound"), -80);
    EXPECT_FLOAT_EQ(prefs.getFloat(keys::G_Sound), -80);
    // Called on its own, the mixer takes the argument and the store the slider's value.
    manager().SetMusicLevel(-50);
    EXPECT_FLOAT_EQ(mixer("Music"), -50);
    EXPECT_FLOAT_EQ(prefs.getFloat(keys::G_Music), -12);
    // The level is in decibels and the gain is linear: 10^(-50/20) is about 0.00316.
    EXPECT_FLOAT_EQ(manager().Audio_Mixer->groupGain("Music"), 0.0031622777f);
}

TEST_F(SoundsManagerTest, ASecondManagerLeavesAndTheFirstKeepsItsVolumes) {
    open();
    SoundsManager* first = &manager();
    // A volume and an open panel are set on the first manager before the reload, so the checks
    // below can tell its state from that of a new copy.
    first->MusicSlider->setValue(-30);
    first->SettingsPanel();
    open();  // the menu again, with its own copy
    live.frames(1);
    int managers = 0;
    // The comparison adds 1 for every object that has a manager, so a leftover copy would make the
    // total 2.
    live.runtime.forEachObject([&managers](SceneObject& o) { managers += o.getComponent<SoundsManager>() != nullptr; });
    EXPECT_EQ(managers, 1);
    EXPECT_EQ(SoundsManager::instance.get(), first);
    EXPECT_FLOAT_EQ(first->MusicSlider->value(), -30);
    EXPECT_TRUE(first->Settings->activeSelf());
    // Closing the panel hides it and must leave the volume in the mixer as it was.
    first->SettingsPanelOk();
    EXPECT_FALSE(first->Settings->activeSelf());
    EXPECT_FLOAT_EQ(mixer("Music"), -30);
    EXPECT_TRUE(errors().empty());
}

}  // namespace
}  // namespace th
