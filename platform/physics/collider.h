#pragma once
// Colliders: the shapes a scene object takes part in physics with. A collider joins its scene's physics
// world while it is enabled on an active object. Without a rigid body on its object or an ancestor it is
// static (the ground, walls, trigger volumes); with one it belongs to that body and moves with it.
// A trigger takes no part in the simulation: it reports the colliders it overlaps to the components of
// both objects (onTriggerEnter, onTriggerStay, onTriggerExit).
#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/math.h"

namespace th {

class PhysicsWorld;
class RigidBody;
struct ColliderRecord;

enum class ShapeKind { Box, Sphere, Capsule, Mesh, Heightfield };

// What a collider's shape is made from, before the object's scale. Two equal descriptions build the same
// shape, so the world rebuilds a shape only when its description or its object's scale changes.
struct ShapeDesc {
    ShapeKind kind = ShapeKind::Box;
    Vec3 center{};
    Vec3 size{};
    float radius = 0;
    float height = 0;
    size_t vertexCount = 0;  // meshes: a changed vertex or index count rebuilds the mesh
    size_t indexCount = 0;   // heightfields: the number of the build, so a rebuilt ground is taken up
    friend bool operator==(const ShapeDesc&, const ShapeDesc&) = default;
};

// A grid of heights for the ground (see Terrain), row-major with x fastest, centred on its object.
struct HeightfieldData {
    int32_t columns = 0, rows = 0;  // grid points
    float cellSize = 1;
    const std::vector<float>* heights = nullptr;
    float minHeight = 0, maxHeight = 0;
};

class Collider : public Component {
public:
    static void registerType();

    ~Collider() override;

    bool isTrigger = false;
    Vec3 center{};  // offset of the shape from its object's origin, in the object's local space

    // The tag of the collider's object: what a trigger volume looks at to tell the truck from the rest.
    const std::string& tag() const;
    // The rigid body this collider belongs to: the nearest active one on its object or an ancestor.
    RigidBody* attachedBody() const;
    virtual ShapeDesc shapeDesc() const = 0;
    // The heights of a heightfield collider; nullptr for every other shape.
    virtual const HeightfieldData* heightfield() const { return nullptr; }

    // The world the collider is in, or nullptr.
    PhysicsWorld* world() const { return world_; }
    // Changes each time the collider joins a world; 0 while it is in none.
    uint64_t membership() const { return membership_; }

    void onEnable() final;
    void onDisable() final;
    void onDestroy() final;

private:
    friend class PhysicsWorld;
    void leaveWorld();

    PhysicsWorld* world_ = nullptr;
    ColliderRecord* record_ = nullptr;  // the world's state of this collider
    uint64_t membership_ = 0;
};

class BoxShape : public Collider {
public:
    static void registerType();

    Vec3 size{1, 1, 1};
    ShapeDesc shapeDesc() const override;
};

class SphereShape : public Collider {
public:
    static void registerType();

    float radius = 0.5f;
    ShapeDesc shapeDesc() const override;
};

// Upright along the object's y axis; `height` is end to end, caps included.
class CapsuleShape : public Collider {
public:
    static void registerType();

    float radius = 0.5f;
    float height = 2.0f;
    ShapeDesc shapeDesc() const override;
};

// A triangle mesh for static ground: three indices per triangle into `vertices`. It is left out of a
// dynamic body (a moving body needs convex shapes); it works as static geometry and on kinematic bodies.
class MeshShape : public Collider {
public:
    static void registerType();

    std::vector<Vec3> vertices;
    std::vector<int32_t> indices;
    ShapeDesc shapeDesc() const override;
};

}  // namespace th
