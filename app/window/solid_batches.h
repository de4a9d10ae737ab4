#pragma once
// Every MeshRenderer solid of the frame, drawn instanced: one draw per unit shape for the opaque
// solids, one for the see-through ones (water, glass) and one for the shadow casters. Each frame
// the solids are culled against the camera (and the shadow's reach), packed into one cached
// instance buffer per shape and drawn from there.
#include <array>
#include <string>
#include <vector>

#include "app/window/frame_view.h"
#include "app/window/gl_program.h"

namespace th {

class MeshRenderer;
class WorldLighting;

class SolidBatches {
public:
    bool init(const RenderQuality& quality, std::string& error);
    // Culls and packs the frame's solids; `shadowCentre`/`shadowRadius` bound the casters kept for the
    // shadow pass (radius 0: none).
    void collect(const std::vector<const MeshRenderer*>& solids, const FrameView& view, Vec3 shadowCentre,
                 float shadowRadius);
    void drawShadowCasters(const Mat4& lightViewProjection);
    void drawOpaque(const FrameView& view, const WorldLighting& lighting, GLuint detailTexture);
    void drawSeeThrough(const FrameView& view, const WorldLighting& lighting, GLuint detailTexture);
    size_t drawnCount() const { return drawn_; }

private:
    static constexpr int kShapes = 5;
    static constexpr int kFloatsPerInstance = 24;
    // Packed per shape as [casters out of view][opaque in view][see-through in view].
    struct Batch {
        GlVertexArray vao;
        GlBuffer vertices, indices, instances;
        GLsizei indexCount = 0;
        float boundRadius = 0.5f;
        size_t capacity = 0;  // instances the buffer holds
        std::vector<float> casters, opaque, seeThrough, packed;
    };
    void upload(Batch& batch);
    void pointInstances(Batch& batch, size_t firstInstance) const;
    void drawRange(Batch& batch, size_t first, size_t count) const;
    void drawLit(const FrameView& view, const WorldLighting& lighting, GLuint detailTexture, bool seeThrough);

    std::array<Batch, kShapes> batches_;
    GlProgram lit_, shadow_;
    size_t drawn_ = 0;
};

}  // namespace th
