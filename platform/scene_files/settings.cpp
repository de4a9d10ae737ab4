/*
 * Reads settings JSON over the values the caller already holds, all or nothing. load fetches the
 * text under the size cap and hands it to parse, which fills a copy and gives it back only once
 * the whole file has passed. The readers before parse each take a JSON value and its place for
 * messages; a bad value surfaces as JsonError, which parse and load turn into false and a message.
 */
#include "platform/scene_files/settings.h"

#include <cstdio>

#include "platform/scene_files/json_check.h"

namespace th {

namespace {

// A settings file is a few hundred bytes; anything near this is not one.
const JsonLimits kSettingsLimits{64u << 10, 16};

std::string requireWebAddress(const Json& v, const JsonPlace& at) {
    std::string s = requireString(v, at, 2048);
    if (s.rfind("http://", 0) != 0 && s.rfind("https://", 0) != 0)
        at.fail("expected an http:// or https:// address, found " + describeJson(v));
    return s;
}

// An absent key keeps what out held. Fields set before a bad one stay set, which does no harm
// because parse passes in its own copy.
void readAdSimulation(const Json& j, const JsonPlace& at, AdSimulationSettings& out) {
    requireObject(j, at);
    requireKnownKeys(j, at, {"online", "fill", "loadLatency"});
    if (j.contains("online")) out.online = requireBool(j["online"], at.key("online"));
    if (j.contains("fill")) out.fill = requireBool(j["fill"], at.key("fill"));
    if (j.contains("loadLatency")) out.loadLatency = requireNumber(j["loadLatency"], at.key("loadLatency"), 0, 60);
}

std::string shortNumber(float v) {
    char text[32];
    // %g drops trailing zeros: 5 prints as "5", where std::to_string would give "5.000000".
    std::snprintf(text, sizeof text, "%g", static_cast<double>(v));
    return text;
}

// A key list: one to eight key names.
std::vector<std::string> readKeys(const Json& v, const JsonPlace& at) {
    const Json& list = requireArray(v, at);
    // An empty list is refused, so a file cannot leave an action without keys; nine names end the
    // message with "found 9".
    if (list.empty() || list.size() > 8)
        at.fail("expected one to eight key names, found " + (list.empty() ? std::string("none") : std::to_string(list.size())));
    std::vector<std::string> keys;
    for (size_t i = 0; i < list.size(); ++i) {
        std::string k = requireString(list[i], at.index(i), 32);
        if (k.empty()) at.index(i).fail("expected a key name, found an empty string");
        keys.push_back(std::move(k));
    }
    return keys;
}

void readKeyBindings(const Json& j, const JsonPlace& at, KeyBindings& out) {
    requireObject(j, at);
    requireKnownKeys(j, at, {"accelerate", "reverse", "steerLeft", "steerRight", "handbrake", "reset"});
    // A new action needs a row here and a name in the known keys above: without the name the file
    // is refused, without the row the key is accepted and ignored. A given list replaces the old
    // one whole.
    const std::pair<const char*, std::vector<std::string>*> actions[] = {
        {"accelerate", &out.accelerate}, {"reverse", &out.reverse},     {"steerLeft", &out.steerLeft},
        {"steerRight", &out.steerRight}, {"handbrake", &out.handbrake}, {"reset", &out.reset}};
    for (const auto& [name, keys] : actions)
        if (j.contains(name)) *keys = readKeys(j[name], at.key(name));
}

void readDriving(const Json& j, const JsonPlace& at, DrivingSettings& out) {
    requireObject(j, at);
    requireKnownKeys(j, at,
                     {"keys", "digitalSteerRate", "digitalReturnRate", "wheelLockDegrees",
                      "wheelReturnDegreesPerSecond", "tiltDeadZoneDegrees", "tiltFullLockDegrees"});
    if (j.contains("keys")) readKeyBindings(j["keys"], at.key("keys"), out.keys);
    // The range is checked on the double, before it narrows to float.
    auto number = [&](const char* name, float& field, double min, double max) {
        if (j.contains(name)) field = static_cast<float>(requireNumber(j[name], at.key(name), min, max));
    };
    number("digitalSteerRate", out.digitalSteerRate, 0.1, 100);
    number("digitalReturnRate", out.digitalReturnRate, 0.1, 100);
    number("wheelLockDegrees", out.wheelLockDegrees, 10, 1080);
    number("wheelReturnDegreesPerSecond", out.wheelReturnDegreesPerSecond, 1, 100000);
    number("tiltDeadZoneDegrees", out.tiltDeadZoneDegrees, 0, 45);
    number("tiltFullLockDegrees", out.tiltFullLockDegrees, 1, 90);
    // The two ranges overlap, so each value can pass alone and the pair still be wrong: dead zone
    // 20 with full lock 10. Testing the merged fields also covers a file that gives just one of
    // them, which is then held against the value already in out.
    if (out.tiltFullLockDegrees <= out.tiltDeadZoneDegrees)
        at.fail("expected tiltFullLockDegrees above tiltDeadZoneDegrees, found " + shortNumber(out.tiltFullLockDegrees) +
                " and " + shortNumber(out.tiltDeadZoneDegrees));
}

}  // namespace

bool Settings::parse(const std::string& text, const std::string& fileLabel, Settings& out, std::string& error) {
    try {
        Json j = parseJsonChecked(text, fileLabel, kSettingsLimits);
        JsonPlace at{fileLabel, ""};
        requireObject(j, at);
        requireKnownKeys(j, at,
                         {"packageName", "storePagePrefix", "privacyPolicyUrl", "bannerId", "rewardedId",
                          "interstitialIds", "adSimulation", "screenWidth", "screenHeight", "driving"});
        // Starting from out keeps the values of absent keys, and a failure further down leaves the
        // caller's settings untouched.
        Settings s = out;
        if (j.contains("packageName")) s.packageName = requireString(j["packageName"], at.key("packageName"), 256);
        if (j.contains("storePagePrefix"))
            s.storePagePrefix = requireWebAddress(j["storePagePrefix"], at.key("storePagePrefix"));
        if (j.contains("privacyPolicyUrl"))
            s.privacyPolicyUrl = requireWebAddress(j["privacyPolicyUrl"], at.key("privacyPolicyUrl"));
        if (j.contains("bannerId")) s.bannerId = requireString(j["bannerId"], at.key("bannerId"), 256);
        if (j.contains("rewardedId")) s.rewardedId = requireString(j["rewardedId"], at.key("rewardedId"), 256);
        if (j.contains("interstitialIds")) {
            JsonPlace ids = at.key("interstitialIds");
            const Json& list = requireArray(j["interstitialIds"], ids);
            // The file's list replaces the old one instead of adding to it; an empty array leaves
            // no ids.
            s.interstitialIds.clear();
            for (size_t i = 0; i < list.size(); ++i) s.interstitialIds.push_back(requireString(list[i], ids.index(i), 256));
        }
        if (j.contains("adSimulation")) readAdSimulation(j["adSimulation"], at.key("adSimulation"), s.adSimulation);
        // The cast drops any fraction, so 1920.7 becomes 1920.
        if (j.contains("screenWidth"))
            s.screenWidth = static_cast<int>(requireNumber(j["screenWidth"], at.key("screenWidth"), 160, 16384));
        if (j.contains("screenHeight"))
            s.screenHeight = static_cast<int>(requireNumber(j["screenHeight"], at.key("screenHeight"), 120, 16384));
        if (j.contains("driving")) readDriving(j["driving"], at.key("driving"), s.driving);
        out = std::move(s);
        return true;
    } catch (const JsonError& e) {
        error = e.message;
        return false;
    }
}

bool Settings::load(const std::string& path, Settings& out, std::string& error) {
    std::string text;
    try {
        // Failure comes two ways here, a false return or a JsonError, and both leave out as it
        // was.
        if (!readTextFile(path, text, kSettingsLimits.maxBytes)) {
            error = path + ": cannot be read";
            return false;
        }
    } catch (const JsonError& e) {
        error = e.message;
        return false;
    }
    return parse(text, path, out, error);
}

}  // namespace th
