#pragma once
// Draws the frame's terrains: keeps one GPU mesh per terrain in view, made again whenever its terrain
// is built again, and shades the ground by its surface kinds.
#include <memory>
#include <string>
#include <vector>

#include "app/window/frame_view.h"
#include "app/window/gl_program.h"
#include "app/window/terrain_mesh.h"

namespace th {

class Terrain;
class WorldLighting;

class TerrainRenderer {
public:
    bool init(std::string& error);
    // Brings the meshes up to date with the terrains of this frame; meshes of terrains gone are freed.
    void update(const std::vector<const Terrain*>& terrains);
    void draw(const FrameView& view, const WorldLighting& lighting, GLuint groundTexture);

private:
    GlProgram program_;
    std::vector<std::unique_ptr<TerrainMesh>> meshes_;  // in the order of the frame's terrains
};

}  // namespace th
