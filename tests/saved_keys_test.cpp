// The saved keys: composite key texts and the companion rule of the completed-level counter.
#include <gtest/gtest.h>

#include <climits>
#include <optional>

#include "levelplay/saved_keys.h"
#include "platform/core/log.h"
#include "platform/services/preference_store.h"
#include "tests/test_support.h"

namespace th {
namespace {

// Checks the text of the stored keys and the rule that moves the level number and the completed
// counter together. The key tests compare exact strings, since a changed character would lose what
// is saved under the old key. The other tests open a fresh preference store in a temporary folder
// and work through it.
TEST(SavedKeys, CompositeKeysAreDecimalWithoutLeadingZeros) {
    EXPECT_EQ(keys::levelUnlock(0, 0), "levels_0_0");
    EXPECT_EQ(keys::levelUnlock(0, 10), "levels_0_10");
    EXPECT_EQ(keys::levelUnlock(0, 14), "levels_0_14");
    EXPECT_EQ(keys::levelUnlock(12, 3), "levels_12_3");
    EXPECT_EQ(keys::buyItem(0), "BuyItem_0");
    EXPECT_EQ(keys::buyItem(3), "BuyItem_3");
    EXPECT_EQ(keys::buyItem(10), "BuyItem_10");
}

TEST(SavedKeys, UnlockKeyReadsTheGroupFromTheStoreEachTime) {
    test::TempDir dir;
    Log::get().setEcho(false);
    PreferenceStore prefs(dir.file("prefs.sqlite"));
    EXPECT_EQ(keys::levelUnlock(prefs, 5), "levels_0_5");  // never written: group 0
    prefs.setInt(keys::SceneNumber, 2);
    EXPECT_EQ(keys::levelUnlock(prefs, 0), "levels_2_0");
    EXPECT_EQ(keys::levelUnlock(prefs, 11), "levels_2_11");
    // Going back to 0 shows that the group is not remembered from an earlier call.
    prefs.setInt(keys::SceneNumber, 0);
    EXPECT_EQ(keys::levelUnlock(prefs, 11), "levels_0_11");
}

TEST(SavedKeys, CompanionRuleMovesBothOnlyWhenTheCounterIsOneAhead) {
    // Both values move by d only when completed equals level + 1, an absent level counting as 0: 4
    // and 5 with -1 give 3 and 4. Each result is held at the int32 limits on its own, so INT_MAX -
    // 1 and INT_MAX with +1 both end at INT_MAX. Rows that do not qualify must also not create an
    // absent key.
    struct Case {
        std::optional<int32_t> level, completed;
        int32_t d;
        std::optional<int32_t> levelAfter, completedAfter;  // nullopt: still absent
    } cases[] = {
        {std::nullopt, std::nullopt, +1, std::nullopt, std::nullopt},  // a store only this game wrote
        {4, std::nullopt, +1, 4, std::nullopt},
        {4, 5, +1, 5, 6},
        {4, 5, -1, 3, 4},
        {std::nullopt, 1, +1, 1, 2},  // absent level number reads 0, one behind the counter
        {4, 6, +1, 4, 6},             // two ahead
        {4, 4, +1, 4, 4},             // level with it
        {5, 4, -1, 5, 4},             // behind it
        {INT_MAX - 1, INT_MAX, +1, INT_MAX, INT_MAX},  // a hand-edited store does not wrap round
        {INT_MIN, INT_MIN + 1, -1, INT_MIN, INT_MIN},
    };
    for (const auto& c : cases) {
        test::TempDir dir;
        Log::get().setEcho(false);
        PreferenceStore prefs(dir.file("prefs.sqlite"));
        if (c.level) prefs.setInt(keys::Level_Number, *c.level);
        if (c.completed) prefs.setInt(keys::Level_Completed, *c.completed);
        keys::applyCompanionRule(prefs, c.d);
        // Asks hasKey first, because a key that was never written would otherwise look like a
        // stored 0.
        auto read = [&](const std::string& key) -> std::optional<int32_t> {
            return prefs.hasKey(key) ? std::optional<int32_t>(prefs.getInt(key)) : std::nullopt;
        };
        SCOPED_TRACE(testing::Message() << "level " << c.level.value_or(-999) << ", completed "
                                        << c.completed.value_or(-999) << ", d " << c.d);
        EXPECT_EQ(read(keys::Level_Number), c.levelAfter);
        EXPECT_EQ(read(keys::Level_Completed), c.completedAfter);
    }
}

}  // namespace
}  // namespace th
