/*
 * Keeps a depth map seen from the sun's side, which later passes can sample for shadows. init()
 * makes the texture and framebuffer once. Each frame fit() places the light's box, then begin()
 * and end() bracket the casters' drawing, which needs the matrix fit() left behind.
 */
#include "app/window/shadow_map.h"

#include <cmath>

namespace th {

bool ShadowMap::init(int size, std::string& error) {
    size_ = size;
    depth_ = makeGlTexture();
    glBindTexture(GL_TEXTURE_2D, depth_.get());
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, size, size, 0, GL_DEPTH_COMPONENT, GL_FLOAT, nullptr);
    setTextureSampling(GL_LINEAR, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    glBindTexture(GL_TEXTURE_2D, 0);
    framebuffer_ = makeGlFramebuffer();
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_.get());
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, depth_.get(), 0);
    // No colour is attached, so the colour buffers are switched off; OpenGL 3.3 would otherwise
    // call the framebuffer incomplete.
    glDrawBuffer(GL_NONE);
    glReadBuffer(GL_NONE);
    ready_ = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    if (!ready_) error = "the shadow map's framebuffer is incomplete";
    return ready_;
}

void ShadowMap::fit(const FrameView& view, float radius) {
    radius_ = radius;
    const Vec3 sun = view.sunDirection;
    const Vec3 forward = view.cameraRotation * Vec3{0, 0, 1};
    // For a radius of 40 the centre lies 30 ahead, so the sphere reaches from 10 behind the camera
    // to 70 in front.
    const Vec3 centre = view.cameraPosition + forward * (radius * 0.75f);
    // Looking along the sunlight, from far enough up its beam to see everything that casts.
    const Quat look = lookRotation(sun * -1.0f, std::fabs(sun.y) > 0.99f ? Vec3{0, 0, 1} : Vec3{0, 1, 0});
    const float depth = radius * 2 + 200;
    // Whole texels in the light's plane: the same world point falls on the same texel frame to frame.
    const float texel = 2 * radius / static_cast<float>(size_);
    Vec3 local = look.inverse() * centre;
    // With radius 64 and 2048 texels a texel is 0.0625 wide, so 10.03 becomes 160 texels, or 10.0.
    local.x = std::floor(local.x / texel) * texel;
    local.y = std::floor(local.y / texel) * texel;
    centre_ = look * local;
    const Mat4 v = viewMatrix(centre_ + sun * (depth * 0.5f), look);
    viewProjection_ = orthoMatrix(-radius, radius, -radius, radius, 0.5f, depth) * v;
}

void ShadowMap::begin() const {
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_.get());
    glViewport(0, 0, size_, size_);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    // glClear obeys the depth mask, which SkyDome::draw leaves off, so writing is switched on
    // before the clear.
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE);
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(2.0f, 4.0f);
    glClear(GL_DEPTH_BUFFER_BIT);
}

void ShadowMap::end(const FrameView& view) const {
    glDisable(GL_POLYGON_OFFSET_FILL);
    glBindFramebuffer(GL_FRAMEBUFFER, view.framebuffer);
    glViewport(0, 0, view.width, view.height);
}

}  // namespace th
