#pragma once
// The script's lines on the simulated ad network, entries of the command table (app/script_commands.h).
// When the driver is given a network:
//   ads online | ads offline | ads fill on | ads fill off    conditions for every load from now on
//   ads reward       each rewarded ad showing earns its reward, then closes
//   ads close        every ad showing closes without a reward
//   ads failshow     the next rewarded show fails to show
//   ads latereward   the rewarded ad closed most recently reports its reward now, after its close (a
//                    network that reports late; not in the game's design table, added for the ads' tests)
//   expect ads.FIELD OP VALUE, print ads.FIELD   with FIELD one of
//     banner (visible, hidden), lastRequest (npa, personalised, none), mediationConsent (none, true, false)
//     compared by == and != as bare words; online, fill (true, false) by == and !=; and the whole numbers
//     interstitials, rewardeds (ads shown), loads, initializations, showing (ads on screen now)
// After ads reward, ads close and ads latereward the driver delivers the network's events at once, so
// the game's handlers have run before the next line and the next frame.
#include <string>

#include "app/script_line.h"

namespace th {

class ScriptDriver;

bool parseAds(const Tokens& tokens, ScriptCommand& out, std::string& error);
bool runAds(ScriptDriver& driver, const ScriptCommand& command);
bool parseExpectAds(const Tokens& tokens, ScriptCommand& out, std::string& error);
bool runExpectAds(ScriptDriver& driver, const ScriptCommand& command);
bool parsePrintAds(const Tokens& tokens, ScriptCommand& out, std::string& error);
bool runPrintAds(ScriptDriver& driver, const ScriptCommand& command);

}  // namespace th
