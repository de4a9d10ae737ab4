#pragma once
// What one frame draws, gathered in a single walk of the running scene and the survivors, so the
// passes share one look at the objects instead of each walking thousands of them again.
#include <vector>

namespace th {

class Camera;
class Light;
class MeshRenderer;
class ParticleEmitter;
class Runtime;
class SceneObject;
class ScreenDropEffect;
class SpriteRenderer;
class Terrain;

struct FrameScene {
    // Components enabled on objects active in the hierarchy, in hierarchy order.
    std::vector<const MeshRenderer*> solids;
    std::vector<const Light*> lights;
    std::vector<const SpriteRenderer*> sprites;
    std::vector<const Terrain*> terrains;  // built ones only
    std::vector<const ParticleEmitter*> emitters;
    std::vector<const ScreenDropEffect*> drops;
    // The first enabled Camera; without one, the first vehicle camera rig's object looks instead.
    const Camera* camera = nullptr;
    const SceneObject* rig = nullptr;

    void gather(const Runtime& runtime);
};

}  // namespace th
