#pragma once
// The first scene's loading text: it types itself letter by letter with a key click, while a scene
// timer of its own loads the main menu after SceneTime seconds, finished typing or not.
#include <string>

#include "platform/core/component.h"
#include "platform/core/ref.h"
#include "platform/core/routine.h"

namespace th {

class AudioSource;
class TextLabel;

class Splash : public Component {
public:
    static void registerType();

    static constexpr const char* LoadingText = " LOADING\nPLEASE WAIT\n...";

    std::string objective_text;
    float letterPause = 0.1f;
    Ref<AudioSource> sound;  // replaced at start by the click on this object
    Ref<TextLabel> textComp;
    std::string message;
    float SceneTime = 0;

    void onStart() override;

private:
    Routine sceneTimer();
    Routine TypeText();
};

}  // namespace th
