#pragma once
// What every drawing pass of one frame shares: the window's size, the camera, the light, the fog and
// the quality level. The renderer fills the camera part; the world pass adds the sun, the fog and the
// shadow map before anything is drawn.
#include <epoxy/gl.h>

#include "app/window/gl_math.h"

namespace th {

class SkyMaterial;
struct FrameScene;

// How much the renderer spends. Software OpenGL (llvmpipe) starts on the low level.
struct RenderQuality {
    bool shadows = true;
    int shadowMapSize = 2048;
    float particleDensity = 1.0f;  // share of each emitter's particles drawn
    float terrainDetail = 1.0f;    // 1 draws every grid point near the camera; 0.5 every other
    float terrainNear = 1.5f;      // chunk sizes out from the camera the finest ground reaches
    int solidSegments = 24;        // around the round solids near the camera
    int farSolidSegments = 12;     // around those further than farSolidDistance of their radii
    float farSolidDistance = 40;   // in bounding radii; a tree crown 2 m across is coarse beyond 40 m
    // Share of the window's width and height the world is drawn at; the UI is always drawn at full size.
    float renderScale = 1.0f;
    bool nearestUpscale = false;   // the smaller world is stretched onto the window without blending pixels
    bool software = false;         // the OpenGL driver is a software renderer
};

struct FrameView {
    int width = 0, height = 0;  // pixels of the target drawn into
    GLuint framebuffer = 0;     // the target: a pass that binds another framebuffer binds this one back
    Vec2 layoutSize;            // the UI's layout units across the window (runtime.screenSize())

    bool hasCamera = false;
    Vec3 cameraPosition;
    Quat cameraRotation;
    float fieldOfView = 60, nearClip = 0.3f, farClip = 1000;
    Mat4 view, projection, viewProjection;
    Frustum frustum;

    const FrameScene* scene = nullptr;  // what the frame draws, gathered once

    double time = 0;      // scaled seconds since start, for what moves with the game
    double realTime = 0;  // real seconds since start, for what moves while paused

    // Set by the world pass.
    Vec3 sunDirection{0.4f, 0.8f, 0.3f};  // towards the sun, unit length
    Color sunColor{1, 0.96f, 0.88f, 1};
    Color ambientColor{0.35f, 0.38f, 0.42f, 1};
    Color fogColor{0.7f, 0.78f, 0.85f, 1};
    float fogDensity = 0.004f;  // exponential-squared fog, per metre
    const SkyMaterial* sky = nullptr;
    Mat4 shadowViewProjection;
    GLuint shadowMap = 0;  // depth texture, 0 when shadows are off

    RenderQuality quality;
};

}  // namespace th
