#pragma once
// Every MeshRenderer solid of the frame, drawn instanced: one draw per unit shape for the opaque
// solids, one for the see-through ones (water, glass) and one for the shadow casters. Each frame
// the solids are culled against the camera (and the shadow's reach), packed into one cached
// instance buffer per shape and drawn from there.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "app/window/frame_view.h"
#include "app/window/gl_program.h"

namespace th {

class MeshRenderer;
enum class MeshShapeKind : int32_t;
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
    // Each shape at two levels of detail: round solids far from the camera, a few pixels across, are
    // drawn with fewer segments (the box and the plane have one level).
    static constexpr int kLevels = 2;
    static constexpr int kFloatsPerInstance = 24;
    // Packed per shape as [casters out of view][casters in view][other opaque in view][see-through in
    // view]: the shadow pass draws the first two runs, the opaque pass the middle two.
    struct Batch {
        GlVertexArray vao;
        GlBuffer vertices, indices, instances;
        GLsizei indexCount = 0;
        float boundRadius = 0.5f;
        bool plane = false;
        size_t capacity = 0;  // instances the buffer holds
        std::vector<float> casters, seenCasters, opaque, seeThrough, packed;
    };
    void build(Batch& batch, MeshShapeKind kind, int segments);
    void upload(Batch& batch);
    void pointInstances(Batch& batch, size_t firstInstance) const;
    void drawRange(Batch& batch, size_t first, size_t count) const;
    void drawLit(const FrameView& view, const WorldLighting& lighting, GLuint detailTexture, bool seeThrough);

    std::array<Batch, kShapes * kLevels> batches_;
    float farFactor_ = 0;  // beyond this many bounding radii from the camera a round solid is drawn coarse
    GlProgram lit_, shadow_;
    size_t drawn_ = 0;
};

}  // namespace th
