/*
 * Runs two independent routines from onStart: one types the loading text into the label with a
 * click per character, the other loads the main menu. Neither waits for the other, so SceneTime
 * alone decides how much of the text is seen.
 */
#include "frontend/splash.h"

#include "levelplay/saved_keys.h"
#include "platform/audio/audio_source.h"
#include "platform/core/reflection.h"
#include "platform/core/runtime.h"
#include "platform/core/scene_object.h"
#include "platform/ui/ui_text_label.h"

namespace th {

void Splash::onStart() {
    runtime().clock().setTimeScale(1);
    sound = object().getComponent<AudioSource>();
    // Replaces whatever text the scene gave the field.
    objective_text = LoadingText;
    startRoutine(sceneTimer());
    startRoutine(TypeText());
}

Routine Splash::sceneTimer() {
    co_await seconds(SceneTime);
    runtime().loadScene(sceneNames::MainMenu);
}

// Line feeds are typed like any other character: each costs a pause and a click.
Routine Splash::TypeText() {
    // With the default letterPause, the 24 characters of LoadingText take about 2.5 seconds until
    // the last one shows (0.2 + 23 * 0.1), so a shorter SceneTime cuts the typing off.
    co_await seconds(0.2f);
    message = objective_text;
    textComp->text.clear();
    for (size_t i = 0; i < message.size(); ++i) {
        textComp->text += message[i];
        sound->Play();
        co_await seconds(letterPause);
    }
}

void Splash::registerType() {
    registerComponent<Splash>("Splash")
        .field("objective_text", &Splash::objective_text)
        .field("letterPause", &Splash::letterPause)
        .field("sound", &Splash::sound)
        .field("textComp", &Splash::textComp)
        .field("message", &Splash::message)
        .field("SceneTime", &Splash::SceneTime)
        .op("TypeText", &Splash::TypeText);
}

}  // namespace th
