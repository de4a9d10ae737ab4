/*
 * Answers the garage screens' questions about ownership, balance and browsing from saved integers
 * and a plain index, and switches the buy, select, selected and play controls to match; it keeps
 * no state of its own.
 */
#include "garage/ownership.h"

#include "levelplay/saved_keys.h"
#include "platform/core/ref.h"
#include "platform/core/scene_object.h"
#include "platform/services/preference_store.h"
#include "platform/ui/ui_button.h"

namespace th::ownership {

bool owned(const PreferenceStore& prefs, int32_t item) { return prefs.getInt(keys::buyItem(item)) == 1; }

void ownFirst(PreferenceStore& prefs) { prefs.setInt(keys::buyItem(0), 1); }

bool affordable(const PreferenceStore& prefs, int32_t price) { return prefs.getInt(keys::Cash) >= price; }

void purchase(PreferenceStore& prefs, int32_t item, int32_t price) {
    prefs.setInt(keys::buyItem(item), 1);
    // Widened to 64 bits before the minus sign, since negating the lowest int32_t would overflow.
    keys::addToInt(prefs, keys::Cash, -static_cast<int64_t>(price));
}

int32_t browse(int32_t index, int32_t count, int32_t step) {
    // With 3 items, a step of +1 from index 2 fails 2 < 2 and falls through to return 2 unchanged.
    if (step > 0 && index < count - 1) return index + 1;
    if (step < 0 && index > 0) return index - 1;
    return index;
}

bool hasNext(int32_t index, int32_t count) { return index != count - 1; }

bool hasPrevious(int32_t index) { return index != 0; }

void showBrowsedOnto(const PreferenceStore& prefs, int32_t item, const ActionControls& controls, bool clearMarks) {
    if (!owned(prefs, item)) {
        controls.buy->setActive(true);
        controls.select->setActive(false);
        controls.selected->setActive(false);
        controls.play->object().setActive(false);
        return;
    }
    controls.buy->setActive(false);
    controls.select->setActive(true);
    // EquipedItem is the key StoreManager::Select writes; playerStoreManager::equip saves under
    // EquipeItem, which is not read here.
    if (clearMarks && prefs.getInt(keys::EquipedItem) != item) {
        controls.selected->setActive(false);
        controls.play->object().setActive(false);
    }
}

}  // namespace th::ownership
