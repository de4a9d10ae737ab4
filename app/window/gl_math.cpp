/*
 * Builds the matrices that take a point from an object's space to the world, the camera's view and
 * clip space, and uses their product to place points on the window and to cull spheres. Each array
 * literal lists a matrix column by column, so every group of four numbers is one column.
 */
#include "app/window/gl_math.h"

namespace th {

// The columns are the rotated, scaled axes and then the position, so a point is scaled first,
// rotated next and moved last.
Mat4 trsMatrix(Vec3 position, Quat rotation, Vec3 scale) {
    Vec3 x = rotation * Vec3{scale.x, 0, 0};
    Vec3 y = rotation * Vec3{0, scale.y, 0};
    Vec3 z = rotation * Vec3{0, 0, scale.z};
    Mat4 r;
    r.m = {x.x, x.y, x.z, 0, y.x, y.y, y.z, 0, z.x, z.y, z.z, 0, position.x, position.y, position.z, 1};
    return r;
}

Mat4 viewMatrix(Vec3 position, Quat rotation) {
    Quat inv = rotation.inverse();
    Vec3 x = inv * Vec3{1, 0, 0};
    Vec3 y = inv * Vec3{0, 1, 0};
    Vec3 z = inv * Vec3{0, 0, 1};
    // Moves the world so that the camera sits at the origin. An unrotated camera at z = -10 gives
    // t.z = 10, stored negated, so the world's origin lands at view z = -10, in front.
    Vec3 t = inv * (position * -1.0f);
    Mat4 r;
    // Rows of the inverse rotation, z negated.
    r.m = {x.x, x.y, -x.z, 0, y.x, y.y, -y.z, 0, z.x, z.y, -z.z, 0, t.x, t.y, -t.z, 1};
    return r;
}

Mat4 perspectiveMatrix(float fovDegrees, float aspect, float nearPlane, float farPlane) {
    // The -1 in the third column makes clip w the distance ahead of the camera; dividing by it
    // maps the near plane to -1 and the far plane to 1.
    float f = 1.0f / std::tan(fovDegrees * kDegToRad * 0.5f);
    Mat4 r;
    r.m = {f / aspect, 0, 0, 0, 0, f, 0, 0, 0, 0, (farPlane + nearPlane) / (nearPlane - farPlane), -1,
           0, 0, 2 * farPlane * nearPlane / (nearPlane - farPlane), 0};
    return r;
}

Mat4 orthoMatrix(float left, float right, float bottom, float top, float nearPlane, float farPlane) {
    Mat4 r;
    r.m = {2 / (right - left), 0, 0, 0, 0, 2 / (top - bottom), 0, 0, 0, 0, -2 / (farPlane - nearPlane), 0,
           -(right + left) / (right - left), -(top + bottom) / (top - bottom),
           -(farPlane + nearPlane) / (farPlane - nearPlane), 1};
    return r;
}

Mat4 inverseMatrix(const Mat4& a) {
    // Gauss-Jordan on the columns; the matrices drawn here are always invertible.
    float s[4][8];
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) {
            s[r][c] = a.at(r, c);
            s[r][c + 4] = r == c ? 1.0f : 0.0f;
        }
    for (int c = 0; c < 4; ++c) {
        // The largest remaining entry of the column becomes the divisor, which limits rounding
        // error; a column with next to nothing left yields the identity matrix instead.
        int pivot = c;
        for (int r = c + 1; r < 4; ++r)
            if (std::fabs(s[r][c]) > std::fabs(s[pivot][c])) pivot = r;
        for (int k = 0; k < 8; ++k) std::swap(s[c][k], s[pivot][k]);
        float d = s[c][c];
        if (std::fabs(d) < 1e-12f) return Mat4{};
        for (int k = 0; k < 8; ++k) s[c][k] /= d;
        for (int r = 0; r < 4; ++r) {
            if (r == c) continue;
            float f = s[r][c];
            for (int k = 0; k < 8; ++k) s[r][k] -= f * s[c][k];
        }
    }
    Mat4 out;
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) out.at(r, c) = s[r][c + 4];
    return out;
}

ScreenPoint projectToWindow(const Mat4& viewProjection, Vec3 world, float width, float height) {
    Vec4 clip = viewProjection * Vec4{world.x, world.y, world.z, 1};
    ScreenPoint p;
    // Dividing by a w of zero or less would mirror points behind the camera onto the window, so
    // those return early with x and y at 0.
    p.inFront = clip.w > 1e-6f;
    if (!p.inFront) return p;
    p.x = (clip.x / clip.w * 0.5f + 0.5f) * width;
    // Clip y points up and window y down: a clip ratio of 0.5 in a window 600 high gives 150.
    p.y = (1.0f - (clip.y / clip.w * 0.5f + 0.5f)) * height;
    return p;
}

Frustum Frustum::fromViewProjection(const Mat4& m) {
    auto row = [&](int r) { return Vec4{m.at(r, 0), m.at(r, 1), m.at(r, 2), m.at(r, 3)}; };
    Vec4 r0 = row(0), r1 = row(1), r2 = row(2), r3 = row(3);
    auto add = [](Vec4 a, Vec4 b, float s) { return Vec4{a.x + s * b.x, a.y + s * b.y, a.z + s * b.z, a.w + s * b.w}; };
    Frustum f;
    // A point is inside when -w <= x, y, z <= w, so each plane is the w row plus or minus another
    // row, positive on the inside.
    f.planes = {add(r3, r0, 1), add(r3, r0, -1), add(r3, r1, 1), add(r3, r1, -1), add(r3, r2, 1), add(r3, r2, -1)};
    for (Vec4& p : f.planes) {
        // Unit normals make the plane equation a distance in world units, which sphereVisible
        // compares with a radius.
        float len = std::sqrt(p.x * p.x + p.y * p.y + p.z * p.z);
        if (len > 0) p = {p.x / len, p.y / len, p.z / len, p.w / len};
    }
    return f;
}

bool Frustum::sphereVisible(Vec3 c, float radius) const {
    // One plane with the whole sphere behind it is enough to reject. A sphere just outside a
    // corner can still pass, which costs a needless draw but loses nothing visible.
    for (const Vec4& p : planes)
        if (p.x * c.x + p.y * c.y + p.z * c.z + p.w < -radius) return false;
    return true;
}

}  // namespace th
