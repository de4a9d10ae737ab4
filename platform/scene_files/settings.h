#pragma once
// Settings of the game that are not scene content: outbound links, ad units, the ad network
// simulation, the driving keys and the feel of the steering. Read from content/settings.json (or --settings FILE); every key is optional and
// falls back to the default below.
#include <string>
#include <vector>

#include "platform/input/driving_settings.h"

namespace th {

struct AdSimulationSettings {
    bool online = true;
    bool fill = true;
    double loadLatency = 0.5;  // seconds of real time before a load reports its result
};

struct Settings {
    std::string packageName = "com.trailhaul.offroad";
    std::string storePagePrefix = "https://play.google.com/store/apps/details?id=";
    std::string privacyPolicyUrl = "https://trailhaul.example.com/privacy";
    std::string bannerId = "trailhaul-local-test-banner";
    std::string rewardedId = "trailhaul-local-test-rewarded";
    std::vector<std::string> interstitialIds = {"trailhaul-local-test-interstitial"};
    AdSimulationSettings adSimulation;
    int screenWidth = 1920;
    int screenHeight = 1080;
    DrivingSettings driving;

    // Reads a settings file over the defaults; false with a message naming the file, the JSON path and
    // what was expected.
    static bool load(const std::string& path, Settings& out, std::string& error);
    static bool parse(const std::string& text, const std::string& fileLabel, Settings& out, std::string& error);
};

}  // namespace th
