#pragma once
// Plain vector, rotation and colour types shared by the runtime and the game. Forward is +z, up is +y,
// right is +x; Euler angles are degrees, applied about z, then x, then y.
#include <algorithm>
#include <cmath>

namespace th {

constexpr float kPi = 3.14159265358979323846f;
constexpr float kDegToRad = kPi / 180.0f;
constexpr float kRadToDeg = 180.0f / kPi;

struct Vec2 {
    float x = 0, y = 0;
    friend Vec2 operator+(Vec2 a, Vec2 b) { return {a.x + b.x, a.y + b.y}; }
    friend Vec2 operator-(Vec2 a, Vec2 b) { return {a.x - b.x, a.y - b.y}; }
    friend Vec2 operator*(Vec2 a, float s) { return {a.x * s, a.y * s}; }
    friend bool operator==(Vec2 a, Vec2 b) { return a.x == b.x && a.y == b.y; }
};

struct Vec3 {
    float x = 0, y = 0, z = 0;
    friend Vec3 operator+(Vec3 a, Vec3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
    friend Vec3 operator-(Vec3 a, Vec3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
    friend Vec3 operator-(Vec3 a) { return {-a.x, -a.y, -a.z}; }
    friend Vec3 operator*(Vec3 a, float s) { return {a.x * s, a.y * s, a.z * s}; }
    friend Vec3 operator*(float s, Vec3 a) { return a * s; }
    friend Vec3 operator/(Vec3 a, float s) { return {a.x / s, a.y / s, a.z / s}; }
    Vec3& operator+=(Vec3 b) { return *this = *this + b; }
    Vec3& operator-=(Vec3 b) { return *this = *this - b; }
    friend bool operator==(Vec3 a, Vec3 b) { return a.x == b.x && a.y == b.y && a.z == b.z; }
};

inline float dot(Vec3 a, Vec3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
inline Vec3 cross(Vec3 a, Vec3 b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }
inline float length(Vec3 a) { return std::sqrt(dot(a, a)); }
inline float distance(Vec3 a, Vec3 b) { return length(a - b); }
inline Vec3 normalized(Vec3 a) {
    float len = length(a);
    return len > 1e-5f ? a / len : Vec3{};
}
inline Vec3 scaled(Vec3 a, Vec3 b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }

struct Quat {
    float x = 0, y = 0, z = 0, w = 1;

    friend Quat operator*(Quat a, Quat b) {
        return {a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y, a.w * b.y - a.x * b.z + a.y * b.w + a.z * b.x,
                a.w * b.z + a.x * b.y - a.y * b.x + a.z * b.w, a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z};
    }
    friend Vec3 operator*(Quat q, Vec3 v) {
        Vec3 u{q.x, q.y, q.z};
        Vec3 t = cross(u, v) * 2.0f;
        return v + t * q.w + cross(u, t);
    }
    friend bool operator==(Quat a, Quat b) { return a.x == b.x && a.y == b.y && a.z == b.z && a.w == b.w; }

    static Quat angleAxis(float degrees, Vec3 axis) {
        Vec3 n = normalized(axis);
        float h = degrees * kDegToRad * 0.5f;
        float s = std::sin(h);
        return {n.x * s, n.y * s, n.z * s, std::cos(h)};
    }
    static Quat euler(Vec3 degrees) {
        return angleAxis(degrees.y, {0, 1, 0}) * angleAxis(degrees.x, {1, 0, 0}) * angleAxis(degrees.z, {0, 0, 1});
    }
    Quat inverse() const { return {-x, -y, -z, w}; }
    Quat normalizedQ() const {
        float len = std::sqrt(x * x + y * y + z * z + w * w);
        return len > 1e-8f ? Quat{x / len, y / len, z / len, w / len} : Quat{};
    }
    // Euler degrees in 0..360, the inverse of euler().
    Vec3 eulerAngles() const;
};

// Rotation whose forward axis points along `forward`, with `up` as up; identity for a zero forward.
Quat lookRotation(Vec3 forward, Vec3 up = {0, 1, 0});
// Normalised linear interpolation, t clamped to [0, 1], along the shorter arc.
Quat nlerp(Quat a, Quat b, float t);

struct Color {
    float r = 1, g = 1, b = 1, a = 1;
    friend bool operator==(Color p, Color q) { return p.r == q.r && p.g == q.g && p.b == q.b && p.a == q.a; }
};

inline float clamp01(float t) { return std::clamp(t, 0.0f, 1.0f); }
// The shorter turn from one angle to another in degrees, across the 0/360 seam when that way is shorter:
// -180 (exclusive) to 180.
inline float deltaAngle(float from, float to) {
    float d = std::fmod(to - from, 360.0f);
    if (d < 0) d += 360.0f;
    return d > 180.0f ? d - 360.0f : d;
}
inline float lerp(float a, float b, float t) { return a + (b - a) * clamp01(t); }
inline Vec3 lerp(Vec3 a, Vec3 b, float t) { return a + (b - a) * clamp01(t); }
inline Color lerp(Color a, Color b, float t) {
    t = clamp01(t);
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}
// Rises from 0 to 1 as v runs from 0 to 1, falls back to 0 by 2, and repeats (negative v too).
inline float pingPong(float v) {
    float r = v - 2.0f * std::floor(v / 2.0f);
    return 1.0f - std::fabs(r - 1.0f);
}
// `current` moved towards `target` by at most `maxDelta` (nothing when maxDelta is not above 0).
inline float moveTowards(float current, float target, float maxDelta) {
    if (!(maxDelta > 0)) return current;
    if (std::fabs(target - current) <= maxDelta) return target;
    return current + (target > current ? maxDelta : -maxDelta);
}
// Eases from a to b with s = 3t² − 2t³, t clamped to 0..1.
inline float smoothStep(float a, float b, float t) {
    t = clamp01(t);
    float s = t * t * (3.0f - 2.0f * t);
    return b * s + a * (1.0f - s);
}

}  // namespace th
