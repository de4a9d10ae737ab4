/*
 * Composes the numbered preference keys and updates stored counters, summing in 64 bits and
 * clamping to the 32-bit range before each write.
 */
#include "levelplay/saved_keys.h"

#include <algorithm>
#include <limits>

#include "platform/services/preference_store.h"

namespace th::keys {

namespace {
int32_t saturated(int64_t v) {
    return static_cast<int32_t>(std::clamp<int64_t>(v, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}
}  // namespace

std::string levelUnlock(int32_t sceneNumber, int32_t levelIndex) {
    return "levels_" + std::to_string(sceneNumber) + "_" + std::to_string(levelIndex);
}

std::string levelUnlock(const PreferenceStore& prefs, int32_t levelIndex) {
    return levelUnlock(prefs.getInt(SceneNumber), levelIndex);
}

std::string buyItem(int32_t truckIndex) { return "BuyItem_" + std::to_string(truckIndex); }

void applyCompanionRule(PreferenceStore& prefs, int32_t d) {
    const int64_t level = prefs.getInt(Level_Number);
    const int64_t completed = prefs.getInt(Level_Completed);
    // 64-bit arithmetic: a hand-edited store near the int limits must neither overflow nor wrap.
    if (level < completed && completed - level == 1) {
        // With Level_Number 3, Level_Completed 4 and d = 1 the store ends at 4 and 5: the gap of
        // one survives unless a value saturates, so the rule can apply again.
        prefs.setInt(Level_Completed, saturated(completed + d));
        prefs.setInt(Level_Number, saturated(level + d));
    }
}

int32_t addToInt(PreferenceStore& prefs, const std::string& key, int64_t delta) {
    // The cast widens before the sum: a stored 2147483600 plus 100 is stored and returned as
    // 2147483647.
    const int32_t result = saturated(static_cast<int64_t>(prefs.getInt(key)) + delta);
    prefs.setInt(key, result);
    return result;
}

}  // namespace th::keys
