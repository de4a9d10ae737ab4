#pragma once
// The light of one frame of the world: the sun, the sky's ambient, the fog and the nearest point lights,
// worked out once in the world pass's prepare and handed to every lit shader.
#include <array>
#include <vector>

#include "app/window/frame_view.h"
#include "app/window/gl_program.h"
#include "app/window/world_shaders.h"

namespace th {

class Light;
class SkyMaterial;

struct PointLight {
    Vec3 position;
    float range = 10;
    Color color;  // colour × intensity
    float distanceSq = 0;
};

class WorldLighting {
public:
    // Reads the sun (the first directional light), the sky and the point lights into the view (sun,
    // ambient, fog, sky) and keeps the `maxLights` point lights nearest the camera.
    void gather(const std::vector<const Light*>& lights, const SkyMaterial* sky, FrameView& view, int maxLights);
    // Sets the lighting block's uniforms (world_shaders.cpp) on a program in use.
    void apply(const GlProgram& program, const FrameView& view) const;

    Color groundAmbient() const { return groundAmbient_; }
    Color zenith() const { return zenith_; }
    Color horizon() const { return horizon_; }
    float exposure() const { return exposure_; }
    float cloudCover() const { return cloudCover_; }
    Vec3 skySunDirection() const { return skySun_; }  // turned with the sky's "_Rotation"
    float skyRotation() const { return skyRotation_; }

private:
    void fromSky(const SkyMaterial* sky, const Light* sun, FrameView& view);
    void keepNearest(const std::vector<const Light*>& lights, const FrameView& view, int maxLights);

    std::vector<PointLight> lights_;
    int count_ = 0;
    std::array<float, kMaxPointLights * 4> positions_{};
    std::array<float, kMaxPointLights * 4> colors_{};
    Color groundAmbient_{0.2f, 0.18f, 0.15f, 1};
    Vec3 skySun_{0.4f, 0.8f, 0.3f};
    float skyRotation_ = 0;
    Color zenith_, horizon_;
    float exposure_ = 1, cloudCover_ = 0.4f;
    float lampScale_ = 1;  // point lights tell less in daylight
};

}  // namespace th
