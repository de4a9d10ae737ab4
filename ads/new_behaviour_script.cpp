/*
 * Stores 1 under the consent key before it calls InitializeAds on the shared instance, so the
 * stored answer is already in place when initialisation begins.
 */
#include "ads/new_behaviour_script.h"

#include "ads/mob_ads_network.h"
#include "levelplay/saved_keys.h"
#include "platform/core/reflection.h"
#include "platform/core/runtime.h"
#include "platform/services/preference_store.h"

namespace th {

void NewBehaviourScript::onStart() {
    runtime().prefs().setInt(keys::ConsentSet, 1);
    MobAdsNetwork::instance->InitializeAds();
}

void NewBehaviourScript::registerType() {
    registerComponent<NewBehaviourScript>("NewBehaviourScript");
}

}  // namespace th
