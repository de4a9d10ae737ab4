#pragma once
// Builds the Bullet shape of a collider, sized by its object's scale. The shape sits at the collider's
// centre: the caller places it there.
#include <memory>
#include <string>
#include <vector>

#include "platform/core/math.h"
#include "platform/physics/collider.h"

class btCollisionShape;
class btTriangleIndexVertexArray;

namespace th {

struct BulletShape {
    BulletShape();
    ~BulletShape();
    BulletShape(BulletShape&&) noexcept;
    BulletShape& operator=(BulletShape&&) noexcept;

    // Mesh shapes read their triangles from here, heightfields their heights, so these outlive the shape
    // (declared first).
    std::vector<float> meshVertices;
    std::vector<int> meshIndices;
    std::unique_ptr<btTriangleIndexVertexArray> meshArray;
    std::unique_ptr<btCollisionShape> shape;  // nullptr: nothing to collide with (a mesh without triangles)
};

// `problem` is set when the collider's data had to be corrected or left out (bad mesh indices).
BulletShape buildBulletShape(const Collider& collider, const ShapeDesc& desc, Vec3 scale, std::string& problem);

}  // namespace th
