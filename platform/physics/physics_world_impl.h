#pragma once
// Inside the physics world: what it keeps of each collider and body, and its Bullet objects. Shared by
// the world's own files only (membership and the step; triggers, rays and ignored pairs).
#include <algorithm>
#include <memory>
#include <vector>

#include <btBulletDynamicsCommon.h>

#include "platform/core/object_id.h"
#include "platform/physics/bullet_shape.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/trigger_contacts.h"

namespace th {

class SceneObject;

// What the user pointer of a Bullet object or shape names, told by its user index; values unlikely
// to be chosen by other code that adds objects to the same Bullet world.
inline constexpr int kColliderKind = 0x74680001;
inline constexpr int kBodyKind = 0x74680002;

// Broad-phase groups. Bullet pairs two proxies when each one's group meets the other's mask. Triggers
// pair with whatever may report to them and are tested after each step; Bullet's own narrow phase
// skips them. Default-group queries (rays, the vehicle's wheels) miss them, as no trigger's mask holds
// the default group: dynamic bodies carry a group bit of their own for triggers to pair with.
inline constexpr int kDynamicGroup = btBroadphaseProxy::DefaultFilter | (1 << 6);
inline constexpr int kKinematicGroup = btBroadphaseProxy::StaticFilter | btBroadphaseProxy::KinematicFilter;
inline constexpr int kStaticGroup = btBroadphaseProxy::StaticFilter;
inline constexpr int kStaticTriggerGroup = btBroadphaseProxy::SensorTrigger;
inline constexpr int kRiderGroup = 1 << 7;  // a trigger riding on a body
inline constexpr int kTriggerGroups = kStaticTriggerGroup | kRiderGroup;

inline constexpr int kDynamicMask = btBroadphaseProxy::AllFilter;
inline constexpr int kKinematicMask = btBroadphaseProxy::AllFilter ^ kKinematicGroup;
inline constexpr int kStaticMask = btBroadphaseProxy::AllFilter ^ kStaticGroup;
// Static triggers hear bodies only; a body's trigger hears everything, the static ground included.
inline constexpr int kStaticTriggerMask = (1 << 6) | btBroadphaseProxy::KinematicFilter | kRiderGroup;
inline constexpr int kRiderMask = (1 << 6) | kKinematicGroup | kStaticTriggerGroup | kRiderGroup;

struct BodyRecord;

// The world's state of one collider.
struct ColliderRecord {
    enum class Placement { None, Standalone, Part };

    Collider* collider = nullptr;  // nullptr once it has left; the record is dropped at the next sync
    uint64_t membership = 0;
    BodyRecord* body = nullptr;  // its body: a part of the body's shape, or a trigger riding along
    bool trigger = false;
    bool built = false;
    bool placeAgain = false;  // its body went away
    bool warnedMesh = false;
    ShapeDesc desc;
    Vec3 scale{};
    BulletShape shape;
    // Standalone (static colliders and triggers): in the Bullet world. Part of a body: a probe for
    // trigger tests, placed where the part is when a test needs it.
    std::unique_ptr<btCollisionObject> bullet;
    Placement placement = Placement::None;
    btTransform local = btTransform::getIdentity();  // relative to its body
    Vec3 lastPosition{};
    Quat lastRotation{};
    // What its object's world stamp and the world's body list were when its body was last looked up,
    // and when its pose was last pushed: unchanged stamps mean nothing to do.
    uint64_t resolvedStamp = 0;
    uint64_t resolvedBodies = 0;
    uint64_t pushedStamp = 0;
    std::vector<ColliderRecord*> ignored;
};

// The world's state of one rigid body.
struct BodyRecord {
    RigidBody* body = nullptr;  // nullptr once it has left
    ObjectId object;
    std::unique_ptr<btCompoundShape> compound;
    std::unique_ptr<btRigidBody> bullet;
    bool inWorld = false;
    bool dirty = true;  // its shape or mass must be rebuilt
    int depth = 0;
    std::vector<ColliderRecord*> parts;  // in the order of the compound's children
    // Settings as applied to Bullet.
    bool kinematic = false;
    float mass = 0;
    bool useGravity = true;
    float drag = 0, angularDrag = 0;
    bool freezeRotation = false;
    // From the object's frame to Bullet's (the centre of mass), and back.
    Vec3 centerOfMass{};
    btTransform toCenter = btTransform::getIdentity();
    btTransform fromCenter = btTransform::getIdentity();
    // The object's pose as last pushed or written back, and Bullet's transform at that time.
    Vec3 lastPosition{};
    Quat lastRotation{};
    btTransform lastBullet = btTransform::getIdentity();
};

inline bool ignores(const ColliderRecord& a, const ColliderRecord& b) {
    return std::find(a.ignored.begin(), a.ignored.end(), &b) != a.ignored.end();
}

struct PhysicsWorld::Impl {
    explicit Impl(PhysicsWorld& world);
    ~Impl();

    void sync();
    void dropLeftRecords();
    void followSceneChanges();
    void settleBodies();
    void placeColliders();
    void rebuildBodies();
    void pushPoses();
    void writeBack();
    void placeRiders();
    void findTriggers();

    BodyRecord* findBody(const SceneObject& object) const;
    void rebuildShape(ColliderRecord& r, const ShapeDesc& desc, Vec3 scale);
    void place(ColliderRecord& r);
    void unplace(ColliderRecord& r);
    btTransform relativeTransform(const ColliderRecord& r, const BodyRecord& body) const;
    // Relative to the body's centre of mass: how Bullet places the collider on the body.
    btTransform bodyLocal(const ColliderRecord& r, const BodyRecord& body) const {
        return body.fromCenter * relativeTransform(r, body);
    }
    // Bullet calls this at the start of each of its steps: the bodies' step actions run there, so
    // their pushes are integrated with gravity in the same step.
    static void runStepActions(btDynamicsWorld* world, btScalar dt);
    // Bullet's body where its object stands, its frame at the body's centre of mass.
    void placeAtObject(BodyRecord& b);
    btTransform standaloneTransform(ColliderRecord& r) const;
    void moveStatic(ColliderRecord& r, const btTransform& t);
    void applyMass(BodyRecord& b);
    void applySettings(BodyRecord& b);
    void considerPair(const btBroadphasePair& pair);
    void consider(ColliderRecord& trigger, const btVector3& lo, const btVector3& hi, ColliderRecord& other);
    btCollisionObject* bulletObjectOf(ColliderRecord& r) const;
    void forgetContacts(ColliderRecord& a, ColliderRecord& b);

    PhysicsWorld& owner;
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher;
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world;

    // In the order they joined: the order trigger calls and rebuilds follow.
    std::vector<std::unique_ptr<ColliderRecord>> colliders;
    std::vector<std::unique_ptr<BodyRecord>> bodies;
    std::vector<BodyRecord*> writeOrder;  // parents before children, so a child body's pose wins
    bool orderChanged = true;
    bool hasLeft = false;
    uint64_t bodiesVersion = 1;  // changes whenever a body joins or leaves
    uint64_t seenSceneMoves = 0;
    std::vector<ColliderRecord*> riders;         // triggers riding on bodies, in the order they joined
    std::vector<ColliderRecord*> movedStatics;   // static colliders moved since the last step
    TriggerContacts contacts;
    std::vector<ColliderRecord*> volumesNear;  // triggersAt's candidates, kept so a look-up allocates nothing
};

}  // namespace th
