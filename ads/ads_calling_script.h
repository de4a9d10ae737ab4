#pragma once
// The ad test panel: buttons that call the ad network wrapper directly, and two counters of rewarded
// successes and failures.
#include <cstdint>

#include "platform/core/component.h"
#include "platform/core/ref.h"

namespace th {

class TextLabel;

class AdsCallingScript : public Component {
public:
    static void registerType();

    int32_t success = 0;
    int32_t fails = 0;
    Ref<TextLabel> successCount;
    Ref<TextLabel> failCOunt;

    void InitializeAds();
    void ShowIntersitial();
    void ShowBanner();
    void HideBanner();
    void ShowRewardedAd();
    void RewardSuccessfull();
    void RewardFailed();
};

}  // namespace th
