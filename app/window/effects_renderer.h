#pragma once
// Particles as camera-facing sprites (dust, dirt spray, rain, snow, fireflies, fireworks) and the
// effects on the camera's lens (mud and rain drops, frost).
#include <string>

#include "app/window/frame_view.h"
#include "app/window/lens_pass.h"
#include "app/window/particle_pass.h"

namespace th {


class EffectsRenderer {
public:
    bool init(const std::string& contentDir, const RenderQuality& quality, std::string& error);
    void drawParticles(const FrameView& view);
    void drawLens(const FrameView& view);

private:
    ParticlePass particles_;
    LensPass lens_;
};

}  // namespace th
