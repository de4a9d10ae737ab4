// A settings file's bytes. Any input is read or refused with one message, and a refused file changes
// nothing of what was read before.
#include <string>

#include "fuzz/fuzz_support.h"
#include "platform/scene_files/settings.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    th::fuzz::prepare();
    th::Settings settings;
    std::string error;
    if (!th::Settings::parse(th::fuzz::text(data, size), "settings.json", settings, error)) {
        if (error.empty()) __builtin_trap();
        if (settings.privacyPolicyUrl != th::Settings{}.privacyPolicyUrl) __builtin_trap();  // nothing half-applied
    }
    return 0;
}
