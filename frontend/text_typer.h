#pragma once
// A typewriter for a text label on its own object: it empties the label when it starts, then types its
// text with letterPause seconds between letters. Nothing gives it a text, so in the game it only clears
// the label's placeholder.
#include <string>

#include "platform/core/component.h"
#include "platform/core/ref.h"
#include "platform/core/routine.h"

namespace th {

class AudioSource;
class TextLabel;

class TextTyper : public Component {
public:
    static void registerType();

    float letterPause = 0.1f;
    Ref<AudioSource> sound;  // taken from this object at start, never played
    std::string message;
    Ref<TextLabel> textComp;
    std::string objective_text;

    void onStart() override;

private:
    Routine TypeText();
};

}  // namespace th
