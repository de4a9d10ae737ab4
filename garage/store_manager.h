#pragma once
// The truck store of the garage. What the ad network wrapper relies on is here: the store shown last
// is `instance`, set each time the store is shown and never cleared, so a rewarded video asked for
// in the store starts at once. Browsing, buying and equipping join it with the rest of the garage.
#include "platform/component.h"
#include "platform/ref.h"

namespace th {

class StoreManager : public Component {
public:
    static inline Ref<StoreManager> instance;

    void onEnable() override { instance = this; }
};

}  // namespace th
