#include "platform/scene_files/settings.h"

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

void readAdSimulation(const Json& j, const JsonPlace& at, AdSimulationSettings& out) {
    requireObject(j, at);
    requireKnownKeys(j, at, {"online", "fill", "loadLatency"});
    if (j.contains("online")) out.online = requireBool(j["online"], at.key("online"));
    if (j.contains("fill")) out.fill = requireBool(j["fill"], at.key("fill"));
    if (j.contains("loadLatency")) out.loadLatency = requireNumber(j["loadLatency"], at.key("loadLatency"), 0, 60);
}

}  // namespace

bool Settings::parse(const std::string& text, const std::string& fileLabel, Settings& out, std::string& error) {
    try {
        Json j = parseJsonChecked(text, fileLabel, kSettingsLimits);
        JsonPlace at{fileLabel, ""};
        requireObject(j, at);
        requireKnownKeys(j, at,
                         {"packageName", "storePagePrefix", "privacyPolicyUrl", "bannerId", "rewardedId",
                          "interstitialIds", "adSimulation", "screenWidth", "screenHeight"});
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
            s.interstitialIds.clear();
            for (size_t i = 0; i < list.size(); ++i) s.interstitialIds.push_back(requireString(list[i], ids.index(i), 256));
        }
        if (j.contains("adSimulation")) readAdSimulation(j["adSimulation"], at.key("adSimulation"), s.adSimulation);
        if (j.contains("screenWidth"))
            s.screenWidth = static_cast<int>(requireNumber(j["screenWidth"], at.key("screenWidth"), 160, 16384));
        if (j.contains("screenHeight"))
            s.screenHeight = static_cast<int>(requireNumber(j["screenHeight"], at.key("screenHeight"), 120, 16384));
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
