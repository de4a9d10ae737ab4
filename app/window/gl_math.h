#pragma once
// 4×4 matrices for drawing, column-major as OpenGL reads them. The game's world is left-handed
// (x right, y up, z forward); view matrices flip z so that OpenGL's view space looks down -z.
#include <array>
#include <cmath>

#include "platform/core/math.h"

namespace th {

struct Mat4 {
    std::array<float, 16> m{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

    float& at(int row, int col) { return m[col * 4 + row]; }
    float at(int row, int col) const { return m[col * 4 + row]; }
    const float* data() const { return m.data(); }

    friend Mat4 operator*(const Mat4& a, const Mat4& b) {
        Mat4 r;
        for (int c = 0; c < 4; ++c)
            for (int row = 0; row < 4; ++row) {
                float s = 0;
                for (int k = 0; k < 4; ++k) s += a.at(row, k) * b.at(k, c);
                r.at(row, c) = s;
            }
        return r;
    }
};

struct Vec4 {
    float x = 0, y = 0, z = 0, w = 0;
};

inline Vec4 operator*(const Mat4& a, Vec4 v) {
    return {a.at(0, 0) * v.x + a.at(0, 1) * v.y + a.at(0, 2) * v.z + a.at(0, 3) * v.w,
            a.at(1, 0) * v.x + a.at(1, 1) * v.y + a.at(1, 2) * v.z + a.at(1, 3) * v.w,
            a.at(2, 0) * v.x + a.at(2, 1) * v.y + a.at(2, 2) * v.z + a.at(2, 3) * v.w,
            a.at(3, 0) * v.x + a.at(3, 1) * v.y + a.at(3, 2) * v.z + a.at(3, 3) * v.w};
}

// Translation, rotation and scale: an object's world matrix.
Mat4 trsMatrix(Vec3 position, Quat rotation, Vec3 scale);
// The view from a camera at `position` turned by `rotation`, looking along its forward (+z) axis.
Mat4 viewMatrix(Vec3 position, Quat rotation);
// Perspective projection: vertical field of view in degrees, width / height, near and far planes.
Mat4 perspectiveMatrix(float fovDegrees, float aspect, float nearPlane, float farPlane);
Mat4 orthoMatrix(float left, float right, float bottom, float top, float nearPlane, float farPlane);
Mat4 inverseMatrix(const Mat4& a);

// A world point on the screen: window pixels from the top-left (y down), and whether it lies in front
// of the camera. The smoke test and the picking of later issues use this.
struct ScreenPoint {
    float x = 0, y = 0;
    bool inFront = false;
};
ScreenPoint projectToWindow(const Mat4& viewProjection, Vec3 world, float width, float height);

// The six planes of a view frustum, for culling bounding spheres.
struct Frustum {
    std::array<Vec4, 6> planes;
    static Frustum fromViewProjection(const Mat4& viewProjection);
    bool sphereVisible(Vec3 centre, float radius) const;
};

}  // namespace th
