/*
 * Runs the registrations of the ads types one after another, the enumeration first and then the
 * component classes. A new component needs its header and its own call here.
 */
#include "ads/ads_types.h"

#include "ads/ad_location.h"
#include "ads/ads_calling_script.h"
#include "ads/ads_manager.h"
#include "ads/concent_and_policy.h"
#include "ads/mob_ads_network.h"
#include "ads/new_behaviour_script.h"
#include "ads/rewarded_video.h"

namespace th {

void registerAdsTypes() {
    registerAdLocation();  // before AdsManager, whose showAd takes one
    MobAdsNetwork::registerType();
    AdsManager::registerType();
    ConcentAndPolicy::registerType();
    RewardedVideo::registerType();
    AdsCallingScript::registerType();
    NewBehaviourScript::registerType();
}

}  // namespace th
