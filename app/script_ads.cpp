/*
 * Script lines that steer the simulated ad network and look at its state are handled in two steps.
 * Parsing checks the words against two tables, one of actions and one of readable fields, and
 * leaves the accepted name, operator and value in the command. Running looks the name up again and
 * applies it to the network held by the driver, without repeating the checks. A command must
 * therefore have passed its parse function, and the driver must hold an ad network, before its run
 * function is called.
 */
#include "app/script_ads.h"

#include <algorithm>
#include <optional>
#include <ostream>
#include <vector>

#include "app/script_driver.h"
#include "app/text.h"
#include "platform/ad_sdk/simulated_ad_network.h"

namespace th {

namespace {

using Command = ScriptCommand;

struct AdsAction {
    const char* words;
    void (*apply)(SimulatedAdNetwork&);
    bool deliver;  // the player's doing on a showing ad: its events reach the game at once
};

// The words are matched whole, so an action of two words is one entry with a single space. The
// lambdas capture nothing, which lets them be stored as plain function pointers.
const AdsAction kAdsActions[] = {
    {"online", [](SimulatedAdNetwork& a) { a.setOnline(true); }, false},
    {"offline", [](SimulatedAdNetwork& a) { a.setOnline(false); }, false},
    {"fill on", [](SimulatedAdNetwork& a) { a.setFill(true); }, false},
    {"fill off", [](SimulatedAdNetwork& a) { a.setFill(false); }, false},
    {"failshow", [](SimulatedAdNetwork& a) { a.failNextShow(); }, false},
    {"reward", [](SimulatedAdNetwork& a) { a.rewardShowing(); }, true},
    {"close", [](SimulatedAdNetwork& a) { a.closeShowing(); }, true},
    {"latereward", [](SimulatedAdNetwork& a) { a.rewardAfterClose(); }, true},
};

const AdsAction* findAdsAction(std::string_view words) {
    for (const AdsAction& a : kAdsActions)
        if (words == a.words) return &a;
    return nullptr;
}

// The kind decides what an expect line may say: a Count takes a whole number, a Flag takes true or
// false, and a Word takes one of its listed values. Flag and Word compare only by == and !=.
enum class AdsFieldKind { Count, Flag, Word };

struct AdsField {
    const char* name;
    AdsFieldKind kind;
    std::vector<std::string> words;  // a Word field's values
};

// The table is built on first use and never changed, so pointers into it stay valid. A field added
// here also needs its own branch in adsValue, or it would be answered as lastRequest.
const std::vector<AdsField>& adsFields() {
    static const std::vector<AdsField> fields = {
        {"banner", AdsFieldKind::Word, {"visible", "hidden"}},
        {"interstitials", AdsFieldKind::Count, {}},
        {"rewardeds", AdsFieldKind::Count, {}},
        {"loads", AdsFieldKind::Count, {}},
        {"lastRequest", AdsFieldKind::Word, {"npa", "personalised", "none"}},
        {"initializations", AdsFieldKind::Count, {}},
        {"showing", AdsFieldKind::Count, {}},
        {"mediationConsent", AdsFieldKind::Word, {"none", "true", "false"}},
        {"online", AdsFieldKind::Flag, {}},
        {"fill", AdsFieldKind::Flag, {}},
    };
    return fields;
}

const AdsField* findAdsField(std::string_view name) {
    for (const AdsField& f : adsFields())
        if (name == f.name) return &f;
    return nullptr;
}

// `ads.FIELD` as written after expect or print.
bool adsFieldOf(const std::string& token, Command& c, const AdsField*& field, std::string& error) {
    if (!token.starts_with("ads.")) {
        error = "expected ads.FIELD";
        return false;
    }
    // Drops the four characters of "ads.", so "ads.loads" leaves "loads", the name the run
    // functions later pass to adsValue.
    c.name = token.substr(4);
    field = findAdsField(c.name);
    if (field) return true;
    std::vector<std::string> names;
    for (const AdsField& f : adsFields()) names.push_back(f.name);
    error = "the ad network has no field \"" + c.name + "\" (it has " + joinWords(names, "and") + ")";
    return false;
}

// Reads the network afresh on each call. The kind of value made here must agree with the field's
// kind in the table, since runExpectAds picks its comparison by it.
Value adsValue(const SimulatedAdNetwork& ads, const std::string& field) {
    if (field == "banner") return Value::ofWord(ads.bannerVisible() ? "visible" : "hidden");
    if (field == "interstitials") return Value::ofInt(ads.interstitialsShown());
    if (field == "rewardeds") return Value::ofInt(ads.rewardedsShown());
    if (field == "loads") return Value::ofInt(ads.loads());
    if (field == "initializations") return Value::ofInt(ads.initializations());
    if (field == "showing") return Value::ofInt(ads.showing());
    if (field == "online") return Value::ofBool(ads.online());
    if (field == "fill") return Value::ofBool(ads.fill());
    if (field == "mediationConsent") {
        // Three states: consent never set gives "none", which is distinct from consent set to
        // false.
        std::optional<bool> consent = ads.mediationConsent();
        return Value::ofWord(!consent ? "none" : *consent ? "true" : "false");
    }
    // lastRequest: a request that asks for non-personalised ads carries the extra npa = 1.
    if (ads.requests().empty()) return Value::ofWord("none");
    // Only the latest request counts, and the check above ensures there is one.
    const auto& extras = ads.requests().back().request.extras;
    auto npa = extras.find("npa");
    return Value::ofWord(npa != extras.end() && npa->second == "1" ? "npa" : "personalised");
}

}  // namespace

bool parseAds(const Tokens& t, Command& c, std::string& error) {
    // The tokens after "ads" are joined with one space to match the table: "ads fill on" becomes
    // "fill on".
    std::string words = t.size() == 2 ? t[1] : t.size() == 3 ? t[1] + " " + t[2] : "";
    if (!findAdsAction(words)) {
        std::vector<std::string> forms;
        for (const AdsAction& a : kAdsActions) forms.push_back(std::string("ads ") + a.words);
        error = "expected " + joinWords(forms, "or");
        return false;
    }
    c.name = words;
    return true;
}

bool parseExpectAds(const Tokens& t, Command& c, std::string& error) {
    if (t.size() != 4) return usage("expect ads.FIELD OP VALUE", error);
    const AdsField* field = nullptr;
    if (!adsFieldOf(t[1], c, field, error)) return false;
    if (field->kind == AdsFieldKind::Count) {
        // For "expect ads.loads >= 2", the operator goes to c.op and the number to c.value; a
        // number that is not of the Int kind is refused below.
        if (!compareOp(t[2], c.op, error, false) || !numberLiteral(t[3], c.value, error)) return false;
        if (c.value.value.kind == Value::Kind::Int) return true;
        error = "ads." + c.name + " is a whole number, not " + t[3];
        return false;
    }
    if (!compareOp(t[2], c.op, error, false)) return false;
    if (c.op != CompareOp::Equal && c.op != CompareOp::NotEqual) {
        error = "ads." + c.name + " compares only by == and !=";
        return false;
    }
    if (field->kind == AdsFieldKind::Flag) {
        if (t[3] != "true" && t[3] != "false") {
            error = "ads." + c.name + " is true or false, not " + t[3];
            return false;
        }
        c.value.value = Value::ofBool(t[3] == "true");
        return true;
    }
    // An unknown word is refused while parsing; otherwise a misspelt value after != would hold
    // whatever the network's state.
    if (std::find(field->words.begin(), field->words.end(), t[3]) == field->words.end()) {
        error = "ads." + c.name + " is " + joinWords(field->words, "or") + ", not " + t[3];
        return false;
    }
    c.value.value = Value::ofWord(t[3]);
    return true;
}

bool parsePrintAds(const Tokens& t, Command& c, std::string& error) {
    if (t.size() != 2) return usage("print ads.FIELD", error);
    const AdsField* field = nullptr;
    return adsFieldOf(t[1], c, field, error);
}

bool runAds(ScriptDriver& driver, const Command& c) {
    // The lookup cannot fail here, because parseAds stores only words it found in the table.
    const AdsAction& action = *findAdsAction(c.name);
    action.apply(*driver.ads());
    // The events of what the player did reach the game's handlers, on this thread, before the next
    // line and the next frame: every run sees them at the same point.
    if (action.deliver) driver.ads()->deliverEvents();
    return true;
}

bool runExpectAds(ScriptDriver& driver, const Command& c) {
    Value found = adsValue(*driver.ads(), c.name);
    if (found.kind != Value::Kind::Word) return checkFound(driver, c, found);
    // Holds when the texts being equal agrees with the operator being ==. With "hidden" found and
    // "!= visible" expected, both sides are false, so the check passes.
    const bool result = (found.text == c.value.value.text) == (c.op == CompareOp::Equal);
    // The outcome goes to the driver; the true returned next does not mean that the expectation
    // held.
    driver.check(c, result, expectedText(c.op, formatValue(c.value.value)), formatValue(found));
    return true;
}

bool runPrintAds(ScriptDriver& driver, const Command& c) {
    driver.out() << "ads." << c.name << " = " << formatValue(adsValue(*driver.ads(), c.name)) << "\n";
    return true;
}

}  // namespace th
