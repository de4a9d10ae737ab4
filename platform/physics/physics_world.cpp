#include "platform/physics/physics_world.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include <BulletCollision/CollisionDispatch/btCompoundCollisionAlgorithm.h>
#include <BulletCollision/CollisionDispatch/btCompoundCompoundCollisionAlgorithm.h>
#include <LinearMath/btAabbUtil2.h>
#include <btBulletDynamicsCommon.h>

#include "platform/physics/bullet_convert.h"
#include "platform/physics/bullet_shape.h"
#include "platform/physics/collider.h"
#include "platform/core/log.h"
#include "platform/physics/rigid_body.h"
#include "platform/core/scene.h"
#include "platform/core/scene_object.h"
#include "platform/physics/trigger_contacts.h"

namespace th {

namespace {
// What the user pointer of a Bullet object or shape names, told by its user index; values unlikely
// to be chosen by other code that adds objects to the same Bullet world.
constexpr int kColliderKind = 0x74680001;
constexpr int kBodyKind = 0x74680002;
constexpr float kMinMass = 1e-6f;
constexpr float kFarthestRay = 1e6f;
// Memberships of colliders, unique across worlds so that a collider moving between scenes never looks
// like its old self.
uint64_t g_lastMembership = 0;

PhysicsWorld* worldOf(const SceneObject& object) {
    Scene* scene = object.scene();
    return scene ? scene->physics.get() : nullptr;
}

int depthOf(const SceneObject& object) {
    int depth = 0;
    for (const SceneObject* o = object.parent(); o; o = o->parent()) ++depth;
    return depth;
}

float dampingOf(float drag) { return 1.0f - std::exp(-std::max(0.0f, drag)); }
}  // namespace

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
    // The object's pose as last pushed or written back, and Bullet's transform at that time.
    Vec3 lastPosition{};
    Quat lastRotation{};
    btTransform lastBullet = btTransform::getIdentity();
};

namespace {
bool ignores(const ColliderRecord& a, const ColliderRecord& b) {
    return std::find(a.ignored.begin(), a.ignored.end(), &b) != a.ignored.end();
}

const ColliderRecord* recordOf(const btCollisionShape* shape) {
    return shape->getUserIndex() == kColliderKind ? static_cast<const ColliderRecord*>(shape->getUserPointer())
                                                  : nullptr;
}

// Bullet asks this for each pair of shapes inside compound shapes (every body's shape is one), so
// ignored pairs of colliders never touch.
bool shapesMayTouch(const btCollisionShape* a, const btCollisionShape* b) {
    const ColliderRecord* ra = recordOf(a);
    const ColliderRecord* rb = recordOf(b);
    return !(ra && rb && !ra->ignored.empty() && ignores(*ra, *rb));
}

btDefaultCollisionConstructionInfo poolSizes() {
    // Bullet's pools grow on demand; the defaults reserve several megabytes per world.
    btDefaultCollisionConstructionInfo info;
    info.m_defaultMaxPersistentManifoldPoolSize = 512;
    info.m_defaultMaxCollisionAlgorithmPoolSize = 512;
    return info;
}

struct CollectProxies : btBroadphaseAabbCallback {
    explicit CollectProxies(std::vector<const btCollisionObject*>& out) : found(out) {}
    bool process(const btBroadphaseProxy* proxy) override {
        found.push_back(static_cast<const btCollisionObject*>(proxy->m_clientObject));
        return true;
    }
    std::vector<const btCollisionObject*>& found;
};

struct OverlapTest : btCollisionWorld::ContactResultCallback {
    btScalar addSingleResult(btManifoldPoint& point, const btCollisionObjectWrapper*, int, int,
                             const btCollisionObjectWrapper*, int, int) override {
        if (point.getDistance() < 0) overlap = true;
        return 0;
    }
    bool overlap = false;
};

struct ClosestHit : btCollisionWorld::ClosestRayResultCallback {
    using ClosestRayResultCallback::ClosestRayResultCallback;
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& result, bool normalInWorldSpace) override {
        // Inside a compound shape Bullet reports the child's index this way.
        const auto* info = result.m_localShapeInfo;
        child = info && info->m_shapePart == -1 ? info->m_triangleIndex : -1;
        return ClosestRayResultCallback::addSingleResult(result, normalInWorldSpace);
    }
    int child = -1;
};
}  // namespace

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
    btTransform standaloneTransform(ColliderRecord& r) const;
    void moveStatic(ColliderRecord& r, const btTransform& t);
    void applyMass(BodyRecord& b);
    void applySettings(BodyRecord& b);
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
    TriggerContacts contacts;
    std::vector<const btCollisionObject*> candidates;
};

PhysicsWorld::Impl::Impl(PhysicsWorld& w)
    : owner(w), config(poolSizes()), dispatcher(&config), world(&dispatcher, &broadphase, &solver, &config) {
    world.setGravity(btVector3(0, -PhysicsWorld::gravity, 0));
    // Static things are moved only by us, and we update their bounds when we do.
    world.setForceUpdateAllAabbs(false);
    if (!gCompoundChildShapePairCallback) gCompoundChildShapePairCallback = shapesMayTouch;
    if (!gCompoundCompoundChildShapePairCallback) gCompoundCompoundChildShapePairCallback = shapesMayTouch;
}

PhysicsWorld::Impl::~Impl() {
    for (auto& b : bodies)
        if (b->inWorld) world.removeRigidBody(b->bullet.get());
    for (auto& c : colliders)
        if (c->placement == ColliderRecord::Placement::Standalone) world.removeCollisionObject(c->bullet.get());
}

// ----- membership -----

PhysicsWorld::PhysicsWorld() = default;

PhysicsWorld::~PhysicsWorld() {
    if (!impl_) return;
    // Components still here belong to objects going away with this scene, or to objects that moved to
    // another scene since the last step: those carry on in their new scene's world.
    std::vector<std::pair<RigidBody*, PhysicsWorld*>> movedBodies;
    std::vector<std::pair<Collider*, PhysicsWorld*>> movedColliders;
    for (auto& b : impl_->bodies) {
        if (!b->body) continue;
        RigidBody& body = *b->body;
        PhysicsWorld* next = worldOf(body.object());
        removeBody(body);
        if (next && next != this) movedBodies.emplace_back(&body, next);
    }
    for (auto& c : impl_->colliders) {
        if (!c->collider) continue;
        Collider& collider = *c->collider;
        PhysicsWorld* next = worldOf(collider.object());
        removeCollider(collider);
        if (next && next != this) movedColliders.emplace_back(&collider, next);
    }
    impl_.reset();
    for (auto& [body, next] : movedBodies) next->addBody(*body);
    for (auto& [collider, next] : movedColliders) next->addCollider(*collider);
}

PhysicsWorld::Impl& PhysicsWorld::impl() {
    if (!impl_) impl_ = std::make_unique<Impl>(*this);
    return *impl_;
}

btDiscreteDynamicsWorld& PhysicsWorld::bulletWorld() { return impl().world; }

void PhysicsWorld::addCollider(Collider& collider) {
    if (collider.world_ == this) return;
    if (collider.world_) collider.world_->removeCollider(collider);
    Impl& m = impl();
    auto r = std::make_unique<ColliderRecord>();
    r->collider = &collider;
    r->membership = ++g_lastMembership;
    r->bullet = std::make_unique<btCollisionObject>();
    r->bullet->setUserPointer(r.get());
    r->bullet->setUserIndex(kColliderKind);
    collider.world_ = this;
    collider.record_ = r.get();
    collider.membership_ = r->membership;
    m.colliders.push_back(std::move(r));
}

void PhysicsWorld::removeCollider(Collider& collider) {
    if (collider.world_ != this || !collider.record_) return;
    Impl& m = *impl_;
    ColliderRecord& r = *collider.record_;
    m.unplace(r);
    m.contacts.forget(r.membership);
    for (ColliderRecord* other : r.ignored) std::erase(other->ignored, &r);
    r.ignored.clear();
    r.body = nullptr;
    r.collider = nullptr;
    m.hasLeft = true;
    collider.world_ = nullptr;
    collider.record_ = nullptr;
    collider.membership_ = 0;
}

void PhysicsWorld::addBody(RigidBody& body) {
    if (body.world_ == this) return;
    if (body.world_) body.world_->removeBody(body);
    Impl& m = impl();
    auto b = std::make_unique<BodyRecord>();
    b->body = &body;
    b->object = body.object().id();
    b->compound = std::make_unique<btCompoundShape>();
    btRigidBody::btRigidBodyConstructionInfo info(1.0f, nullptr, b->compound.get());
    b->bullet = std::make_unique<btRigidBody>(info);
    b->bullet->setUserPointer(b.get());
    b->bullet->setUserIndex(kBodyKind);
    const SceneObject& object = body.object();
    b->lastPosition = object.position();
    b->lastRotation = object.rotation();
    b->lastBullet = toBullet(b->lastPosition, b->lastRotation);
    b->bullet->setWorldTransform(b->lastBullet);
    b->bullet->setInterpolationWorldTransform(b->lastBullet);
    m.applyMass(*b);
    m.applySettings(*b);
    b->bullet->setLinearVelocity(toBullet(body.velocity_));
    b->bullet->setAngularVelocity(toBullet(body.angularVelocity_));
    body.world_ = this;
    body.record_ = b.get();
    body.bullet_ = b->bullet.get();
    m.bodies.push_back(std::move(b));
    m.orderChanged = true;
}

void PhysicsWorld::removeBody(RigidBody& body) {
    if (body.world_ != this || !body.record_) return;
    Impl& m = *impl_;
    BodyRecord& b = *body.record_;
    body.velocity_ = fromBullet(b.bullet->getLinearVelocity());
    body.angularVelocity_ = fromBullet(b.bullet->getAngularVelocity());
    if (b.inWorld) m.world.removeRigidBody(b.bullet.get());
    b.inWorld = false;
    for (auto& c : m.colliders) {
        if (!c->collider || c->body != &b) continue;
        m.unplace(*c);
        c->body = nullptr;
        c->placeAgain = true;
    }
    b.parts.clear();
    b.body = nullptr;
    m.hasLeft = true;
    m.orderChanged = true;
    body.world_ = nullptr;
    body.record_ = nullptr;
    body.bullet_ = nullptr;
}

// ----- the step -----

void PhysicsWorld::step(float dt) {
    if (!impl_) return;
    Impl& m = *impl_;
    m.sync();
    if (m.colliders.empty() && m.bodies.empty()) return;
    if (dt > 0) m.world.stepSimulation(dt, 0, dt);
    m.writeBack();
    m.findTriggers();
}

void PhysicsWorld::Impl::sync() {
    dropLeftRecords();
    followSceneChanges();
    settleBodies();
    placeColliders();
    rebuildBodies();
    pushPoses();
}

void PhysicsWorld::Impl::dropLeftRecords() {
    if (!hasLeft) return;
    hasLeft = false;
    std::erase_if(colliders, [](const std::unique_ptr<ColliderRecord>& r) { return !r->collider; });
    std::erase_if(bodies, [](const std::unique_ptr<BodyRecord>& b) { return !b->body; });
    orderChanged = true;
}

void PhysicsWorld::Impl::followSceneChanges() {
    // An object marked to survive scene loads (or moved under another scene's object) changes scene
    // without being disabled: its components move to the new scene's world here.
    for (size_t i = 0; i < bodies.size(); ++i) {
        RigidBody* body = bodies[i]->body;
        if (!body) continue;
        PhysicsWorld* next = worldOf(body->object());
        if (next == &owner) continue;
        owner.removeBody(*body);
        if (next) next->addBody(*body);
    }
    for (size_t i = 0; i < colliders.size(); ++i) {
        Collider* collider = colliders[i]->collider;
        if (!collider) continue;
        PhysicsWorld* next = worldOf(collider->object());
        if (next == &owner) continue;
        owner.removeCollider(*collider);
        if (next) next->addCollider(*collider);
    }
}

void PhysicsWorld::Impl::settleBodies() {
    for (auto& up : bodies) {
        BodyRecord& b = *up;
        if (!b.body) continue;
        const RigidBody& body = *b.body;
        if (body.isKinematic != b.kinematic || (!b.kinematic && body.mass != b.mass)) b.dirty = true;
        if (body.useGravity != b.useGravity || body.drag != b.drag || body.angularDrag != b.angularDrag ||
            body.freezeRotation != b.freezeRotation)
            applySettings(b);
        int depth = depthOf(body.object());
        if (depth != b.depth) {
            b.depth = depth;
            orderChanged = true;
        }
    }
    if (!orderChanged) return;
    orderChanged = false;
    writeOrder.clear();
    for (auto& b : bodies)
        if (b->body) writeOrder.push_back(b.get());
    std::stable_sort(writeOrder.begin(), writeOrder.end(),
                     [](const BodyRecord* x, const BodyRecord* y) { return x->depth < y->depth; });
}

BodyRecord* PhysicsWorld::Impl::findBody(const SceneObject& object) const {
    if (bodies.empty()) return nullptr;
    for (const SceneObject* o = &object; o; o = o->parent()) {
        const ObjectId id = o->id();
        for (auto& b : bodies)
            if (b->body && b->object == id) return b.get();
    }
    return nullptr;
}

void PhysicsWorld::Impl::placeColliders() {
    for (auto& up : colliders) {
        ColliderRecord& r = *up;
        if (!r.collider) continue;
        const Collider& collider = *r.collider;
        const SceneObject& object = collider.object();
        BodyRecord* body = findBody(object);
        const ShapeDesc desc = collider.shapeDesc();
        const Vec3 scale = object.lossyScale();
        const bool trigger = collider.isTrigger;
        const bool shapeChanged = !r.built || !(desc == r.desc) || !(scale == r.scale);
        if (!shapeChanged && !r.placeAgain && body == r.body && trigger == r.trigger) continue;
        unplace(r);
        if (shapeChanged) rebuildShape(r, desc, scale);
        r.body = body;
        r.trigger = trigger;
        r.placeAgain = false;
        place(r);
    }
}

void PhysicsWorld::Impl::rebuildShape(ColliderRecord& r, const ShapeDesc& desc, Vec3 scale) {
    std::string problem;
    r.shape = buildBulletShape(*r.collider, desc, scale, problem);
    if (r.shape.shape) {
        r.shape.shape->setUserPointer(&r);
        r.shape.shape->setUserIndex(kColliderKind);
    }
    r.bullet->setCollisionShape(r.shape.shape.get());
    r.desc = desc;
    r.scale = scale;
    r.built = true;
    if (!problem.empty())
        logError(r.collider->typeName() + " on \"" + r.collider->object().path() + "\": " + problem);
}

void PhysicsWorld::Impl::place(ColliderRecord& r) {
    if (!r.shape.shape) return;
    if (r.body && !r.trigger) {
        r.body->dirty = true;  // joins the body's shape when the body is rebuilt
        return;
    }
    int flags = btCollisionObject::CF_STATIC_OBJECT;
    if (r.trigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    r.bullet->setCollisionFlags(flags);
    r.bullet->setWorldTransform(standaloneTransform(r));
    // Triggers pair with nothing in Bullet (their overlaps are tested after each step) and rays pass
    // through them; static colliders pair only with moving bodies.
    const int group = r.trigger ? int(btBroadphaseProxy::SensorTrigger) : int(btBroadphaseProxy::StaticFilter);
    const int mask = r.trigger ? 0 : int(btBroadphaseProxy::AllFilter ^ btBroadphaseProxy::StaticFilter);
    world.addCollisionObject(r.bullet.get(), group, mask);
    // Never simulated: sleeping keeps Bullet from refreshing their bounds every step.
    r.bullet->forceActivationState(ISLAND_SLEEPING);
    r.placement = ColliderRecord::Placement::Standalone;
}

void PhysicsWorld::Impl::unplace(ColliderRecord& r) {
    if (r.placement == ColliderRecord::Placement::Standalone) {
        world.removeCollisionObject(r.bullet.get());
    } else if (r.placement == ColliderRecord::Placement::Part && r.body) {
        r.body->compound->removeChildShape(r.shape.shape.get());
        std::erase(r.body->parts, &r);
        r.body->dirty = true;
    }
    r.placement = ColliderRecord::Placement::None;
}

btTransform PhysicsWorld::Impl::relativeTransform(const ColliderRecord& r, const BodyRecord& body) const {
    // Walks local transforms up to the body's object, so the result does not drift as the body moves.
    const SceneObject* top = &body.body->object();
    Vec3 p = r.desc.center;
    Quat q{};
    for (const SceneObject* o = &r.collider->object(); o && o != top; o = o->parent()) {
        p = o->localPosition() + o->localRotation() * scaled(o->localScale(), p);
        q = o->localRotation() * q;
    }
    return toBullet(scaled(top->lossyScale(), p), q.normalizedQ());
}

btTransform PhysicsWorld::Impl::standaloneTransform(ColliderRecord& r) const {
    const SceneObject& object = r.collider->object();
    if (r.body) {
        r.local = relativeTransform(r, *r.body);
        return r.body->bullet->getWorldTransform() * r.local;
    }
    r.lastPosition = object.position();
    r.lastRotation = object.rotation();
    return toBullet(object.transformPoint(r.desc.center), r.lastRotation);
}

void PhysicsWorld::Impl::applyMass(BodyRecord& b) {
    const RigidBody& body = *b.body;
    btRigidBody& rb = *b.bullet;
    b.kinematic = body.isKinematic;
    b.mass = body.mass;
    if (b.kinematic) {
        rb.setMassProps(0, btVector3(0, 0, 0));
        // Kinematic, not static: Bullet then gives it the velocity of its moves, to push bodies with.
        rb.setCollisionFlags((rb.getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT) &
                             ~btCollisionObject::CF_STATIC_OBJECT);
        rb.forceActivationState(DISABLE_DEACTIVATION);
    } else {
        const float mass = std::max(body.mass, kMinMass);
        btVector3 inertia(0, 0, 0);
        if (b.compound->getNumChildShapes() > 0)
            b.compound->calculateLocalInertia(mass, inertia);
        else
            inertia.setValue(0.1f * mass, 0.1f * mass, 0.1f * mass);  // a bare body turns like a ball of 0.5 m
        rb.setCollisionFlags(rb.getCollisionFlags() &
                             ~(btCollisionObject::CF_KINEMATIC_OBJECT | btCollisionObject::CF_STATIC_OBJECT));
        rb.setMassProps(mass, inertia);
        rb.updateInertiaTensor();
        if (rb.getActivationState() == DISABLE_DEACTIVATION) rb.forceActivationState(ACTIVE_TAG);
    }
}

void PhysicsWorld::Impl::applySettings(BodyRecord& b) {
    const RigidBody& body = *b.body;
    btRigidBody& rb = *b.bullet;
    b.useGravity = body.useGravity;
    b.drag = body.drag;
    b.angularDrag = body.angularDrag;
    b.freezeRotation = body.freezeRotation;
    if (b.useGravity) {
        rb.setFlags(rb.getFlags() & ~BT_DISABLE_WORLD_GRAVITY);
        rb.setGravity(world.getGravity());
    } else {
        rb.setFlags(rb.getFlags() | BT_DISABLE_WORLD_GRAVITY);
        rb.setGravity(btVector3(0, 0, 0));
    }
    // Bullet scales velocity by (1 - damping) per second.
    rb.setDamping(dampingOf(b.drag), dampingOf(b.angularDrag));
    rb.setAngularFactor(b.freezeRotation ? 0.0f : 1.0f);
    if (b.freezeRotation) rb.setAngularVelocity(btVector3(0, 0, 0));
}

void PhysicsWorld::Impl::rebuildBodies() {
    for (auto& up : bodies) {
        BodyRecord& b = *up;
        if (!b.body || !b.dirty) continue;
        b.dirty = false;
        if (b.inWorld) world.removeRigidBody(b.bullet.get());
        auto compound = std::make_unique<btCompoundShape>();
        b.parts.clear();
        for (auto& c : colliders) {
            ColliderRecord& r = *c;
            if (!r.collider || r.body != &b || r.trigger || !r.shape.shape) continue;
            if (r.desc.kind == ShapeKind::Mesh && !b.body->isKinematic) {
                if (!r.warnedMesh)
                    logError("MeshShape on \"" + r.collider->object().path() +
                             "\" is left out of its rigid body: a moving body needs box, sphere or capsule shapes");
                r.warnedMesh = true;
                r.placement = ColliderRecord::Placement::None;
                continue;
            }
            r.local = relativeTransform(r, b);
            compound->addChildShape(r.local, r.shape.shape.get());
            r.placement = ColliderRecord::Placement::Part;
            b.parts.push_back(&r);
        }
        b.bullet->setCollisionShape(compound.get());
        b.compound = std::move(compound);
        applyMass(b);
        applySettings(b);
        world.addRigidBody(b.bullet.get());
        b.inWorld = true;
        if (!b.kinematic) b.bullet->activate(true);
    }
}

void PhysicsWorld::Impl::pushPoses() {
    for (auto& up : bodies) {
        BodyRecord& b = *up;
        if (!b.body || !b.inWorld) continue;
        const SceneObject& object = b.body->object();
        const Vec3 p = object.position();
        const Quat q = object.rotation();
        btRigidBody& rb = *b.bullet;
        if (!(p == b.lastPosition) || !(q == b.lastRotation)) {
            const btTransform t = toBullet(p, q);
            rb.setWorldTransform(t);
            if (!b.kinematic) {
                // Moved by code: a teleport, not a sweep through what lies between.
                rb.setInterpolationWorldTransform(t);
                rb.activate(true);
            }
            world.updateSingleAabb(&rb);
            b.lastPosition = p;
            b.lastRotation = q;
            b.lastBullet = t;
        }
        bool partsMoved = false;
        for (size_t i = 0; i < b.parts.size(); ++i) {
            ColliderRecord& r = *b.parts[i];
            const btTransform local = relativeTransform(r, b);
            if (local == r.local) continue;
            r.local = local;
            b.compound->updateChildTransform(static_cast<int>(i), local, false);
            partsMoved = true;
        }
        if (partsMoved) {
            b.compound->recalculateLocalAabb();
            world.updateSingleAabb(&rb);
            if (!b.kinematic) rb.activate(true);
        }
    }
    for (auto& up : colliders) {
        ColliderRecord& r = *up;
        if (!r.collider || r.placement != ColliderRecord::Placement::Standalone || r.body) continue;
        const SceneObject& object = r.collider->object();
        const Vec3 p = object.position();
        const Quat q = object.rotation();
        if (p == r.lastPosition && q == r.lastRotation) continue;
        r.lastPosition = p;
        r.lastRotation = q;
        moveStatic(r, toBullet(object.transformPoint(r.desc.center), q));
    }
    placeRiders();
}

void PhysicsWorld::Impl::moveStatic(ColliderRecord& r, const btTransform& t) {
    const btCollisionShape& shape = *r.bullet->getCollisionShape();
    btVector3 lo, hi, newLo, newHi;
    shape.getAabb(r.bullet->getWorldTransform(), lo, hi);
    r.bullet->setWorldTransform(t);
    world.updateSingleAabb(r.bullet.get());
    if (r.trigger) return;
    // Bodies resting on or against it wake up, or they would hang where it was.
    shape.getAabb(t, newLo, newHi);
    lo.setMin(newLo);
    hi.setMax(newHi);
    for (auto& b : bodies) {
        if (!b->body || !b->inWorld || b->kinematic || b->bullet->isActive()) continue;
        btVector3 bodyLo, bodyHi;
        b->bullet->getAabb(bodyLo, bodyHi);
        if (TestAabbAgainstAabb2(lo, hi, bodyLo, bodyHi)) b->bullet->activate(true);
    }
}

void PhysicsWorld::Impl::placeRiders() {
    for (auto& up : colliders) {
        ColliderRecord& r = *up;
        if (!r.collider || r.placement != ColliderRecord::Placement::Standalone || !r.body) continue;
        r.local = relativeTransform(r, *r.body);
        const btTransform t = r.body->bullet->getWorldTransform() * r.local;
        if (t == r.bullet->getWorldTransform()) continue;
        r.bullet->setWorldTransform(t);
        world.updateSingleAabb(r.bullet.get());
    }
}

void PhysicsWorld::Impl::writeBack() {
    for (BodyRecord* b : writeOrder) {
        if (!b->body || !b->inWorld || b->kinematic) continue;
        const btTransform& t = b->bullet->getWorldTransform();
        if (t == b->lastBullet) continue;  // asleep or held still
        SceneObject& object = b->body->object();
        object.setPosition(fromBullet(t.getOrigin()));
        object.setRotation(fromBullet(t.getRotation()));
        // Read back, so that next step only a move by code counts as one.
        b->lastPosition = object.position();
        b->lastRotation = object.rotation();
        b->lastBullet = t;
        world.updateSingleAabb(b->bullet.get());
    }
    placeRiders();
}

// ----- triggers -----

void PhysicsWorld::Impl::findTriggers() {
    contacts.beginStep();
    for (auto& up : colliders) {
        ColliderRecord& t = *up;
        if (!t.collider || !t.trigger || t.placement != ColliderRecord::Placement::Standalone) continue;
        btVector3 lo, hi;
        t.bullet->getCollisionShape()->getAabb(t.bullet->getWorldTransform(), lo, hi);
        candidates.clear();
        CollectProxies collect(candidates);
        broadphase.aabbTest(lo, hi, collect);
        for (const btCollisionObject* found : candidates) {
            void* record = found->getUserPointer();
            if (found->getUserIndex() == kColliderKind) {
                auto* other = static_cast<ColliderRecord*>(record);
                if (other != &t) consider(t, lo, hi, *other);
            } else if (found->getUserIndex() == kBodyKind) {
                for (ColliderRecord* part : static_cast<BodyRecord*>(record)->parts) consider(t, lo, hi, *part);
            }
        }
    }
    contacts.endStep();
}

void PhysicsWorld::Impl::consider(ColliderRecord& t, const btVector3& lo, const btVector3& hi, ColliderRecord& c) {
    if (!c.collider || c.placement == ColliderRecord::Placement::None) return;
    if (c.trigger && c.membership < t.membership) return;  // two triggers: found from the earlier one
    if (!t.body && !c.body) return;
    if (t.body && t.body == c.body) return;
    if (!t.ignored.empty() && ignores(t, c)) return;
    if (c.placement == ColliderRecord::Placement::Part) {
        c.bullet->setWorldTransform(c.body->bullet->getWorldTransform() * c.local);
        btVector3 partLo, partHi;
        c.shape.shape->getAabb(c.bullet->getWorldTransform(), partLo, partHi);
        if (!TestAabbAgainstAabb2(lo, hi, partLo, partHi)) return;
    }
    OverlapTest test;
    world.contactPairTest(t.bullet.get(), c.bullet.get(), test);
    if (test.overlap) contacts.addOverlap(*t.collider, *c.collider);
}

// ----- queries -----

bool PhysicsWorld::raycast(Vec3 from, Vec3 direction, float maxDistance, RaycastHit& hit) {
    if (!impl_) return false;
    Impl& m = *impl_;
    m.sync();
    const Vec3 dir = normalized(direction);
    if (dir == Vec3{} || !(maxDistance > 0)) return false;
    const float reach = std::min(maxDistance, kFarthestRay);
    const btVector3 start = toBullet(from), end = toBullet(from + dir * reach);
    ClosestHit result(start, end);
    m.world.rayTest(start, end, result);
    if (!result.hasHit()) return false;
    Collider* collider = nullptr;
    void* owner = result.m_collisionObject->getUserPointer();
    if (result.m_collisionObject->getUserIndex() == kColliderKind) {
        collider = static_cast<ColliderRecord*>(owner)->collider;
    } else if (result.m_collisionObject->getUserIndex() == kBodyKind) {
        auto& parts = static_cast<BodyRecord*>(owner)->parts;
        if (result.child >= 0 && static_cast<size_t>(result.child) < parts.size())
            collider = parts[static_cast<size_t>(result.child)]->collider;
        else if (!parts.empty())
            collider = parts.front()->collider;  // a mesh inside a kinematic body reports its triangle instead
    }
    if (!collider) return false;
    hit.point = fromBullet(result.m_hitPointWorld);
    hit.normal = normalized(fromBullet(result.m_hitNormalWorld));
    hit.distance = result.m_closestHitFraction * reach;
    hit.collider = collider;
    return true;
}

// ----- ignored pairs -----

btCollisionObject* PhysicsWorld::Impl::bulletObjectOf(ColliderRecord& r) const {
    if (r.placement == ColliderRecord::Placement::Standalone) return r.bullet.get();
    if (r.placement == ColliderRecord::Placement::Part && r.body && r.body->inWorld) return r.body->bullet.get();
    return nullptr;
}

void PhysicsWorld::Impl::forgetContacts(ColliderRecord& a, ColliderRecord& b) {
    // Contacts Bullet already keeps between the two would hold them apart for a while longer.
    btCollisionObject* x = bulletObjectOf(a);
    btCollisionObject* y = bulletObjectOf(b);
    if (!x || !y || x == y || !x->getBroadphaseHandle() || !y->getBroadphaseHandle()) return;
    btBroadphasePair* pair = world.getPairCache()->findPair(x->getBroadphaseHandle(), y->getBroadphaseHandle());
    if (!pair || !pair->m_algorithm) return;
    btManifoldArray manifolds;
    pair->m_algorithm->getAllContactManifolds(manifolds);
    for (int i = 0; i < manifolds.size(); ++i) manifolds[i]->clearManifold();
    x->activate();
    y->activate();
}

void PhysicsWorld::ignoreCollision(Collider& a, Collider& b, bool ignore) {
    if (&a == &b) return;
    if (a.world_ != this || b.world_ != this) {
        logError("ignoreCollision: \"" + a.object().path() + "\" and \"" + b.object().path() +
                 "\" are not both enabled colliders of this scene");
        return;
    }
    ColliderRecord& ra = *a.record_;
    ColliderRecord& rb = *b.record_;
    if (ignores(ra, rb) == ignore) return;
    if (ignore) {
        ra.ignored.push_back(&rb);
        rb.ignored.push_back(&ra);
        impl_->forgetContacts(ra, rb);
    } else {
        std::erase(ra.ignored, &rb);
        std::erase(rb.ignored, &ra);
    }
}

bool PhysicsWorld::collisionIgnored(const Collider& a, const Collider& b) const {
    return a.world_ == this && b.world_ == this && ignores(*a.record_, *b.record_);
}

}  // namespace th
