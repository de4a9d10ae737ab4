#pragma once
// Every key the game keeps in the preference store, and the scene names handed to the scene loader.
// Nothing else in the game spells a key: the menus, the garage, the level controller and the ad layer
// all read and write through these names, so a renamed key cannot drift between scenes.
//
// Two index spaces cross scenes and must agree: level index n (the n-th level button, the n-th level of
// the gameplay scene, unlock key levels_S_n, stored level number n + 1) and truck index n (the n-th truck
// of the garage and of the gameplay scene, ownership key BuyItem_n). Every key reads 0 when absent.
#include <cstdint>
#include <string>

namespace th {

class PreferenceStore;

namespace keys {

// Integers unless marked float.
inline const std::string Level_Number = "Level_Number";    // one-based level the gameplay scene plays next
inline const std::string SceneNumber = "SceneNumber";      // group number inside the unlock keys; never written
inline const std::string Level_Completed = "Level_Completed";  // companion counter of Level_Number
inline const std::string Cash = "Cash";                    // the player's coins
inline const std::string EquipedItem = "EquipedItem";      // truck index the player drives
inline const std::string EquipeItem = "EquipeItem";        // the truck store's own record of the equipped truck
inline const std::string CurrentItem = "CurrentItem";      // stored beside EquipeItem; read by nothing
inline const std::string Music = "Music";                  // in-level music switch, 1 on, 0 off
inline const std::string G_Sound = "G_Sound";              // float: sounds volume slider
inline const std::string G_Music = "G_Music";              // float: music volume slider
inline const std::string Sound = "Sound";                  // the truck store's click sound switch
inline const std::string Privacy = "Privacy";              // 1: privacy policy accepted or opened
inline const std::string ConsentSet = "ConsentSet";        // ad consent: 1 personalised, 0 declined, absent unanswered

// "levels_" + S + "_" + n: unlock flag of level index n in group S (1 unlocked).
std::string levelUnlock(int32_t sceneNumber, int32_t levelIndex);
// The unlock key of level index n in the group stored under SceneNumber, read afresh.
std::string levelUnlock(const PreferenceStore& prefs, int32_t levelIndex);
// "BuyItem_" + n: ownership flag of truck index n (1 owned).
std::string buyItem(int32_t truckIndex);

// The companion rule of Level_Completed with direction d (+1 after an advance, -1 when Retry undoes
// one): when Level_Completed is exactly one above Level_Number, both move by d; otherwise nothing.
void applyCompanionRule(PreferenceStore& prefs, int32_t d);

// Adds `delta` to the integer under `key` and returns the stored result, held within the 32-bit range
// so that a hand-edited balance near the limit neither overflows nor wraps to a negative one.
int32_t addToInt(PreferenceStore& prefs, const std::string& key, int64_t delta);

}  // namespace keys

namespace sceneNames {
inline const std::string MainMenu = "MainMenu";
inline const std::string GamePlay = "GamePlay";
inline const std::string LevelSelection = "LevelSelection";  // loaded only by the truck store's Proceed
}  // namespace sceneNames

}  // namespace th
