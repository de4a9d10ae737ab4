#pragma once
// The ad-consent panel: it asks the player once whether ads may be personalised, records the answer
// under "ConsentSet" and asks the ad network wrapper to initialise. An answer stands for good: with
// the key present the panel stays hidden on every later start.
#include "platform/core/component.h"
#include "platform/core/ref.h"

namespace th {

class SceneObject;

class ConcentAndPolicy : public Component {
public:
    static void registerType();

    Ref<SceneObject> consentPanel;  // the question, with Accept and Decline
    Ref<SceneObject> privacyPanel;  // what personalised ads mean, opened from the question

    void Accept();
    void Decline();
    void ShowPrivacy();
    void PrivacyOkay();

    void onStart() override;

private:
    void answer(int32_t consent);
};

}  // namespace th
