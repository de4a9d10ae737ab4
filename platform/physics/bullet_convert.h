/*
 * Copies components one by one between the two libraries' types, w last in both quaternions; a
 * transform takes position first here but rotation first in Bullet.
 */
#pragma once
// Conversions between the game's vector types and Bullet's.
#include <LinearMath/btQuaternion.h>
#include <LinearMath/btTransform.h>
#include <LinearMath/btVector3.h>

#include "platform/core/math.h"

namespace th {

inline btVector3 toBullet(Vec3 v) { return {v.x, v.y, v.z}; }
inline btQuaternion toBullet(Quat q) { return {q.x, q.y, q.z, q.w}; }
inline btTransform toBullet(Vec3 position, Quat rotation) { return btTransform(toBullet(rotation), toBullet(position)); }
inline Vec3 fromBullet(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
// Rescaled to unit length, so rounding picked up in Bullet's arithmetic does not build up in the
// game's rotations.
inline Quat fromBullet(const btQuaternion& q) { return Quat{q.x(), q.y(), q.z(), q.w()}.normalizedQ(); }

}  // namespace th
