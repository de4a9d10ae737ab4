#pragma once
// The sun's shadow: one depth map from the sun's side, fitted around the part of the world just in front
// of the camera and moved in whole texels so the shadows' edges stand still while the camera glides.
#include <string>

#include "app/window/frame_view.h"
#include "app/window/gl_program.h"

namespace th {

class ShadowMap {
public:
    // A map of size × size texels; false (and no shadows) when the driver refuses the framebuffer.
    bool init(int size, std::string& error);
    bool ready() const { return ready_; }
    // Where the map covers this frame: a sphere ahead of the camera of `radius` metres.
    void fit(const FrameView& view, float radius);
    Vec3 centre() const { return centre_; }
    float radius() const { return radius_; }
    const Mat4& viewProjection() const { return viewProjection_; }
    // Binds the map as the target (clearing it) and sets the state for drawing depth; end() gives the
    // window back.
    void begin() const;
    void end(const FrameView& view) const;
    GLuint texture() const { return depth_.get(); }

private:
    GlFramebuffer framebuffer_;
    GlTexture depth_;
    int size_ = 0;
    bool ready_ = false;
    Vec3 centre_;
    float radius_ = 0;
    Mat4 viewProjection_;
};

}  // namespace th
