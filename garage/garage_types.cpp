#include "garage/garage_types.h"

#include "garage/rg_rotate_around.h"
#include "garage/store_manager.h"
#include "platform/reflection.h"

namespace th {

void registerGarageTypes() {
    static bool done = false;
    if (done) return;
    done = true;

    registerComponent<StoreManager>("StoreManager").staticField("instance", &StoreManager::instance);
    registerOrbitCameraType();
}

}  // namespace th
