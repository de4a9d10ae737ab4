/*
 * Finds its label on its own object and refills it from objective_text, one character per
 * letterPause, in a routine begun by onStart. An empty text skips the loop and leaves the label
 * blank.
 */
#include "frontend/text_typer.h"

#include "platform/audio/audio_source.h"
#include "platform/core/reflection.h"
#include "platform/core/scene_object.h"
#include "platform/ui/ui_text_label.h"

namespace th {

void TextTyper::onStart() {
    sound = object().getComponent<AudioSource>();
    startRoutine(TypeText());
}

Routine TextTyper::TypeText() {
    textComp = object().getComponent<TextLabel>();
    // Typing goes by this copy, so a change to objective_text from here on doesn't affect the run
    // in progress.
    message = objective_text;
    textComp->text.clear();
    for (size_t i = 0; i < message.size(); ++i) {
        textComp->text += message[i];
        co_await seconds(letterPause);
    }
}

void TextTyper::registerType() {
    registerComponent<TextTyper>("TextTyper")
        .field("letterPause", &TextTyper::letterPause)
        .field("sound", &TextTyper::sound)
        .field("message", &TextTyper::message)
        .field("textComp", &TextTyper::textComp)
        .field("objective_text", &TextTyper::objective_text)
        .op("TypeText", &TextTyper::TypeText);
}

}  // namespace th
