#pragma once
// Flashes two sets of lights in a twelve-step pattern, `time` steps a second: red twice, blue twice,
// then four steps dark. Switched off (`activeLight` false) every light goes out and the pattern waits
// where it stopped.
#include <cstdint>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/ref.h"

namespace th {

class Light;

class PoliceLights : public Component {
public:
    static void registerType();

    bool activeLight = true;
    float time = 20;
    std::vector<Ref<Light>> RedLights;
    std::vector<Ref<Light>> BlueLights;

    void onFrame() override;

private:
    static void setAll(const std::vector<Ref<Light>>& lights, bool on);
    float timer = 0;
    int32_t lightNum = 0;
};

}  // namespace th
