/*
 * Passes registration on to each garage component's own registerType(); a new component needs its
 * include and call here.
 */
#include "garage/garage_types.h"

#include "garage/jet_selection.h"
#include "garage/player_store_manager.h"
#include "garage/rg_rotate_around.h"
#include "garage/store_manager.h"

namespace th {

void registerGarageTypes() {
    playerStoreManager::registerType();
    StoreManager::registerType();
    JetSelection::registerType();
    RG_RotateAround::registerType();
}

}  // namespace th
