/*
 * Collects, in one walk over the runtime's objects, the enabled components that drawing needs, and
 * keeps plain pointers to them. Objects inactive in the hierarchy add nothing. The pointers own
 * nothing and hold only while those components live, so gather has to run again once objects have
 * come or gone.
 */
#include "app/window/frame_scene.h"

#include "platform/core/runtime.h"
#include "platform/core/scene_object.h"
#include "platform/terrain/terrain.h"
#include "platform/vehicle/screen_drop_effect.h"
#include "platform/vehicle/vehicle_camera.h"
#include "platform/visual/camera.h"
#include "platform/visual/light.h"
#include "platform/visual/mesh_renderer.h"
#include "platform/visual/particle_emitter.h"
#include "platform/visual/sprite_renderer.h"

namespace th {

void FrameScene::gather(const Runtime& runtime) {
    solids.clear();
    lights.clear();
    sprites.clear();
    terrains.clear();
    emitters.clear();
    drops.clear();
    camera = nullptr;
    rig = nullptr;
    runtime.forEachObject([this](SceneObject& o) {
        if (!o.activeInHierarchy()) return;
        if (auto* m = o.getComponent<MeshRenderer>(); m && m->enabled()) solids.push_back(m);
        if (auto* l = o.getComponent<Light>(); l && l->enabled()) lights.push_back(l);
        if (auto* s = o.getComponent<SpriteRenderer>(); s && s->enabled()) sprites.push_back(s);
        if (auto* t = o.getComponent<Terrain>(); t && t->enabled() && t->built()) terrains.push_back(t);
        if (auto* e = o.getComponent<ParticleEmitter>(); e && e->enabled()) emitters.push_back(e);
        if (auto* d = o.getComponent<ScreenDropEffect>(); d && d->enabled()) drops.push_back(d);
        // After the first enabled camera the walk only fills the lists. A rig met before that
        // camera stays recorded, so both pointers can be set and a reader must try the camera
        // first.
        if (camera) return;
        if (auto* c = o.getComponent<Camera>(); c && c->enabled())
            camera = c;
        else if (!rig && o.getComponent<VehicleCamera>())
            rig = &o;
    });
}

}  // namespace th
