/*
 * Mirrors the colliders and rigid bodies of one scene into a Bullet world, simulates it, and
 * copies the resulting poses back to the scene's objects. Components join and leave through
 * records that own the Bullet objects; a record that leaves is only marked, and freed at the start
 * of a later sync. Changes made by code are not pushed as they happen: sync compares each record
 * with its component and carries over the differences. The passes of sync hand work on through
 * shared flags, stamps and lists, so their order matters. Shape changes mark a body dirty, a later
 * pass rebuilds it, and only then are poses pushed.
 */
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

#include "platform/core/log.h"
#include "platform/core/scene.h"
#include "platform/core/scene_object.h"
#include "platform/physics/bullet_convert.h"
#include "platform/physics/bullet_shape.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics_world_impl.h"
#include "platform/physics/rigid_body.h"
#include "platform/physics/trigger_contacts.h"

namespace th {

namespace {
// Floor for the mass of a moving body: Bullet takes a mass of 0 to mean an object that cannot
// move, so a body given 0 or less gets this instead.
constexpr float kMinMass = 1e-6f;
// Memberships of colliders, unique across worlds so that a collider moving between scenes never looks
// like its old self.
uint64_t g_lastMembership = 0;

// Gives nullptr both for an object without a scene and for a scene without a physics world;
// callers then leave the component in no world at all.
PhysicsWorld* worldOf(const SceneObject& object) {
    Scene* scene = object.scene();
    return scene ? scene->physics.get() : nullptr;
}

// Counts the ancestors: 0 for a root object, 2 for a grandchild. settleBodies sorts by this so
// that parents are written before their children.
int depthOf(const SceneObject& object) {
    int depth = 0;
    for (const SceneObject* o = object.parent(); o; o = o->parent()) ++depth;
    return depth;
}

// Turns a drag rate into Bullet's damping, the share of velocity lost in one second. Bullet
// applies it as (1 - damping)^dt, which makes the decay exp(-drag * dt) whatever the step length.
// Drag 1 gives 0.632, so after half a second about 0.607 of the velocity is left. Negative drag
// counts as 0, and the result stays within 0 to 1.
float dampingOf(float drag) { return 1.0f - std::exp(-std::max(0.0f, drag)); }
}  // namespace

// The user index must be checked before the cast, since rigid bodies keep a BodyRecord behind the
// same pointer. A record whose collider has left gives nullptr too.
Collider* PhysicsWorld::colliderOf(const btCollisionObject* object) {
    if (!object || object->getUserIndex() != kColliderKind) return nullptr;
    return static_cast<const ColliderRecord*>(object->getUserPointer())->collider;
}

namespace {
// Only shapes marked by rebuildShape lead to a record; the compound around a body's parts is not
// marked and gives nullptr.
const ColliderRecord* recordOf(const btCollisionShape* shape) {
    return shape->getUserIndex() == kColliderKind ? static_cast<const ColliderRecord*>(shape->getUserPointer())
                                                  : nullptr;
}

// Bullet asks this for each pair of shapes inside compound shapes (every body's shape is one), so
// ignored pairs of colliders never touch.
bool shapesMayTouch(const btCollisionShape* a, const btCollisionShape* b) {
    const ColliderRecord* ra = recordOf(a);
    const ColliderRecord* rb = recordOf(b);
    // Ignoring is stored in both records, so an empty list on one side already proves that the
    // pair is not ignored and spares the lookup.
    return !(ra && rb && !ra->ignored.empty() && ignores(*ra, *rb));
}

// Pairs with a trigger are tested after the step (findTriggers); Bullet's narrow phase leaves them alone.
void skipTriggerPairs(btBroadphasePair& pair, btCollisionDispatcher& dispatcher, const btDispatcherInfo& info) {
    // Returning before the default callback means that no collision algorithm and no contacts are
    // made for the pair, so a trigger never pushes anything.
    if ((pair.m_pProxy0->m_collisionFilterGroup | pair.m_pProxy1->m_collisionFilterGroup) & kTriggerGroups) return;
    btCollisionDispatcher::defaultNearCallback(pair, dispatcher, info);
}

btDefaultCollisionConstructionInfo poolSizes() {
    // Bullet's pools grow on demand; the defaults reserve several megabytes per world.
    btDefaultCollisionConstructionInfo info;
    info.m_defaultMaxPersistentManifoldPoolSize = 512;
    info.m_defaultMaxCollisionAlgorithmPoolSize = 512;
    return info;
}
}  // namespace

PhysicsWorld::Impl::Impl(PhysicsWorld& w)
    : owner(w), config(poolSizes()), dispatcher(&config), world(&dispatcher, &broadphase, &solver, &config) {
    world.setGravity(btVector3(0, -PhysicsWorld::gravity, 0));
    // Static things are moved only by us, and we update their bounds when we do.
    world.setForceUpdateAllAabbs(false);
    dispatcher.setNearCallback(skipTriggerPairs);
    // The last argument asks for the callback before each internal step, so that forces applied by
    // step actions count in that same step. `this` becomes the world's user info, from which
    // runStepActions gets back to the Impl.
    world.setInternalTickCallback(runStepActions, this, true);
    // These callbacks are globals of Bullet, shared by all worlds. shapesMayTouch reads only the
    // records behind the two shapes, so one registration serves every world, and one that is
    // already set is left alone.
    if (!gCompoundChildShapePairCallback) gCompoundChildShapePairCallback = shapesMayTouch;
    if (!gCompoundCompoundChildShapePairCallback) gCompoundCompoundChildShapePairCallback = shapesMayTouch;
}

// Bullet's world holds plain pointers to objects that the records own, so they are taken out
// before the records are destroyed. Colliders that are parts of a body were never added on their
// own.
PhysicsWorld::Impl::~Impl() {
    for (auto& b : bodies)
        if (b->inWorld) world.removeRigidBody(b->bullet.get());
    for (auto& c : colliders)
        if (c->placement == ColliderRecord::Placement::Standalone) world.removeCollisionObject(c->bullet.get());
}

// ----- membership -----

PhysicsWorld::PhysicsWorld() = default;

// Every component is detached first, and those that now live in another scene join that scene's
// world at the end. removeBody and removeCollider only mark records as left and do not shrink the
// vectors, which is what makes calling them inside these loops possible.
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
    // By now world_ is null in each of these components, so joining the next world does not call
    // back into this one.
    for (auto& [body, next] : movedBodies) next->addBody(*body);
    for (auto& [collider, next] : movedColliders) next->addCollider(*collider);
}

PhysicsWorld::Impl& PhysicsWorld::impl() {
    if (!impl_) impl_ = std::make_unique<Impl>(*this);
    return *impl_;
}

btDiscreteDynamicsWorld& PhysicsWorld::bulletWorld() { return impl().world; }

// Only the record is made here, without a shape or a place in the Bullet world. The next sync
// finds it not yet built, looks up its body, builds the shape and places it. Adding a collider
// twice to the same world does nothing.
void PhysicsWorld::addCollider(Collider& collider) {
    if (collider.world_ == this) return;
    if (collider.world_) collider.world_->removeCollider(collider);
    Impl& m = impl();
    auto r = std::make_unique<ColliderRecord>();
    r->collider = &collider;
    r->membership = ++g_lastMembership;
    r->bullet = std::make_unique<btCollisionObject>();
    // The record lives on the heap behind a unique_ptr, so this pointer stays valid when the
    // vector of records grows.
    r->bullet->setUserPointer(r.get());
    r->bullet->setUserIndex(kColliderKind);
    collider.world_ = this;
    collider.record_ = r.get();
    collider.membership_ = r->membership;
    m.colliders.push_back(std::move(r));
}

// Cuts every link to the collider but leaves the emptied record in the vector until
// dropLeftRecords, so loops over the colliders may call this. Loops elsewhere must skip records
// whose collider is null.
void PhysicsWorld::removeCollider(Collider& collider) {
    if (collider.world_ != this || !collider.record_) return;
    Impl& m = *impl_;
    ColliderRecord& r = *collider.record_;
    // Must come before r.body is cleared: unplace needs the body to take the shape out of its
    // compound.
    m.unplace(r);
    m.contacts.forget(r.membership);
    // Ignored pairs are stored on both sides, so the other records must drop their pointer to this
    // one before it is freed.
    for (ColliderRecord* other : r.ignored) std::erase(other->ignored, &r);
    r.ignored.clear();
    r.body = nullptr;
    r.collider = nullptr;
    m.hasLeft = true;
    collider.world_ = nullptr;
    collider.record_ = nullptr;
    collider.membership_ = 0;
}

// Makes a Bullet body with an empty compound shape and a temporary mass of 1, which applyMass
// replaces at once. It does not enter the Bullet world here: rebuildBodies adds it once its parts
// are known.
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
    m.placeAtObject(*b);
    m.applyMass(*b);
    m.applySettings(*b);
    // The velocities come from the component, where removeBody stored them, so a body that changes
    // worlds keeps its motion.
    b->bullet->setLinearVelocity(toBullet(body.velocity_));
    b->bullet->setAngularVelocity(toBullet(body.angularVelocity_));
    body.world_ = this;
    body.record_ = b.get();
    body.bullet_ = b->bullet.get();
    m.bodies.push_back(std::move(b));
    m.orderChanged = true;
    // A new version makes placeColliders look up the owner of each collider again, as this body
    // may now be the nearest one above some of them.
    ++m.bodiesVersion;
}

// Saves the velocities in the component and releases the colliders, which stay in this world.
// placeAgain makes the next sync give each of them the next body further up, or make it static
// when there is none.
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
    ++m.bodiesVersion;
    body.world_ = nullptr;
    body.record_ = nullptr;
    body.bullet_ = nullptr;
}

// ----- the step -----

void PhysicsWorld::step(float dt) {
    // A world that nobody has used has nothing to simulate, and stepping it does not create one.
    if (!impl_) return;
    Impl& m = *impl_;
    m.sync();
    if (m.colliders.empty() && m.bodies.empty()) return;
    // With 0 as the maximum of substeps Bullet takes a single step of exactly dt and does not
    // split or save up time. With dt of 0 nothing is simulated, yet poses are still synced and
    // triggers still tested.
    if (dt > 0) m.world.stepSimulation(dt, 0, dt);
    m.writeBack();
    m.findTriggers();
}

// Brings Bullet in line with the scene; both step and raycast begin with it. Each pass uses what
// the ones before it left behind: settleBodies and placeColliders mark bodies dirty, rebuildBodies
// turns the marks into new compounds, and pushPoses needs the final parts and the list of moved
// statics. A record that leaves during followSceneChanges stays until the next sync, so the later
// passes skip emptied ones.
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
    // writeOrder holds plain pointers to body records, some of which were just freed; settleBodies
    // makes it anew before writeBack walks it.
    orderChanged = true;
}

void PhysicsWorld::Impl::followSceneChanges() {
    // An object marked to survive scene loads (or moved under another scene's object) changes scene
    // without being disabled: its components move to the new scene's world here.
    if (SceneObject::sceneMoves() == seenSceneMoves) return;
    // The counter is compared first so that the scan of all components runs only after some object
    // has changed scene. A component whose new scene has no physics world is removed here and
    // joins none.
    seenSceneMoves = SceneObject::sceneMoves();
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
        // The mass of a kinematic body is not compared because Bullet is given 0 for it. A change
        // made meanwhile is not lost: switching back to dynamic marks the body dirty, and
        // applyMass reads the mass again.
        if (body.isKinematic != b.kinematic || (!b.kinematic && body.mass != b.mass) ||
            !(body.centerOfMass == b.centerOfMass))
            b.dirty = true;
        // These settings can change on a live Bullet body, so they are applied at once without
        // rebuilding its shape.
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
    // Setting a parent's pose carries its children along, so a child body must be written after
    // its parent or its own result would be shifted. The stable sort keeps bodies of equal depth
    // in the order they joined.
    std::stable_sort(writeOrder.begin(), writeOrder.end(),
                     [](const BodyRecord* x, const BodyRecord* y) { return x->depth < y->depth; });
}

void PhysicsWorld::Impl::runStepActions(btDynamicsWorld* w, btScalar dt) {
    auto* m = static_cast<Impl*>(w->getWorldUserInfo());
    // Walked by index with the size read each turn, so a body that joins while an action runs does
    // not break the loop; the record itself does not move when the vector grows.
    for (size_t i = 0; i < m->bodies.size(); ++i) {
        BodyRecord& b = *m->bodies[i];
        if (!b.body || !b.inWorld || b.kinematic) continue;
        if (StepAction* action = b.body->stepAction()) action->actOn(*b.bullet, *w, dt);
    }
}

// Bullet puts the origin of a body at its center of mass, while the object has its own origin;
// toCenter and fromCenter convert between the two. With an unrotated object at (0, 1, 0), scale 2
// and centerOfMass (0, -0.5, 0), the offset is (0, -1, 0) and the Bullet body sits at (0, 0, 0).
void PhysicsWorld::Impl::placeAtObject(BodyRecord& b) {
    const SceneObject& object = b.body->object();
    b.centerOfMass = b.body->centerOfMass;
    b.toCenter = btTransform(btQuaternion::getIdentity(), toBullet(scaled(object.lossyScale(), b.centerOfMass)));
    b.fromCenter = b.toCenter.inverse();
    b.lastPosition = object.position();
    b.lastRotation = object.rotation();
    b.lastBullet = toBullet(b.lastPosition, b.lastRotation) * b.toCenter;
    b.bullet->setWorldTransform(b.lastBullet);
    // Bullet derives a kinematic body's velocity from the difference between these two transforms,
    // so both are set alike and the placing does not count as motion.
    b.bullet->setInterpolationWorldTransform(b.lastBullet);
}

// Finds the nearest body at or above the object, so a body on the object itself wins over one on
// its parent. It compares each ancestor with every body, which is why placeColliders keeps the
// answer until a stamp or version changes.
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
    // Holds the colliders to move in this sync only; pushPoses reads it before any record can be
    // freed.
    movedStatics.clear();
    for (auto& up : colliders) {
        ColliderRecord& r = *up;
        if (!r.collider) continue;
        const Collider& collider = *r.collider;
        const SceneObject& object = collider.object();
        // Which body it belongs to changes only with the hierarchy (which moves the object's world
        // stamp) or with the bodies in this world.
        const uint64_t stamp = object.worldStamp();
        BodyRecord* body = r.body;
        Vec3 scale = r.scale;
        if (stamp != r.resolvedStamp || bodiesVersion != r.resolvedBodies || r.placeAgain || !r.built) {
            body = findBody(object);
            scale = object.lossyScale();
            r.resolvedStamp = stamp;
            r.resolvedBodies = bodiesVersion;
        }
        // Read on every sync, because a size or center set by code does not show in the object's
        // world stamp.
        const ShapeDesc desc = collider.shapeDesc();
        const bool trigger = collider.isTrigger;
        const bool shapeChanged = !r.built || !(desc == r.desc) || !(scale == r.scale);
        if (shapeChanged || r.placeAgain || body != r.body || trigger != r.trigger) {
            // Has to run before the shape and r.body are replaced: the old body's compound still
            // points at the old shape, and only the old r.body leads to it.
            unplace(r);
            if (shapeChanged) rebuildShape(r, desc, scale);
            r.body = body;
            r.trigger = trigger;
            r.placeAgain = false;
            place(r);
        }
        // Pushed after the bodies (pushPoses), only when it or an ancestor moved.
        if (r.placement == ColliderRecord::Placement::Standalone && !r.body && stamp != r.pushedStamp)
            movedStatics.push_back(&r);
    }
}

// Expects the collider to be unplaced already, since the old shape is freed here. When no shape
// can be built, the record still counts as built, so the problem is logged once and not tried
// again until the description or the scale changes.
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

// A collider without a shape stays unplaced. A solid one with a body only marks that body dirty;
// static colliders and all triggers enter the Bullet world as objects of their own.
void PhysicsWorld::Impl::place(ColliderRecord& r) {
    if (!r.shape.shape) return;
    if (r.body && !r.trigger) {
        r.body->dirty = true;  // joins the body's shape when the body is rebuilt
        return;
    }
    int flags = btCollisionObject::CF_STATIC_OBJECT;
    if (r.trigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    r.bullet->setCollisionFlags(flags);
    // For a collider without a body this also records the pose and the stamp, so pushPoses does
    // not move it again in the same sync.
    r.bullet->setWorldTransform(standaloneTransform(r));
    // Static colliders pair only with moving bodies and riding triggers; see the groups for triggers.
    int group = kStaticGroup, mask = kStaticMask;
    if (r.trigger) {
        group = r.body ? kRiderGroup : kStaticTriggerGroup;
        mask = r.body ? kRiderMask : kStaticTriggerMask;
    }
    world.addCollisionObject(r.bullet.get(), group, mask);
    if (r.trigger && r.body) {
        // Riders are walked in the order they joined, as the colliders are.
        auto at = std::find_if(riders.begin(), riders.end(),
                               [&](const ColliderRecord* o) { return o->membership > r.membership; });
        // With riders of membership 3 and 7, a new 5 goes in before the 7. unplace has erased any
        // earlier entry, so a rider is never listed twice.
        riders.insert(at, &r);
    }
    // Never simulated: sleeping keeps Bullet from refreshing their bounds every step.
    r.bullet->forceActivationState(ISLAND_SLEEPING);
    r.placement = ColliderRecord::Placement::Standalone;
}

// Undoes place or the joining in rebuildBodies, and may be called on a collider that is not
// placed.
void PhysicsWorld::Impl::unplace(ColliderRecord& r) {
    if (r.placement == ColliderRecord::Placement::Standalone) {
        world.removeCollisionObject(r.bullet.get());
        std::erase(riders, &r);
    } else if (r.placement == ColliderRecord::Placement::Part && r.body) {
        // Bullet fills the gap with the last child while erase shifts the parts down, so child and
        // part numbers may no longer agree. Marking the body dirty has both lists rebuilt before
        // pushPoses or raycast relies on them.
        r.body->compound->removeChildShape(r.shape.shape.get());
        std::erase(r.body->parts, &r);
        r.body->dirty = true;
    }
    r.placement = ColliderRecord::Placement::None;
}

// Starts from the shape's center and applies one object's local scale, rotation and position per
// turn. The body's own scale comes last, because a Bullet transform carries none: a child at (1,
// 0, 0) under a body's object of scale 2 ends up at (2, 0, 0). For a collider on the body's own
// object the loop does not run and only the center is scaled.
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
        // A rider follows the Bullet body and not its object, so it is right even before the pose
        // is written back.
        r.local = bodyLocal(r, *r.body);
        return r.body->bullet->getWorldTransform() * r.local;
    }
    r.lastPosition = object.position();
    r.lastRotation = object.rotation();
    r.pushedStamp = object.worldStamp();
    return toBullet(object.transformPoint(r.desc.center), r.lastRotation);
}

// Reads the compound for the inertia, so the body's new compound must be in place before this is
// called.
void PhysicsWorld::Impl::applyMass(BodyRecord& b) {
    const RigidBody& body = *b.body;
    btRigidBody& rb = *b.bullet;
    b.kinematic = body.isKinematic;
    b.mass = body.mass;
    if (b.kinematic) {
        // Setting a mass of 0 makes Bullet flag the body as static, so the flags have to be
        // corrected after this call and not before.
        rb.setMassProps(0, btVector3(0, 0, 0));
        // Kinematic, not static: Bullet then gives it the velocity of its moves, to push bodies with.
        rb.setCollisionFlags((rb.getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT) &
                             ~btCollisionObject::CF_STATIC_OBJECT);
        rb.forceActivationState(DISABLE_DEACTIVATION);
    } else {
        const float mass = std::max(body.mass, kMinMass);
        btVector3 inertia(0, 0, 0);
        // Bullet estimates a compound's inertia from its bounds, which mean nothing without
        // children, hence the separate case. A bare body of mass 10 gets an inertia of 1 about
        // each axis.
        if (b.compound->getNumChildShapes() > 0)
            b.compound->calculateLocalInertia(mass, inertia);
        else
            inertia.setValue(0.1f * mass, 0.1f * mass, 0.1f * mass);  // a bare body turns like a ball of 0.5 m
        rb.setCollisionFlags(rb.getCollisionFlags() &
                             ~(btCollisionObject::CF_KINEMATIC_OBJECT | btCollisionObject::CF_STATIC_OBJECT));
        rb.setMassProps(mass, inertia);
        rb.updateInertiaTensor();
        // A body that was kinematic would otherwise never fall asleep. The state has to be forced,
        // as Bullet's ordinary setter does not leave DISABLE_DEACTIVATION.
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
        // Without this flag addRigidBody would give the body the world's gravity again when
        // rebuildBodies adds it.
        rb.setFlags(rb.getFlags() | BT_DISABLE_WORLD_GRAVITY);
        rb.setGravity(btVector3(0, 0, 0));
    }
    // Bullet scales velocity by (1 - damping) per second.
    rb.setDamping(dampingOf(b.drag), dampingOf(b.angularDrag));
    rb.setAngularFactor(b.freezeRotation ? 0.0f : 1.0f);
    // The angular factor only stops new torque from turning the body; spin it already has must be
    // cleared by hand.
    if (b.freezeRotation) rb.setAngularVelocity(btVector3(0, 0, 0));
}

void PhysicsWorld::Impl::rebuildBodies() {
    for (auto& up : bodies) {
        BodyRecord& b = *up;
        if (!b.body || !b.dirty) continue;
        b.dirty = false;
        // Bullet files a body by its flags and collision group when it is added, so a switch
        // between kinematic and dynamic takes effect only by removing it and adding it again.
        if (b.inWorld) world.removeRigidBody(b.bullet.get());
        if (!(b.body->centerOfMass == b.centerOfMass)) placeAtObject(b);
        auto compound = std::make_unique<btCompoundShape>();
        // Parts and compound children are filled side by side, so part i is child i. pushPoses and
        // raycast depend on this.
        b.parts.clear();
        for (auto& c : colliders) {
            ColliderRecord& r = *c;
            if (!r.collider || r.body != &b || r.trigger || !r.shape.shape) continue;
            if (r.desc.kind == ShapeKind::Mesh && !b.body->isKinematic) {
                if (!r.warnedMesh)
                    logError("MeshShape on \"" + r.collider->object().path() +
                             "\" is left out of its rigid body: a moving body needs box, sphere or capsule shapes");
                // Logged once per record, not at each rebuild. Should the body become kinematic
                // later, the rebuild that follows takes the mesh in.
                r.warnedMesh = true;
                r.placement = ColliderRecord::Placement::None;
                continue;
            }
            r.local = bodyLocal(r, b);
            compound->addChildShape(r.local, r.shape.shape.get());
            r.placement = ColliderRecord::Placement::Part;
            b.parts.push_back(&r);
        }
        // The bullet body gets the new compound before the old one is destroyed by the assignment
        // below, so it never points at a freed shape.
        b.bullet->setCollisionShape(compound.get());
        b.compound = std::move(compound);
        applyMass(b);
        applySettings(b);
        world.addRigidBody(b.bullet.get(), b.kinematic ? kKinematicGroup : kDynamicGroup,
                           b.kinematic ? kKinematicMask : kDynamicMask);
        b.inWorld = true;
        // A sleeping body would not react to its new shape or mass.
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
        // The last pose is what writeBack read from the object, so a difference means that
        // something other than the simulation moved it.
        if (!(p == b.lastPosition) || !(q == b.lastRotation)) {
            const btTransform t = toBullet(p, q) * b.toCenter;
            rb.setWorldTransform(t);
            // A kinematic body keeps its old interpolation transform, since Bullet takes its
            // velocity from the distance between the two.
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
            const btTransform local = bodyLocal(r, b);
            if (local == r.local) continue;
            r.local = local;
            // False puts off the compound's bounds, which are then computed once after all parts
            // have moved.
            b.compound->updateChildTransform(static_cast<int>(i), local, false);
            partsMoved = true;
        }
        if (partsMoved) {
            b.compound->recalculateLocalAabb();
            world.updateSingleAabb(&rb);
            if (!b.kinematic) rb.activate(true);
        }
    }
    for (ColliderRecord* moved : movedStatics) {
        ColliderRecord& r = *moved;
        const SceneObject& object = r.collider->object();
        r.pushedStamp = object.worldStamp();
        const Vec3 p = object.position();
        const Quat q = object.rotation();
        // The stamp can change while the pose stays the same; skipping here avoids waking the
        // bodies nearby for nothing.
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
    // The old bounds must be taken before the transform is replaced; joined with the new ones they
    // cover both ends of the move and the space between. A box 1 m wide going from x = 0 to x = 10
    // wakes sleepers from about x = -0.5 to 10.5.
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

// Runs after poses are pushed and again after the simulation, so riding triggers stand where their
// bodies ended up when findTriggers tests them. A listed rider has a body: place adds it only with
// one, and unplace takes it off the list.
void PhysicsWorld::Impl::placeRiders() {
    for (ColliderRecord* rider : riders) {
        ColliderRecord& r = *rider;
        r.local = bodyLocal(r, *r.body);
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
        // Goes back from the center of mass to the object's origin: a body at (0, 0, 0) with a
        // center offset of (0, -1, 0) puts its object at (0, 1, 0).
        const btTransform frame = t * b->fromCenter;
        object.setPosition(fromBullet(frame.getOrigin()));
        object.setRotation(fromBullet(frame.getRotation()));
        // Read back, so that next step only a move by code counts as one.
        b->lastPosition = object.position();
        b->lastRotation = object.rotation();
        b->lastBullet = t;
        // Bullet refreshes bounds before it moves the bodies, so without this findTriggers would
        // work with the bounds from before the move.
        world.updateSingleAabb(b->bullet.get());
    }
    placeRiders();
}

}  // namespace th
