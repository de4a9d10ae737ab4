#include "app/window/terrain_renderer.h"

#include <algorithm>

#include "app/window/world_lighting.h"
#include "app/window/world_shaders.h"
#include "platform/terrain/terrain.h"

namespace th {


bool TerrainRenderer::init(std::string& error) {
    return program_.build("terrain", kTerrainVertexShader, kTerrainFragmentShader, error);
}

void TerrainRenderer::update(const std::vector<const Terrain*>& terrains) {
    // Meshes are matched to terrains by object and build; unmatched ones are rebuilt in place.
    std::vector<std::unique_ptr<TerrainMesh>> next;
    for (const Terrain* t : terrains) {
        auto it = std::find_if(meshes_.begin(), meshes_.end(), [&](const auto& m) { return m && m->matches(*t); });
        if (it != meshes_.end()) {
            next.push_back(std::move(*it));
            continue;
        }
        std::unique_ptr<TerrainMesh> mesh;
        for (auto& m : meshes_)
            if (m) {
                mesh = std::move(m);
                break;
            }
        if (!mesh) mesh = std::make_unique<TerrainMesh>();
        mesh->build(*t);
        next.push_back(std::move(mesh));
    }
    meshes_ = std::move(next);
}

void TerrainRenderer::draw(const FrameView& view, const WorldLighting& lighting, GLuint groundTexture) {
    if (meshes_.empty()) return;
    program_.use();
    program_.set("uViewProj", view.viewProjection);
    lighting.apply(program_, view);
    program_.set("uGround", 0);
    program_.set("uGroundTextured", groundTexture ? 1.0f : 0.0f);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, groundTexture);
    // The skirts and the apron have one face each; the ground is seen from above anyway.
    glDisable(GL_CULL_FACE);
    for (auto& m : meshes_) m->draw(view);
}

}  // namespace th
