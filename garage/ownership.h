#pragma once
// The rules every garage screen shares. Items are numbered from 0 in the order of the screen's arrays;
// item i is owned when "BuyItem_i" holds exactly 1, and item 0 is always owned. A purchase needs a
// "Cash" balance of at least the price. Browsing moves by one and stops at either end.
#include <cstdint>

namespace th {

class Button;
class PreferenceStore;
class SceneObject;
template <class T>
class Ref;

namespace ownership {

bool owned(const PreferenceStore& prefs, int32_t item);
// Called whenever a store starts or is shown.
void ownFirst(PreferenceStore& prefs);
bool affordable(const PreferenceStore& prefs, int32_t price);
// Marks the item owned and takes the price from the balance (held within the integer range).
void purchase(PreferenceStore& prefs, int32_t item, int32_t price);

// One step forward (+1) or back (-1) from `index` among `count` items; the index unchanged at an end.
int32_t browse(int32_t index, int32_t count, int32_t step);
bool hasNext(int32_t index, int32_t count);
bool hasPrevious(int32_t index);

// The action controls of the item on show, with the play control beside them.
struct ActionControls {
    const Ref<SceneObject>& buy;
    const Ref<SceneObject>& select;
    const Ref<SceneObject>& selected;
    const Ref<Button>& play;
};

// Browsing onto `item`: one not owned offers buy and hides the rest; an owned one offers select and,
// with `clearMarks`, hides the equipped marker and the play control unless it is the equipped one
// (whose marks stay as they were).
void showBrowsedOnto(const PreferenceStore& prefs, int32_t item, const ActionControls& controls, bool clearMarks);

}  // namespace ownership
}  // namespace th
