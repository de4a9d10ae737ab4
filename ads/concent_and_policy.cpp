/*
 * Chooses at start between initialising the ads and asking the question, by whether an answer is
 * stored. Accept and Decline both go through answer(), which stores 1 or 0, hides the question and
 * asks for initialisation, so the two differ only in the stored number.
 */
#include "ads/concent_and_policy.h"

#include "ads/mob_ads_network.h"
#include "levelplay/saved_keys.h"
#include "platform/core/reflection.h"
#include "platform/core/runtime.h"
#include "platform/core/scene_object.h"
#include "platform/services/preference_store.h"

namespace th {

// Unanswered: the wrapper is not asked from here until the player answers.
void ConcentAndPolicy::onStart() {
    // Tests that the key is present, not its value: a stored 0 is an answer too.
    if (runtime().prefs().hasKey(keys::ConsentSet)) {
        MobAdsNetwork::instance->InitializeAds();
        consentPanel->setActive(false);
    } else {
        consentPanel->setActive(true);
    }
}

void ConcentAndPolicy::answer(int32_t consent) {
    // Stored before InitializeAds runs, because that call reads this key to pass the consent on.
    runtime().prefs().setInt(keys::ConsentSet, consent);
    consentPanel->setActive(false);
    MobAdsNetwork::instance->InitializeAds();
}

void ConcentAndPolicy::Accept() { answer(1); }
// A stored 0 turns every later ad request into a request for non-personalised ads.
void ConcentAndPolicy::Decline() { answer(0); }
void ConcentAndPolicy::ShowPrivacy() { privacyPanel->setActive(true); }
void ConcentAndPolicy::PrivacyOkay() { privacyPanel->setActive(false); }

void ConcentAndPolicy::registerType() {
    registerComponent<ConcentAndPolicy>("ConcentAndPolicy")
        .field("consentPanel", &ConcentAndPolicy::consentPanel)
        .field("privacyPanel", &ConcentAndPolicy::privacyPanel)
        .op("Accept", &ConcentAndPolicy::Accept)
        .op("Decline", &ConcentAndPolicy::Decline)
        .op("ShowPrivacy", &ConcentAndPolicy::ShowPrivacy)
        .op("PrivacyOkay", &ConcentAndPolicy::PrivacyOkay);
}

}  // namespace th
