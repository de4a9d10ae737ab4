// The garage screens on small scenes: the truck store's command words and price labels, the item
// store's purchases, browsing, bars, camera and video reward, and the model selection's unlock by
// progress. Whole paths through the shipped garage are the garage_* scenarios.
#include <gtest/gtest.h>

#include <string>

#include "frontend/main_menu_controller.h"
#include "garage/jet_selection.h"
#include "garage/ownership.h"
#include "garage/player_store_manager.h"
#include "garage/store_manager.h"
#include "levelplay/saved_keys.h"
#include "platform/audio/audio_clips.h"
#include "platform/audio/audio_source.h"
#include "platform/core/guard.h"
#include "platform/core/log.h"
#include "platform/services/preference_store.h"
#include "platform/ui/ui_button.h"
#include "platform/ui/ui_image.h"
#include "platform/ui/ui_slider.h"
#include "platform/ui/ui_text_label.h"
#include "tests/test_support.h"

namespace th {
namespace {

// ----- the shared rules -----

TEST(GarageOwnership, BrowsingStopsAtEitherEndAndOnlyOneIsOwnership) {
    // Each row is index, count, step and the index expected. Going back from 0 or on from 2 of 3
    // stays put, and a list of one has both ends at index 0. An index of -1, below the list, steps
    // on to 0 and so comes back into range.
    struct Case {
        int32_t index, count, step, expected;
    } cases[] = {{0, 3, -1, 0}, {0, 3, +1, 1}, {2, 3, +1, 2}, {2, 3, -1, 1}, {0, 1, +1, 0}, {-1, 3, +1, 0}};
    for (const Case& c : cases)
        EXPECT_EQ(ownership::browse(c.index, c.count, c.step), c.expected) << c.index << " by " << c.step;
    // The last index is count - 1: with three entries, 2 has nothing after it while 1 still has.
    EXPECT_FALSE(ownership::hasNext(2, 3));
    EXPECT_TRUE(ownership::hasNext(1, 3));
    EXPECT_FALSE(ownership::hasPrevious(0));

    // Declared before the store, so it is destroyed after it: the directory object outlives the
    // store whose file lies in it.
    test::TempDir dir;
    PreferenceStore prefs(dir.file("prefs.sqlite"));
    // Three ways of not being owned: truck 0 has no key at all, truck 1 holds an integer other
    // than 1, and truck 2 holds a 1 stored as a float.
    prefs.setInt(keys::buyItem(1), 2);
    prefs.setFloat(keys::buyItem(2), 1.0f);
    EXPECT_FALSE(ownership::owned(prefs, 0));
    EXPECT_FALSE(ownership::owned(prefs, 1)) << "only 1 means owned";
    EXPECT_FALSE(ownership::owned(prefs, 2)) << "a float key reads as no integer";
    // -5 minus 2147483647 is -2147483652, four below the smallest int32_t, so the subtraction has
    // to stop at INT32_MIN. The purchase goes through on a negative balance: it does not compare
    // price with coins itself, which leaves that check to the screens that call it.
    prefs.setInt(keys::Cash, -5);
    ownership::purchase(prefs, 3, INT32_MAX);
    EXPECT_EQ(prefs.getInt(keys::Cash), INT32_MIN) << "a balance held within range, not wrapped";
    EXPECT_TRUE(ownership::owned(prefs, 3));
}

// ----- the truck store -----

// Three trucks at 0, 500 and 900 coins, the second one shown first when a test asks for it.
std::string truckStoreScene(int32_t arrayIndex = 0, int32_t itemPrice = 0) {
    // INDEX and PRICE stand where the two arguments go. The price labels read 0, 500 and 900, and
    // the sliders run to 100, so a stat such as 40 is also the slider's value. Tests depend on
    // these numbers, so a change here has to be carried into their expectations.
    std::string s = R"({ "scene": "TruckStore", "objects": [
    { "name": "Store", "components": [ { "type": "playerStoreManager", "fields": {
        "itemSwipe": ["@P0", "@P1", "@P2"], "ModelSwipe": ["@M0", "@M1", "@M2"], "VideoButton": "@Video",
        "buy_button": "@Buy", "select_button": "@Select", "selected_button": "@Selected", "NECMessage": "@NEC",
        "ConfirmBuy": "@Confirm", "arrayIndex": INDEX, "FirstProperty": "@S1", "SecondProperty": "@S2",
        "ThirdProperty": "@S3", "FirstValues": [10, 20, 30], "SecondValues": [40, 50, 60],
        "ThirdValues": [70, 80, 90], "ItemPrices": ["@P0/Price", "@P1/Price", "@P2/Price"],
        "ItemPricesImages": ["@P0/Badge", "@P1/Badge", "@P2/Badge"], "next_button": "@Next",
        "prev_button": "@Prev", "totalCashText": "@Cash", "ItemPrice": PRICE, "BtnClickSound": "@Click" } } ] },
    { "name": "Click", "components": [ { "type": "AudioSource", "fields": { "clip": "garage_click", "playOnAwake": false } } ] },
    { "name": "P0", "children": [ { "name": "Price", "components": [ { "type": "TextLabel", "fields": { "text": "0" } } ] },
                                  { "name": "Badge" } ] },
    { "name": "P1", "children": [ { "name": "Price", "components": [ { "type": "TextLabel", "fields": { "text": "500" } } ] },
                                  { "name": "Badge" } ] },
    { "name": "P2", "children": [ { "name": "Price", "components": [ { "type": "TextLabel", "fields": { "text": "900" } } ] },
                                  { "name": "Badge" } ] },
    { "name": "M0" }, { "name": "M1" }, { "name": "M2" }, { "name": "Video" },
    { "name": "Buy" }, { "name": "Select" }, { "name": "Selected" },
    { "name": "NEC", "active": false }, { "name": "Confirm", "active": false },
    { "name": "Next" }, { "name": "Prev" },
    { "name": "S1", "components": [ { "type": "Slider", "fields": { "maxValue": 100 } } ] },
    { "name": "S2", "components": [ { "type": "Slider", "fields": { "maxValue": 100 } } ] },
    { "name": "S3", "components": [ { "type": "Slider", "fields": { "maxValue": 100 } } ] },
    { "name": "Cash", "components": [ { "type": "TextLabel" } ] } ] })";
    // find is case-sensitive, so it passes over arrayIndex and ItemPrice and stops at the
    // capitals. Only the first match is replaced, so each capital word may stand in the text just
    // once, and removing one makes replace throw, as find then returns npos.
    s.replace(s.find("INDEX"), 5, std::to_string(arrayIndex));
    s.replace(s.find("PRICE"), 5, std::to_string(itemPrice));
    return s;
}

// Runs the truck store in a live game. Preferences outlast a scene load, so a test sets its keys
// first, then calls open(), and may open again with other values; whatever an earlier round stored
// is still there unless the test clears it.
class TruckStore : public ::testing::Test, public test::LiveGame {
protected:
    // The scene's Click source names this clip, so it is registered before any test loads the
    // scene.
    TruckStore() { AudioClips::get().add("garage_click", 0.1); }
    // Loading only creates the components; the one frame lets the store start. Keys that the start
    // should see must therefore be written before this call, and a label changed after it is first
    // read when a command browses onto its truck.
    void open(int32_t arrayIndex = 0, int32_t itemPrice = 0) {
        loadScene(truckStoreScene(arrayIndex, itemPrice), "TruckStore.json");
        live.frames(1);
    }
    bool shown(const char* path) { return at(path).activeSelf(); }
    // Looks the store up anew each time. Opening again replaces the scene and its components, so a
    // reference kept from before would dangle.
    playerStoreManager& store() { return *at("Store").getComponent<playerStoreManager>(); }
    std::string cashText() { return at("Cash").getComponent<TextLabel>()->text; }
    int clicks() { return at("Click").getComponent<AudioSource>()->playCount(); }
};

// The start itself grants truck 0 by writing its ownership key, but writes no equipped key; the
// Selected marker rests on the missing key reading as 0, which matches the index shown.
TEST_F(TruckStore, ANewStoreOwnsAndEquipsTheFirstTruckAndShowsTheBareBalance) {
    prefs.setInt(keys::Cash, 0);
    open();
    EXPECT_EQ(prefs.getInt(keys::buyItem(0)), 1);
    EXPECT_FALSE(prefs.hasKey(keys::EquipeItem));
    EXPECT_EQ(cashText(), "0");
    EXPECT_FALSE(shown("Video"));
    EXPECT_TRUE(shown("P0"));
    EXPECT_TRUE(shown("M0"));
    EXPECT_FALSE(shown("P1"));
    EXPECT_FALSE(shown("M2"));
    EXPECT_FALSE(shown("Buy"));
    EXPECT_FALSE(shown("Select"));
    EXPECT_TRUE(shown("Selected")) << "EquipeItem absent reads 0: the first truck is equipped";
    EXPECT_TRUE(shown("Next"));
    EXPECT_FALSE(shown("Prev"));
    // The bars take the entry of each value list at the shown index: for truck 0 that is 10, 40
    // and 70, and the second bar stands for all three here.
    EXPECT_FLOAT_EQ(at("S2").getComponent<Slider>()->value(), 40);
    EXPECT_TRUE(test::errorsSince(logStart).empty());
}

// The click count is followed through the whole test: Previous at index 0 makes 1, two moves to
// index 2 make 3, and a Next at the end makes 4. A move that is refused at an end still clicks; it
// just leaves the index alone.
TEST_F(TruckStore, BrowsingPastEitherEndOnlyClicksAndSetsTheBrowseControls) {
    prefs.setInt(keys::Sound, 1);
    open();
    store().BtnController("Previous");
    EXPECT_EQ(store().arrayIndex, 0);
    EXPECT_EQ(clicks(), 1);
    store().BtnController("Next");
    store().BtnController("Next");
    EXPECT_EQ(store().arrayIndex, 2);
    EXPECT_FALSE(shown("P1"));
    EXPECT_TRUE(shown("P2"));
    EXPECT_TRUE(shown("M2"));
    // Browsing reads the price from the label of the truck it lands on, here P2/Price, and keeps
    // it in ItemPrice for the purchase that may follow.
    EXPECT_EQ(store().ItemPrice, 900);
    EXPECT_TRUE(shown("Buy"));
    EXPECT_FALSE(shown("Select"));
    EXPECT_FALSE(shown("Selected"));
    // A price label is switched through its component, the badge beside it through its object, so
    // the two need different checks.
    EXPECT_TRUE(at("P2/Price").getComponent<TextLabel>()->enabled());
    EXPECT_FLOAT_EQ(at("S3").getComponent<Slider>()->value(), 90);
    store().BtnController("Next");
    EXPECT_EQ(store().arrayIndex, 2);
    EXPECT_EQ(clicks(), 4);
    EXPECT_FALSE(shown("Next"));
    EXPECT_TRUE(shown("Prev"));

    // Any word, known or not, leaves the browse controls matching the index.
    at("Next").setActive(true);
    // The lower-case word is no command, so index and click count stay as they are. The Next
    // control was turned on by hand just above so that its going off again can be seen.
    store().BtnController("next");
    EXPECT_FALSE(shown("Next"));
    EXPECT_EQ(clicks(), 4) << "words are compared exactly";
}

TEST_F(TruckStore, APurchaseNeedsTheWholePriceAndSpendsItOnce) {
    // The edges of the price of 500: exactly enough leaves 0, one coin short is refused with the
    // balance untouched, and 2000 leaves 1500, which shows that the price is taken once.
    struct Case {
        int32_t cash;
        bool bought;
        int32_t cashAfter;
    } cases[] = {{500, true, 0}, {499, false, 499}, {2000, true, 1500}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cash);
        // A purchase leaves its ownership key behind; without clearing, the 2000 case would find
        // truck 1 already bought in the first case.
        prefs.clear();
        prefs.setInt(keys::Cash, c.cash);
        open();
        store().BtnController("Next");
        store().BtnController("Buy");
        EXPECT_EQ(shown("Confirm"), c.bought);
        EXPECT_EQ(shown("NEC"), !c.bought);
        EXPECT_EQ(store().confirmation, c.bought);
        // Yes is sent in the refused case too. No confirmation is open then, so the word must
        // neither sell the truck nor touch the coins.
        store().YNButton("Yes");
        EXPECT_EQ(prefs.getInt(keys::Cash), c.cashAfter);
        EXPECT_EQ(ownership::owned(prefs, 1), c.bought);
        EXPECT_FALSE(shown("Confirm"));
        if (c.bought) {
            // The label gains a dollar sign once a purchase rewrites it, such as "$ 1500"; until
            // then it holds the bare number written at the start.
            EXPECT_EQ(cashText(), "$ " + std::to_string(c.cashAfter));
            EXPECT_FALSE(shown("Buy"));
            // Buying does not equip: the new truck offers Select, and Selected stays off until the
            // Equipe command.
            EXPECT_TRUE(shown("Select"));
            EXPECT_FALSE(shown("Selected"));
            EXPECT_FALSE(at("P1/Price").getComponent<TextLabel>()->enabled());
            EXPECT_FALSE(shown("P1/Badge"));
        } else {
            EXPECT_EQ(cashText(), std::to_string(c.cash));
            store().OKButton();
            EXPECT_FALSE(shown("NEC"));
        }
    }
}

// Browsing away closes the confirmation: Yes then buys neither the truck now shown (at the price of
// the one it was opened for) nor, back on an owned truck, takes coins for it.
TEST_F(TruckStore, AConfirmationBelongsToTheTruckItWasOpenedFor) {
    // From truck 1, +1 leads to truck 2, which is unowned and costs 900, and -1 leads back to
    // truck 0, owned since the start. These are the two ways a stale confirmation could do harm.
    for (int32_t step : {+1, -1}) {
        SCOPED_TRACE(step);
        prefs.clear();
        // Enough for either truck, so a lack of coins cannot be what stops the purchase below.
        prefs.setInt(keys::Cash, 5000);
        open();
        store().BtnController("Next");
        store().BtnController("Buy");
        ASSERT_TRUE(shown("Confirm"));
        store().BtnController(step > 0 ? "Next" : "Previous");
        EXPECT_FALSE(shown("Confirm"));
        EXPECT_FALSE(store().confirmation);
        store().YNButton("Yes");
        EXPECT_EQ(prefs.getInt(keys::Cash), 5000);
        EXPECT_FALSE(ownership::owned(prefs, 1));
        EXPECT_FALSE(ownership::owned(prefs, 2));
    }
}

// The balance spent elsewhere while the confirmation stands open: the coins never go below zero.
TEST_F(TruckStore, YesRechecksTheBalance) {
    // 600 covers the price of 500 when Buy is pressed, so the confirmation does open; the 100
    // stored later does not.
    prefs.setInt(keys::Cash, 600);
    open();
    store().BtnController("Next");
    store().BtnController("Buy");
    ASSERT_TRUE(shown("Confirm"));
    prefs.setInt(keys::Cash, 100);
    // Yes reads the stored balance again instead of relying on the check made by Buy. With 100
    // against 500 it ends like a refused Buy: the confirmation closes and the not-enough-coins
    // message opens.
    store().YNButton("Yes");
    EXPECT_FALSE(ownership::owned(prefs, 1));
    EXPECT_EQ(prefs.getInt(keys::Cash), 100);
    EXPECT_TRUE(shown("NEC"));
    EXPECT_FALSE(shown("Confirm"));
}

TEST_F(TruckStore, TheTruckShownAtStartCostsThePriceTheSceneGaveIt) {
    // 300 lies between the field's 250 and the label's 500, so the purchase can succeed only at
    // the field's price. The label is read on browsing, and this test does not browse.
    prefs.setInt(keys::Cash, 300);
    open(1, 250);
    EXPECT_TRUE(shown("P1"));
    store().BtnController("Buy");
    store().YNButton("Yes");
    EXPECT_EQ(prefs.getInt(keys::Cash), 50) << "the label says 500; the store was set up with 250";
    EXPECT_TRUE(ownership::owned(prefs, 1));
}

TEST_F(TruckStore, APriceLabelThatIsNoWholeNumberSellsNothing) {
    // One label for each way to fail: trailing letters, nothing at all, a sign without digits, a
    // negative number, an explicit plus, a value beyond int32_t, and a space between digits.
    for (const char* label : {"12a", "", "-", "-300", "+500", "99999999999", "1 2"}) {
        SCOPED_TRACE(label);
        prefs.clear();
        prefs.setInt(keys::Cash, 5000);
        open();
        // A confirmation left open from a truck that could be bought must not sell this one either.
        store().BtnController("Next");
        // Opening and declining a purchase of truck 1 leaves its price of 500 behind in the store.
        // If the unreadable label were simply skipped, truck 2 would be sold at that old price.
        store().BtnController("Buy");
        ASSERT_TRUE(store().confirmation);
        store().YNButton("No");
        // Changed while truck 1 is still shown, so the next browse step is the one that reads it.
        at("P2/Price").getComponent<TextLabel>()->text = label;
        // Taken right before the step, so that errors are counted for this one browse only: a bad
        // label is reported once, not once for each later command.
        const uint64_t before = Log::get().nextSerial();
        store().BtnController("Next");
        EXPECT_EQ(test::errorsSince(before).size(), 1u);
        store().BtnController("Buy");
        EXPECT_FALSE(shown("Confirm"));
        EXPECT_FALSE(store().confirmation);
        store().YNButton("Yes");
        EXPECT_FALSE(ownership::owned(prefs, 2));
        EXPECT_EQ(prefs.getInt(keys::Cash), 5000);
        // Browsing back onto a readable price sells again.
        store().BtnController("Previous");
        store().BtnController("Buy");
        EXPECT_TRUE(shown("Confirm"));
    }
}

TEST_F(TruckStore, EquippingWritesTheStoresOwnKeysOnlyForAnOwnedTruck) {
    open();
    store().BtnController("Next");
    // Truck 1 is shown but not owned. The command switches the buttons without checking ownership
    // and only then decides whether to store anything, so the buttons alone are no proof that a
    // truck is equipped.
    store().BtnController("Equipe");
    EXPECT_FALSE(prefs.hasKey(keys::EquipeItem)) << "truck 1 is not owned";
    EXPECT_TRUE(shown("Selected")) << "the buttons switch all the same";
    EXPECT_FALSE(shown("Buy"));
    // Written straight to the preferences with the store still open: the command looks ownership
    // up when it runs, so no reload is needed.
    prefs.setInt(keys::buyItem(1), 1);
    store().BtnController("Equipe");
    EXPECT_EQ(prefs.getInt(keys::EquipeItem), 1);
    EXPECT_EQ(prefs.getInt(keys::CurrentItem), 1);
    EXPECT_FALSE(prefs.hasKey(keys::EquipedItem)) << "the gameplay scene's key belongs to the other screens";
    // Truck 0 is owned but no longer the equipped one, so browsing back to it offers Select.
    store().BtnController("Previous");
    EXPECT_TRUE(shown("Select"));
    EXPECT_FALSE(shown("Selected"));
}

TEST_F(TruckStore, TheClickPlaysOnlyWithSoundOnAndBackAndProceedLeaveByName) {
    // A stored 2 keeps the click silent and 1 lets it play. The setting is looked up at each
    // click, so the change further down takes effect without opening the store again.
    prefs.setInt(keys::Sound, 2);
    open();
    store().BtnController("Next");
    store().OKButton();
    EXPECT_EQ(clicks(), 0);
    prefs.setInt(keys::Sound, 1);
    store().YNButton("Maybe");
    EXPECT_EQ(clicks(), 1) << "the confirmation clicks for any word";
    store().BtnController("Proceed");
    EXPECT_TRUE(live.runtime.loadRequested());
    EXPECT_EQ(clicks(), 2);
}

// The model list is cut to one entry while the other lists keep three, so both the start and the
// step to truck 1 reach past its end.
TEST_F(TruckStore, ShortArraysEndTheCommandWithALogLineInsteadOfACrash) {
    std::string scene = truckStoreScene();
    // 35 is the length of the text searched for. The two must change together, or the scene is
    // left with broken JSON.
    scene.replace(scene.find(R"("ModelSwipe": ["@M0", "@M1", "@M2"])"), 35, R"("ModelSwipe": ["@M0"])");
    live.loadSceneText(scene, dir.path().string(), "TruckStore.json");
    live.frames(1);
    EXPECT_FALSE(test::errorsSince(logStart).empty()) << "the start walks every truck";
    const uint64_t before = Log::get().nextSerial();
    // The test calls the command directly, so it supplies the guard itself. The guard turns the
    // failure into a false result and a log line, and the frame that follows shows that the game
    // still runs.
    EXPECT_FALSE(runGuarded(store(), "BtnController", [&] { store().BtnController("Next"); }));
    EXPECT_FALSE(test::errorsSince(before).empty());
    live.frames(1);
}

// ----- the item store and the model selection, in a small menu scene -----

const char* kGarage = R"({ "scene": "MainMenu", "objects": [
    { "name": "Menu", "components": [ { "type": "MainMenuController", "fields": {
        "ExitPanel": "@Exit", "PrivacyPanel": "@Privacy", "Effects": "@Effects", "MainMenu": ["@Main"],
        "Store": ["@Garage"], "btnSound": "@Click", "Loading": "@Loading" } } ] },
    { "name": "Click", "components": [ { "type": "AudioSource", "fields": { "clip": "garage_click", "playOnAwake": false } } ] },
    { "name": "Exit", "active": false }, { "name": "Privacy" }, { "name": "Effects" }, { "name": "Main" },
    { "name": "Loading", "active": false },
    { "name": "Cam", "position": [0, 5, -20], "components": [ { "type": "Camera" } ] },
    { "name": "Garage", "active": false, "children": [
      { "name": "Store", "components": [ { "type": "StoreManager", "fields": {
          "videoButton": "@Garage/Store/Video", "buyButton": "@Garage/Store/Buy", "selectButton": "@Garage/Store/Select",
          "selectedButton": "@Garage/Store/Selected", "NECMessage": "@Garage/Store/NEC", "ConfirmBuy": "@Garage/Store/Confirm",
          "nextButton": "@Garage/Store/Next", "previousButton": "@Garage/Store/Prev", "CheckInternet": "@Garage/Store/NoVideo",
          "StoreCamera": "@Cam", "Items": 3, "PriceText": "@Garage/Store/Price", "totalCashText": "@Garage/Store/Cash",
          "specsSlider": ["@Garage/Store/Bar0", "@Garage/Store/Bar1", "@Garage/Store/Bar2"], "Play": "@Garage/Store/Play",
          "ModelSpecs": [
            { "EngineRPM": 100, "Speed": 50, "Stability": 0, "Price": 0, "itemPos": [0, 0, 0] },
            { "EngineRPM": 60, "Speed": 70, "Stability": 80, "Price": 500, "itemPos": [10, 0, 0] },
            { "EngineRPM": 90, "Speed": 90, "Stability": 90, "Price": 900, "itemPos": [20, 0, 0] } ] } } ],
        "children": [
          { "name": "Video" }, { "name": "Buy" }, { "name": "Select", "active": false }, { "name": "Selected" },
          { "name": "NEC", "active": false }, { "name": "Confirm", "active": false }, { "name": "NoVideo", "active": false },
          { "name": "Next" }, { "name": "Prev" }, { "name": "Play", "components": [ { "type": "Button" } ] },
          { "name": "Price", "components": [ { "type": "TextLabel" } ] },
          { "name": "Cash", "components": [ { "type": "TextLabel" } ] },
          { "name": "Bar0", "components": [ { "type": "Image", "fields": { "fillAmount": 0 } } ] },
          { "name": "Bar1", "components": [ { "type": "Image", "fields": { "fillAmount": 0 } } ] },
          { "name": "Bar2", "components": [ { "type": "Image", "fields": { "fillAmount": 0 } } ] } ] },
      { "name": "Models", "active": false, "components": [ { "type": "JetSelection", "fields": {
          "buyButton": "@Garage/Models/Hud/Buy", "selectButton": "@Garage/Models/Hud/Select",
          "selectedButton": "@Garage/Models/Hud/Selected", "NECMessage": "@Garage/Models/NEC",
          "ConfirmBuy": "@Garage/Models/Confirm", "nextButton": "@Garage/Models/Hud/Next",
          "previousButton": "@Garage/Models/Hud/Prev", "hud": "@Garage/Models/Hud", "StoreCamera": "@Cam",
          "Items": 3, "Play": "@Garage/Models/Play",
          "ModelSpecs": [ { "itemPos": [0, 0, 0] }, { "itemPos": [10, 0, 0] }, { "itemPos": [20, 0, 0] } ] } } ],
        "children": [
          { "name": "Hud", "children": [
            { "name": "Buy" }, { "name": "Select" }, { "name": "Selected" },
            { "name": "Next", "components": [ { "type": "Button" } ] },
            { "name": "Prev", "components": [ { "type": "Button" } ] } ] },
          { "name": "NEC", "active": false }, { "name": "Confirm", "active": false },
          { "name": "Play", "components": [ { "type": "Button" } ] } ] } ] } ] })";

// Runs the item store or the model selection inside a small menu scene. Both sit under the Garage
// object, which starts inactive, so neither comes up until the menu opens the garage. The open
// functions keep the preferences, and a test may call them repeatedly.
class Garage : public ::testing::Test, public test::LiveGame {
protected:
    Garage() {
        AudioClips::get().add("garage_click", 0.1);
        // These two flags are static, so they outlive scenes and tests. If they were not reset,
        // the video reward test would hide the video button for whichever test ran after it in the
        // same process.
        MainMenuController::IsGoingToGarag = false;
        StoreManager::HasWatchedVideo = false;
        prefs.setInt(keys::Privacy, 1);
    }
    void openMenu() {
        loadScene(kGarage, "MainMenu.json");
        live.frames(1);
    }
    // Two frames are needed: the one in openMenu starts the menu, and this one starts the store,
    // which becomes active only when MainToGarage shows the garage.
    void openStore() {
        openMenu();
        menu().MainToGarage();
        live.frames(1);
    }
    // Store is active by default and Models is not. Store is turned off before the garage opens so
    // that it does not start; otherwise both screens would run at once and move the same camera.
    void openModels() {
        openMenu();
        at("Garage/Store").setActive(false);
        menu().MainToGarage();
        at("Garage/Models").setActive(true);
        live.frames(1);
    }
    // Reads the object's own flag and ignores its parents: a button under a hidden Hud still
    // counts as shown if it was not switched off itself.
    bool shown(const char* path) { return at(path).activeSelf(); }
    MainMenuController& menu() { return *at("Menu").getComponent<MainMenuController>(); }
    StoreManager& store() { return *at("Garage/Store").getComponent<StoreManager>(); }
    JetSelection& models() { return *at("Garage/Models").getComponent<JetSelection>(); }
    std::string text(const char* path) { return at(path).getComponent<TextLabel>()->text; }
    float fill(const char* path) { return at(path).getComponent<Image>()->fillAmount(); }
    bool interactable(const char* path) { return at(path).getComponent<Button>()->interactable; }
    int clicks() { return at("Click").getComponent<AudioSource>()->playCount(); }
};

TEST_F(Garage, OpeningTheStoreOnANewStoreShowsTheFirstTruckOwnedAndNoCoins) {
    openStore();
    EXPECT_TRUE(StoreManager::instance == &store());
    EXPECT_TRUE(menu().IsCarSelection);
    EXPECT_EQ(prefs.getInt(keys::buyItem(0)), 1);
    EXPECT_EQ(text("Garage/Store/Cash"), "0");
    EXPECT_EQ(text("Garage/Store/Price"), "0");
    EXPECT_FALSE(shown("Garage/Store/Buy"));
    EXPECT_TRUE(shown("Garage/Store/Select"));
    EXPECT_FALSE(shown("Garage/Store/Play"));
    EXPECT_TRUE(shown("Garage/Store/Next"));
    EXPECT_FALSE(shown("Garage/Store/Prev"));
    EXPECT_TRUE(test::errorsSince(logStart).empty());

    // Leaving keeps the menu's back handler quiet for one more second.
    menu().StoreToMain();
    // At 60 frames a second, 59 frames end just short of the second and 61 just past it, which
    // leaves a frame of margin on each side for rounding.
    live.frames(59);
    EXPECT_TRUE(menu().IsCarSelection);
    live.frames(2);
    EXPECT_FALSE(menu().IsCarSelection);
}

TEST_F(Garage, BuyingNeedsTheWholePriceAndClicksTwiceWhenItBuys) {
    struct Case {
        int32_t cash;
        bool bought;
    } cases[] = {{500, true}, {499, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cash);
        prefs.setInt(keys::Cash, c.cash);
        // Only the key that matters is reset between the cases, and 0 reads as not owned, as a
        // missing key does.
        prefs.setInt(keys::buyItem(1), 0);
        openStore();
        store().Next();
        EXPECT_TRUE(shown("Garage/Store/Buy"));
        EXPECT_EQ(text("Garage/Store/Price"), "500");
        // Taken after Next so that the browse click is left out. This store has no confirmation
        // step: Buy itself checks the balance, spends the coins and records the truck.
        const int before = clicks();
        store().Buy();
        EXPECT_EQ(ownership::owned(prefs, 1), c.bought);
        EXPECT_EQ(prefs.getInt(keys::Cash), c.bought ? 0 : c.cash);
        EXPECT_EQ(shown("Garage/Store/NEC"), !c.bought);
        EXPECT_EQ(clicks() - before, c.bought ? 2 : 1);
        EXPECT_EQ(text("Garage/Store/Cash"), std::to_string(prefs.getInt(keys::Cash)));
        EXPECT_EQ(shown("Garage/Store/Buy"), !c.bought);
        EXPECT_EQ(shown("Garage/Store/Select"), c.bought);
    }
}

TEST_F(Garage, BrowsingOntoTheEquippedTruckLeavesItsMarkerAndPlayControlAlone) {
    prefs.setInt(keys::buyItem(1), 1);
    // Truck 2 is owned as well, so what sets it apart from truck 1 below is only that it is not
    // equipped.
    prefs.setInt(keys::buyItem(2), 1);
    prefs.setInt(keys::EquipedItem, 1);
    openStore();
    // The marker and the Play control are switched on by hand so that "left alone" differs from
    // "hidden": the equipped truck must keep them on, and the next truck must turn them off.
    at("Garage/Store/Selected").setActive(true);
    at("Garage/Store/Play").setActive(true);
    store().Next();  // onto the equipped truck 1
    EXPECT_TRUE(shown("Garage/Store/Selected"));
    EXPECT_TRUE(shown("Garage/Store/Play"));
    store().Next();  // onto truck 2, owned, not equipped
    EXPECT_FALSE(shown("Garage/Store/Selected"));
    EXPECT_FALSE(shown("Garage/Store/Play"));
    EXPECT_FALSE(shown("Garage/Store/Next"));
    store().Next();
    EXPECT_EQ(store().arrayIndex, 2);
}

TEST_F(Garage, SelectingAnOwnedTruckEquipsItAndReturnsToTheMenu) {
    openStore();
    store().Next();
    const int before = clicks();
    // On a truck that is not owned, Select plays its click and stops there: nothing is stored and
    // the garage stays open.
    store().Select();
    EXPECT_FALSE(prefs.hasKey(keys::EquipedItem)) << "truck 1 is not owned";
    EXPECT_TRUE(at("Garage").activeSelf());
    EXPECT_EQ(clicks() - before, 1);
    store().Previous();
    store().Select();
    EXPECT_EQ(prefs.getInt(keys::EquipedItem), 0);
    EXPECT_FALSE(at("Garage").activeSelf());
    EXPECT_TRUE(at("Main").activeSelf());
}

TEST_F(Garage, HoldingTheBackKeyLeavesTheStoreOnce) {
    openStore();
    // The key is never released, so it counts as held in each later frame. The store leaves on the
    // first one and sets isback.
    live.runtime.input().keyDown("Escape");
    live.frames(1);
    EXPECT_FALSE(at("Garage").activeSelf());
    EXPECT_TRUE(store().isback);
    EXPECT_FALSE(shown("Exit")) << "the menu's own back handler stays quiet while the store closes";
    // Half a second, within the second for which the menu ignores the back key after the store
    // closes. The key still held must not open the exit panel.
    live.frames(30);
    EXPECT_FALSE(shown("Exit"));
}

TEST_F(Garage, TheBarsApproachTheStatsAndALongFrameLandsOnThem) {
    openStore();
    // openStore has already run the store's first frame, so the first bar is on its way from 0 to
    // 1 but still below a tenth.
    live.frames(1);
    EXPECT_GT(fill("Garage/Store/Bar0"), 0.0f);
    EXPECT_LT(fill("Garage/Store/Bar0"), 0.1f);
    live.frames(600);
    // A bar shows its stat divided by 100: truck 0 has 100, 50 and 0, which gives 1, 0.5 and 0.
    // The approach slows as it nears the goal, hence ten seconds of frames and a tolerance.
    EXPECT_NEAR(fill("Garage/Store/Bar0"), 1.0f, 1e-3);
    EXPECT_NEAR(fill("Garage/Store/Bar1"), 0.5f, 1e-3);
    EXPECT_NEAR(fill("Garage/Store/Bar2"), 0.0f, 1e-3);
    store().Next();
    // One frame of a whole second. The first bar has to drop from 1 to 0.6 and the third to rise
    // from 0 to 0.8, and the step must end on these values and not run past them.
    live.runtime.frame(1.0);
    EXPECT_FLOAT_EQ(fill("Garage/Store/Bar0"), 0.6f);
    EXPECT_FLOAT_EQ(fill("Garage/Store/Bar2"), 0.8f);
}

TEST_F(Garage, TheCameraClosesInBehindTheShownTruckKeepingItsView) {
    openStore();
    SceneObject& cam = at("Cam");
    cam.setRotation(Quat::euler({0, 90, 0}));  // looking along +x: the goal is 15 m back along -x
    store().Next();
    // Truck 1 stands at x = 10. The goal is 15 m behind it along the camera's view and 1 m up,
    // which gives (-5, 1, 0). Turned another way, the camera would have a different goal.
    const Vec3 goal{10 - 15, 1, 0};
    live.frames(1);
    const float firstGap = distance(cam.position(), goal);
    // The scene's camera position is exactly 21 m from the goal (5, 4 and 20 along the axes); a
    // single frame must bring it closer than that.
    EXPECT_LT(firstGap, distance(Vec3{0, 5, -20}, goal));
    // 0.2 seconds in one frame is enough to cover the whole remaining way, and the camera must
    // stop at the goal without passing it.
    live.runtime.frame(0.2);
    EXPECT_NEAR(cam.position().x, goal.x, 1e-4);
    EXPECT_NEAR(cam.position().y, goal.y, 1e-4);
    EXPECT_NEAR(cam.position().z, goal.z, 1e-4);
    EXPECT_NEAR(cam.rotation().eulerAngles().y, 90, 1e-3);
}

TEST_F(Garage, AVideoRewardPays400ATenthOfASecondLaterAndOncePerRun) {
    prefs.setInt(keys::Cash, 30);
    openStore();
    store().RewardSuccessfull();
    // Five frames are about 0.083 seconds, before the payment is due; two more make about 0.117,
    // after it. 30 coins plus 400 give 430.
    live.frames(5);
    EXPECT_EQ(prefs.getInt(keys::Cash), 30);
    live.frames(2);
    EXPECT_EQ(prefs.getInt(keys::Cash), 430);
    EXPECT_EQ(text("Garage/Store/Cash"), "430");
    EXPECT_FALSE(shown("Garage/Store/Video"));
    EXPECT_TRUE(StoreManager::HasWatchedVideo);
    live.frames(30);
    EXPECT_EQ(prefs.getInt(keys::Cash), 430);

    // A new menu scene in the same run shows the store without the video.
    openStore();
    // The preferences hold no sign of the reward in this check; the static flag survives the scene
    // load and keeps the button hidden.
    EXPECT_FALSE(shown("Garage/Store/Video"));
}

TEST_F(Garage, NoVideoShowsTheConnectionMessageAndPaysNothing) {
    openStore();
    store().WatchVideo();  // no ad network in this scene
    EXPECT_TRUE(shown("Garage/Store/NoVideo"));
    // A video that could not be shown does not use up the reward, so the button stays for another
    // try.
    EXPECT_TRUE(shown("Garage/Store/Video"));
    EXPECT_FALSE(StoreManager::HasWatchedVideo);
    store().Ok_InternetConnection();
    EXPECT_FALSE(shown("Garage/Store/NoVideo"));
    EXPECT_EQ(prefs.getInt(keys::Cash), 0);
}

TEST_F(Garage, ModelsUnlockFromLevelFiveWithoutCoins) {
    struct Case {
        int32_t level;
        bool unlockable;
    } cases[] = {{4, false}, {5, true}, {15, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        prefs.setInt(keys::Level_Number, c.level);
        // A small balance that must still be 7 at the end of each case, so an unlock that took
        // coins would be noticed.
        prefs.setInt(keys::Cash, 7);
        prefs.setInt(keys::buyItem(1), 0);
        openModels();
        models().Next();
        EXPECT_TRUE(shown("Garage/Models/Hud/Buy"));
        models().Buy();
        // Buy hides the whole Hud while either message is open, and both Yes and OKButton must
        // bring it back, or the player would be left without controls.
        EXPECT_FALSE(shown("Garage/Models/Hud"));
        EXPECT_EQ(shown("Garage/Models/Confirm"), c.unlockable);
        EXPECT_EQ(shown("Garage/Models/NEC"), !c.unlockable);
        if (c.unlockable) {
            models().Yes();
            EXPECT_TRUE(ownership::owned(prefs, 1));
            EXPECT_FALSE(shown("Garage/Models/Hud/Buy"));
            EXPECT_TRUE(shown("Garage/Models/Hud/Select"));
            EXPECT_FALSE(shown("Garage/Models/Confirm"));
        } else {
            models().OKButton();
            EXPECT_FALSE(ownership::owned(prefs, 1));
            EXPECT_FALSE(shown("Garage/Models/NEC"));
        }
        EXPECT_TRUE(shown("Garage/Models/Hud"));
        EXPECT_EQ(prefs.getInt(keys::Cash), 7);
    }
    EXPECT_TRUE(test::loggedSince(logStart, "Next15"));
}

TEST_F(Garage, TheModelBrowseControlsTurnOffAtTheEndsAndSelectStaysOnScreen) {
    prefs.setInt(keys::buyItem(2), 1);
    prefs.setInt(keys::EquipedItem, 2);
    openModels();
    // This screen keeps its browse controls visible and makes them unresponsive at an end, whereas
    // the item store hides its own; hence the check on the button and not on the object.
    EXPECT_FALSE(interactable("Garage/Models/Hud/Prev"));
    EXPECT_TRUE(interactable("Garage/Models/Hud/Next"));
    models().Next();  // truck 1, not owned
    EXPECT_TRUE(shown("Garage/Models/Hud/Buy"));
    models().Select();
    EXPECT_EQ(prefs.getInt(keys::EquipedItem), 2) << "not owned: only the click";
    models().Next();  // onto the equipped model
    EXPECT_FALSE(shown("Garage/Models/Hud/Buy"));
    // The equipped model is offered Select like any other owned one; the item store treats its
    // equipped truck differently.
    EXPECT_TRUE(shown("Garage/Models/Hud/Select"));
    EXPECT_FALSE(interactable("Garage/Models/Hud/Next"));
    EXPECT_TRUE(interactable("Garage/Models/Hud/Prev"));
    models().Previous();
    models().Previous();
    // Two steps back from 2 reach model 0, which counts as owned although this test stores no key
    // for it. The equipped index changes from 2 to 0, and the screen stays open where the item
    // store's Select would return to the menu.
    models().Select();
    EXPECT_EQ(prefs.getInt(keys::EquipedItem), 0);
    EXPECT_TRUE(at("Garage/Models").activeSelf());
    EXPECT_TRUE(at("Garage").activeSelf());
}

}  // namespace
}  // namespace th
