#pragma once
// The sound manager: the game's two volumes and its music and event cues. One copy survives every scene
// (a later scene's copy leaves at once); its settings panel, sliders and sources are in its own
// hierarchy, so they survive with it. At its start the saved volumes go into the sliders and from the
// sliders into the mixer; moving a slider sets its mixer parameter and saves the slider's value. The
// menu's buttons and screens play the cues; nothing calls it in code.
#include "audio/sounds_location.h"
#include "platform/core/component.h"
#include "platform/core/ref.h"

namespace th {

class AudioMixer;
class AudioSource;
class SceneObject;
class Slider;

class SoundsManager : public Component {
public:
    static void registerType();

    static inline Ref<SoundsManager> instance;
    Ref<SceneObject> Settings;
    Ref<Slider> SoundsSlider;
    Ref<Slider> MusicSlider;
    Ref<AudioMixer> Audio_Mixer;  // its "BG_Sound" and "Music" parameters, in decibels, are the sliders'
    Ref<AudioSource> MainMenuSounds;
    Ref<AudioSource> MainMenuMusic;
    Ref<AudioSource> GamePlayMusic;
    Ref<AudioSource> LevelSelectionMusic;
    Ref<AudioSource> StoreMusic;
    Ref<AudioSource> ButtonSound;
    Ref<AudioSource> Pause_DS;
    Ref<AudioSource> LevelComplete_DS;
    Ref<AudioSource> LevelFail_DS;
    Ref<AudioSource> PickupSound;

    void SetSoundsLevel(float SoundsLevel);
    void SetMusicLevel(float MusicLevel);
    void Play_Sound(SoundsLocation Soundss);
    void SettingsPanel();
    void SettingsPanelOk();

    void onCreate() override;
    void onStart() override;

private:
    void onSceneLoaded();

    bool duplicate_ = false;  // a later copy, on its way out
};

}  // namespace th
