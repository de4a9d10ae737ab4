/*
 * Draws the world into a smaller offscreen framebuffer and then stretches its colour and depth
 * over the window. A frame calls begin, draws the world if it returned true, and then calls
 * finish; after a false the world goes straight to the window and finish must not be called. Both
 * need a current GL context. A failed shader build or an incomplete framebuffer sets failed_,
 * which is never cleared, so later frames skip the target without logging again.
 */
#include "app/window/world_target.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/core/log.h"

namespace th {

namespace {

// The corners (-1,-1), (3,-1) and (-1,3) make one triangle that covers the whole screen; vUv runs
// from 0 to 2 along it, and the visible part is exactly 0 to 1.
const char* const kCopyVertex = R"(#version 330 core
out vec2 vUv;
void main() {
    vec2 p = vec2(gl_VertexID == 1 ? 3.0 : -1.0, gl_VertexID == 2 ? 3.0 : -1.0);
    vUv = p * 0.5 + 0.5;
    gl_Position = vec4(p, 0.0, 1.0);
}
)";

const char* const kCopyFragment = R"(#version 330 core
in vec2 vUv;
uniform sampler2D uColor;
uniform sampler2D uDepth;
out vec4 fragColor;
void main() {
    fragColor = vec4(texture(uColor, vUv).rgb, 1.0);
    gl_FragDepth = texture(uDepth, vUv).r;
}
)";

}  // namespace

bool WorldTarget::resize(int width, int height) {
    if (width == width_ && height == height_ && framebuffer_) return true;
    width_ = width;
    height_ = height;
    color_ = makeGlTexture();
    glBindTexture(GL_TEXTURE_2D, color_.get());
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    depth_ = makeGlTexture();
    glBindTexture(GL_TEXTURE_2D, depth_.get());
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, width, height, 0, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT, nullptr);
    // Depth is read unfiltered: a blend across a hill's edge would give a depth that belongs to
    // neither surface.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glBindTexture(GL_TEXTURE_2D, 0);
    framebuffer_ = makeGlFramebuffer();
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_.get());
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, color_.get(), 0);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, depth_.get(), 0);
    const bool ok = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    if (!ok) {
        logError("the world cannot be drawn below the window's resolution (incomplete framebuffer); it is drawn at full size");
        failed_ = true;
        framebuffer_ = {};
    }
    return ok;
}

bool WorldTarget::begin(const FrameView& view, float scale) {
    if (!failed_ && !program_.id()) {
        std::string error;
        if (!program_.build("world copy", kCopyVertex, kCopyFragment, error)) {
            logError("the world cannot be drawn below the window's resolution: " + error);
            failed_ = true;
        }
        vao_ = makeGlVertexArray();
    }
    if (failed_ || scale >= 0.999f || view.width <= 0 || view.height <= 0) return false;
    // A 1280-wide view at scale 0.75 gives 960; the floor of 1 keeps a tiny view from rounding to
    // an empty texture.
    const int w = std::max(1, static_cast<int>(std::lround(static_cast<float>(view.width) * scale)));
    const int h = std::max(1, static_cast<int>(std::lround(static_cast<float>(view.height) * scale)));
    if (!resize(w, h)) return false;
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_.get());
    glViewport(0, 0, w, h);
    return true;
}

// A full-screen triangle rather than glBlitFramebuffer: a software renderer copies depth between
// sizes slowly, and draws this as fast as any other pass.
void WorldTarget::finish(const FrameView& view) {
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, view.width, view.height);
    glEnable(GL_DEPTH_TEST);
    // GL writes depth only while the depth test is enabled, so the test stays on and GL_ALWAYS
    // lets every pixel replace what the window held.
    glDepthFunc(GL_ALWAYS);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE);
    program_.use();
    program_.set("uColor", 0);
    program_.set("uDepth", 1);
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, depth_.get());
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, color_.get());
    glBindVertexArray(vao_.get());
    glDrawArrays(GL_TRIANGLES, 0, 3);
    glBindVertexArray(0);
    glDepthFunc(GL_LESS);
}

}  // namespace th
