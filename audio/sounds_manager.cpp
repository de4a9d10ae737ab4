/*
 * Keeps one sound manager for the program, which sets the mixer's two volumes and switches music
 * and event sounds by cue. onCreate claims the static instance or marks the object as a duplicate;
 * onStart then loads the saved volumes into the sliders and from there into the mixer. After that,
 * SetSoundsLevel and SetMusicLevel pass changes to the mixer and the preference store, and
 * Play_Sound starts one cue's sources while stopping or pausing others.
 */
#include "audio/sounds_manager.h"

#include "levelplay/saved_keys.h"
#include "platform/audio/audio_mixer.h"
#include "platform/audio/audio_source.h"
#include "platform/core/guard.h"
#include "platform/core/log.h"
#include "platform/core/reflection.h"
#include "platform/core/runtime.h"
#include "platform/core/scene_object.h"
#include "platform/services/preference_store.h"
#include "platform/ui/ui_slider.h"

namespace th {

namespace {
const char* const kEffectsParameter = "BG_Sound";
const char* const kMusicParameter = "Music";
}  // namespace

void SoundsManager::onCreate() {
    runtime().markSurvivor(object());
    // The first manager wins: when another one is created while it is alive, the newcomer is the
    // one destroyed, so the music sources already in use stay in charge.
    if (instance && instance.get() != this) {
        duplicate_ = true;
        runtime().destroy(object());
        return;
    }
    instance = this;
}

void SoundsManager::onStart() {
    // Without this check a duplicate whose onStart still ran would add a second listener and write
    // to the mixer again.
    if (duplicate_) return;
    // Never removed; it does nothing once the manager is gone.
    runtime().addSceneLoadedListener([self = Ref<SoundsManager>(this)](const std::string&) {
        if (SoundsManager* m = self.get()) runGuarded(*m, "scene loaded", [m] { m->onSceneLoaded(); });
    });
    PreferenceStore& prefs = runtime().prefs();
    SoundsSlider->setValue(prefs.getFloat(keys::G_Sound));
    MusicSlider->setValue(prefs.getFloat(keys::G_Music));
    // Read back from the sliders: a saved value outside a slider's range reaches the mixer clamped.
    Audio_Mixer->SetFloat(kEffectsParameter, SoundsSlider->value());
    Audio_Mixer->SetFloat(kMusicParameter, MusicSlider->value());
}

void SoundsManager::onSceneLoaded() { logInfo("Start Function   " + runtime().sceneName()); }

void SoundsManager::SetSoundsLevel(float SoundsLevel) {
    Audio_Mixer->SetFloat(kEffectsParameter, SoundsLevel);
    runtime().prefs().setFloat(keys::G_Sound, SoundsSlider->value());
}

void SoundsManager::SetMusicLevel(float MusicLevel) {
    Audio_Mixer->SetFloat(kMusicParameter, MusicLevel);
    runtime().prefs().setFloat(keys::G_Music, MusicSlider->value());
}

// The four music cues each start their own track and stop the other tracks, so a new music source
// has to be added to the stop list of every other one. The menu has two sources, started and
// stopped together. The event cues don't touch the menu, level selection or store music. A value
// outside the enum matches no case and does nothing.
void SoundsManager::Play_Sound(SoundsLocation Soundss) {
    switch (Soundss) {
        case SoundsLocation::MainMenu:
            MainMenuMusic->Play();
            MainMenuSounds->Play();
            LevelSelectionMusic->Stop();
            GamePlayMusic->Stop();
            StoreMusic->Stop();
            break;
        case SoundsLocation::GamePlayMusic:
            GamePlayMusic->Play();
            LevelSelectionMusic->Stop();
            MainMenuMusic->Stop();
            MainMenuSounds->Stop();
            StoreMusic->Stop();
            break;
        case SoundsLocation::LevelSelection:
            LevelSelectionMusic->Play();
            MainMenuMusic->Stop();
            MainMenuSounds->Stop();
            GamePlayMusic->Stop();
            StoreMusic->Stop();
            break;
        case SoundsLocation::Store:
            StoreMusic->Play();
            LevelSelectionMusic->Stop();
            MainMenuMusic->Stop();
            MainMenuSounds->Stop();
            GamePlayMusic->Stop();
            break;
        case SoundsLocation::Pause:
            Pause_DS->Play();
            // Paused, not stopped, because Resume plays this same source again.
            GamePlayMusic->Pause();
            break;
        case SoundsLocation::LevelComplete:
            LevelComplete_DS->Play();
            GamePlayMusic->Pause();
            break;
        case SoundsLocation::LevelFail:
            LevelFail_DS->Play();
            GamePlayMusic->Pause();
            break;
        // Pauses the gameplay music as the level's end does; within this method only the
        // GamePlayMusic and Resume cues start it again.
        case SoundsLocation::pickup:
            PickupSound->Play();
            GamePlayMusic->Pause();
            break;
        case SoundsLocation::ButtonSound: ButtonSound->Play(); break;
        // Stops the pause sound alone; a level complete, level fail or pickup sound still playing
        // runs on.
        case SoundsLocation::Resume:
            Pause_DS->Stop();
            GamePlayMusic->Play();
            break;
    }
}

void SoundsManager::SettingsPanel() { Settings->setActive(true); }

// The sliders saved their values as they moved.
void SoundsManager::SettingsPanelOk() { Settings->setActive(false); }

void SoundsManager::registerType() {
    using M = SoundsManager;
    registerComponent<M>("SoundsManager")
        .staticField("instance", &M::instance)
        .field("Settings", &M::Settings)
        .field("SoundsSlider", &M::SoundsSlider)
        .field("MusicSlider", &M::MusicSlider)
        .field("Audio_Mixer", &M::Audio_Mixer)
        .field("MainMenuSounds", &M::MainMenuSounds)
        .field("MainMenuMusic", &M::MainMenuMusic)
        .field("GamePlayMusic", &M::GamePlayMusic)
        .field("LevelSelectionMusic", &M::LevelSelectionMusic)
        .field("StoreMusic", &M::StoreMusic)
        .field("ButtonSound", &M::ButtonSound)
        .field("Pause_DS", &M::Pause_DS)
        .field("LevelComplete_DS", &M::LevelComplete_DS)
        .field("LevelFail_DS", &M::LevelFail_DS)
        .field("PickupSound", &M::PickupSound)
        .op("SetSoundsLevel", &M::SetSoundsLevel)
        .op("SetMusicLevel", &M::SetMusicLevel)
        .op("Play_Sound", &M::Play_Sound)
        .op("SettingsPanel", &M::SettingsPanel)
        .op("SettingsPanelOk", &M::SettingsPanelOk);
}

}  // namespace th
