// A scene file's bytes, built as a scene with the shipped prefabs at hand. Any input must end in a
// scene or in one message, without a crash, a leak or a hang.
#include <memory>
#include <string>

#include "fuzz/fuzz_support.h"
#include "platform/scene_files/scene_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    th::fuzz::prepare();
    static const th::SceneFileLoader loader(TRAILHAUL_SOURCE_CONTENT);
    std::string error;
    // A label without a file name: the scene's own "scene" name is taken as it is, so the shipped
    // scenes seed the run past the name check.
    auto scene = loader.loadText(th::fuzz::text(data, size), "content/scenes/", error);
    if (!scene && error.empty()) __builtin_trap();  // a refusal always says why
    return 0;
}
