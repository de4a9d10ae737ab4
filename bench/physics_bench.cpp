// One physics step of a level-sized scene: a mesh ground, static props, trigger volumes and a truck
// body with several parts and sensors driving back and forth through them on the ground. The same
// scene is also built and stepped in Bullet directly, so one run gives the cost of the game's
// bookkeeping as a ratio of the two.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include <BulletCollision/CollisionDispatch/btGhostObject.h>
#include <btBulletDynamicsCommon.h>

#include "app/game_types.h"
#include "platform/core/log.h"
#include "platform/core/reflection.h"
#include "platform/core/runtime.h"
#include "platform/core/scene.h"
#include "platform/core/scene_object.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigid_body.h"

namespace th {
namespace {

// ----- the level, shared by both builds -----

constexpr int kGrid = 64;  // 64 x 64 cells of 4 m: 8,192 triangles over 256 m
constexpr float kCell = 4.0f;
constexpr int kVolumes = 20;
constexpr float kStep = 0.02f;
constexpr float kSpeed = 10.0f;
// The truck turns at these x, well inside the ground, after passing every volume (x -100 .. 90).
constexpr float kTurnWest = 100.0f, kTurnEast = -110.0f;
constexpr float kLowest = -2.0f;  // below this the truck has left the ground
const Vec3 kTruckStart{-100, 3, 0};
const Vec3 kTruckBox{2.5f, 1, 6};
const Vec3 kWheels[] = {{-1.3f, -0.8f, 2}, {1.3f, -0.8f, 2}, {-1.3f, -0.8f, -2}, {1.3f, -0.8f, -2}};
constexpr float kWheelRadius = 0.6f;
const Vec3 kSensors[] = {{0, 0, -3}, {0, 0, 3}};
constexpr float kTruckMass = 3000;

Vec3 groundVertex(int x, int z) {
    return {(x - kGrid / 2) * kCell, 0.3f * ((x * 7 + z * 3) % 5), (z - kGrid / 2) * kCell};
}
// Props stand anywhere but on the truck's lane (|z| < 5), so it never gets stuck against one.
Vec3 propPosition(int i) {
    const float z = static_cast<float>((i * 53) % 200 - 100);
    return {static_cast<float>((i * 37) % 200 - 100), 1, z > -5 && z < 5 ? z + 10 : z};
}
Vec3 volumePosition(int i) { return {static_cast<float>(i * 10 - 100), 1, 0}; }

// Drives along x, turning back at either end; keeps the fall the truck has.
class Driver {
public:
    Vec3 velocity(Vec3 position, Vec3 current) {
        if (position.x > kTurnWest) direction_ = -1;
        if (position.x < kTurnEast) direction_ = 1;
        return {direction_ * kSpeed, current.y, 0};
    }

private:
    float direction_ = 1;
};

// Counts the trigger entries the truck's body sees, to show that it drives through the volumes.
class EntryCounter : public Component {
public:
    void onTriggerEnter(Collider&) override { ++entries; }
    long entries = 0;
};

void buildLevel(Scene& s, int props) {
    auto& ground = s.create("Ground").addComponent<MeshShape>();
    for (int z = 0; z <= kGrid; ++z)
        for (int x = 0; x <= kGrid; ++x) ground.vertices.push_back(groundVertex(x, z));
    for (int z = 0; z < kGrid; ++z) {
        for (int x = 0; x < kGrid; ++x) {
            int i = z * (kGrid + 1) + x;
            ground.indices.insert(ground.indices.end(), {i, i + kGrid + 1, i + 1, i + 1, i + kGrid + 1, i + kGrid + 2});
        }
    }
    for (int i = 0; i < props; ++i) {
        SceneObject& prop = s.create("Prop");
        prop.setPosition(propPosition(i));
        prop.addComponent<BoxShape>().size = {2, 2, 2};
    }
    for (int i = 0; i < kVolumes; ++i) {
        SceneObject& volume = s.create("Mud");
        volume.setTag("Mud");
        volume.setPosition(volumePosition(i));
        auto& box = volume.addComponent<BoxShape>();
        box.size = {6, 4, 6};
        box.isTrigger = true;
    }
    SceneObject& truck = s.create("Truck");
    truck.setTag("Player");
    truck.setPosition(kTruckStart);
    truck.addComponent<RigidBody>().mass = kTruckMass;
    truck.addComponent<BoxShape>().size = kTruckBox;
    truck.addComponent<EntryCounter>();
    for (Vec3 w : kWheels) {
        SceneObject& wheel = s.create("Wheel", &truck);
        wheel.setTag("Player");
        wheel.setLocalPosition(w);
        wheel.addComponent<SphereShape>().radius = kWheelRadius;
    }
    for (Vec3 at : kSensors) {
        SceneObject& sensor = s.create("Sensor", &truck);
        sensor.setLocalPosition(at);
        auto& box = sensor.addComponent<BoxShape>();
        box.isTrigger = true;
    }
}

void registerBenchTypes() {
    static bool done = false;
    if (done) return;
    done = true;
    registerAllTypes();
    registerComponent<EntryCounter>("EntryCounter");
}

// Where the truck went: how low (on the ground or fallen off it) and how far along its lane.
struct Drive {
    float lowest = 1e9f, west = 1e9f, east = -1e9f;
    void note(Vec3 at) {
        lowest = std::min(lowest, at.y);
        west = std::min(west, at.x);
        east = std::max(east, at.x);
    }
};

void reportDrive(benchmark::State& state, const Drive& drive, long entries) {
    if (drive.lowest < kLowest) state.SkipWithError("the truck left the ground");
    state.counters["lowest_y"] = drive.lowest;
    state.counters["west_x"] = drive.west;
    state.counters["east_x"] = drive.east;
    state.counters["entries"] = benchmark::Counter(static_cast<double>(entries), benchmark::Counter::kAvgIterations);
}

void BM_PhysicsStepOfALevel(benchmark::State& state) {
    registerBenchTypes();
    Log::get().setEcho(false);
    Runtime runtime;
    auto scene = std::make_unique<Scene>("Level");
    buildLevel(*scene, static_cast<int>(state.range(0)));
    runtime.replaceScene(std::move(scene));
    SceneObject& truckObject = *runtime.scene().find("Truck");
    RigidBody* truck = truckObject.getComponent<RigidBody>();
    for (int i = 0; i < 100; ++i) runtime.frame(kStep);  // settle on the ground
    EntryCounter& counter = *truckObject.getComponent<EntryCounter>();
    counter.entries = 0;
    Driver driver;
    Drive drive;
    for (auto _ : state) {
        const Vec3 at = truckObject.position();
        truck->setVelocity(driver.velocity(at, truck->velocity()));
        runtime.frame(kStep);  // exactly one physics step
        drive.note(at);
    }
    reportDrive(state, drive, counter.entries);
}
BENCHMARK(BM_PhysicsStepOfALevel)->Arg(50)->Arg(500)->Unit(benchmark::kMicrosecond);

// ----- the same scene in Bullet alone -----

Vec3 fromBt(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
btVector3 toBt(Vec3 v) { return {v.x, v.y, v.z}; }

// What a game written on Bullet directly would keep: the world, the shapes, a ghost object with its
// pair cache for each trigger volume, one compound body for the truck with its sensors riding along.
struct RawLevel {
    // Exact: a volume is touched when Bullet's narrow phase found a contact between them this step.
    // By bounds: when the bounds overlap; Bullet's narrow phase skips the volumes' pairs.
    enum class Touch { Exact, ByBounds };
    RawLevel(int props, Touch touch);
    ~RawLevel();
    void step();
    long countEntries();

    btDefaultCollisionConfiguration config{poolSizes()};
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
    btGhostPairCallback ghostPairs;

    std::vector<btScalar> vertices;
    std::vector<int> indices;
    std::unique_ptr<btTriangleIndexVertexArray> meshArray;
    std::vector<std::unique_ptr<btCollisionShape>> shapes;
    std::vector<std::unique_ptr<btCollisionObject>> statics;
    std::vector<std::unique_ptr<btPairCachingGhostObject>> ghosts;  // the volumes, then the truck's sensors
    std::unique_ptr<btCompoundShape> truckShape;
    std::unique_ptr<btRigidBody> truck;
    std::vector<btTransform> sensorLocal;
    std::vector<std::vector<const btCollisionObject*>> touching, touchedBefore;
    Touch touch;

    static btDefaultCollisionConstructionInfo poolSizes() {
        btDefaultCollisionConstructionInfo info;
        info.m_defaultMaxPersistentManifoldPoolSize = 512;
        info.m_defaultMaxCollisionAlgorithmPoolSize = 512;
        return info;
    }
    btCollisionShape& box(Vec3 half) {
        auto shape = std::make_unique<btBoxShape>(toBt(half));
        shape->setMargin(std::min(0.04f, std::min({half.x, half.y, half.z}) * 0.25f));
        shapes.push_back(std::move(shape));
        return *shapes.back();
    }
    void addStatic(btCollisionShape& shape, Vec3 at) {
        auto o = std::make_unique<btCollisionObject>();
        o->setCollisionShape(&shape);
        o->setWorldTransform(btTransform(btQuaternion::getIdentity(), toBt(at)));
        o->setCollisionFlags(btCollisionObject::CF_STATIC_OBJECT);
        world.addCollisionObject(o.get(), btBroadphaseProxy::StaticFilter,
                                 btBroadphaseProxy::AllFilter ^ btBroadphaseProxy::StaticFilter);
        o->forceActivationState(ISLAND_SLEEPING);
        statics.push_back(std::move(o));
    }
    void addGhost(btCollisionShape& shape, const btTransform& at, int mask) {
        auto g = std::make_unique<btPairCachingGhostObject>();
        g->setCollisionShape(&shape);
        g->setWorldTransform(at);
        g->setCollisionFlags(btCollisionObject::CF_NO_CONTACT_RESPONSE);
        world.addCollisionObject(g.get(), btBroadphaseProxy::SensorTrigger, mask);
        ghosts.push_back(std::move(g));
    }
};

void skipGhostPairs(btBroadphasePair& pair, btCollisionDispatcher& dispatcher, const btDispatcherInfo& info) {
    if ((pair.m_pProxy0->m_collisionFilterGroup | pair.m_pProxy1->m_collisionFilterGroup) & btBroadphaseProxy::SensorTrigger)
        return;
    btCollisionDispatcher::defaultNearCallback(pair, dispatcher, info);
}

RawLevel::RawLevel(int props, Touch how) : touch(how) {
    if (touch == Touch::ByBounds) dispatcher.setNearCallback(skipGhostPairs);
    world.setGravity(btVector3(0, -9.81f, 0));
    world.setForceUpdateAllAabbs(false);
    broadphase.getOverlappingPairCache()->setInternalGhostPairCallback(&ghostPairs);

    for (int z = 0; z <= kGrid; ++z)
        for (int x = 0; x <= kGrid; ++x) {
            const Vec3 v = groundVertex(x, z);
            vertices.insert(vertices.end(), {v.x, v.y, v.z});
        }
    for (int z = 0; z < kGrid; ++z)
        for (int x = 0; x < kGrid; ++x) {
            int i = z * (kGrid + 1) + x;
            indices.insert(indices.end(), {i, i + kGrid + 1, i + 1, i + 1, i + kGrid + 1, i + kGrid + 2});
        }
    meshArray = std::make_unique<btTriangleIndexVertexArray>(static_cast<int>(indices.size() / 3), indices.data(),
                                                             static_cast<int>(3 * sizeof(int)),
                                                             static_cast<int>(vertices.size() / 3), vertices.data(),
                                                             static_cast<int>(3 * sizeof(btScalar)));
    shapes.push_back(std::make_unique<btBvhTriangleMeshShape>(meshArray.get(), true));
    addStatic(*shapes.back(), {});

    btCollisionShape& prop = box({1, 1, 1});
    for (int i = 0; i < props; ++i) addStatic(prop, propPosition(i));

    btCollisionShape& volume = box({3, 2, 3});
    for (int i = 0; i < kVolumes; ++i)
        addGhost(volume, btTransform(btQuaternion::getIdentity(), toBt(volumePosition(i))),
                 btBroadphaseProxy::AllFilter ^ btBroadphaseProxy::StaticFilter);

    truckShape = std::make_unique<btCompoundShape>();
    truckShape->addChildShape(btTransform::getIdentity(), &box(kTruckBox * 0.5f));
    shapes.push_back(std::make_unique<btSphereShape>(kWheelRadius));
    btCollisionShape& wheel = *shapes.back();
    for (Vec3 w : kWheels) truckShape->addChildShape(btTransform(btQuaternion::getIdentity(), toBt(w)), &wheel);
    btVector3 inertia;
    truckShape->calculateLocalInertia(kTruckMass, inertia);
    const btTransform start(btQuaternion::getIdentity(), toBt(kTruckStart));
    btRigidBody::btRigidBodyConstructionInfo info(kTruckMass, nullptr, truckShape.get(), inertia);
    info.m_startWorldTransform = start;
    truck = std::make_unique<btRigidBody>(info);
    truck->setDamping(0, 1 - std::exp(-0.05f));
    world.addRigidBody(truck.get());

    btCollisionShape& sensor = box({0.5f, 0.5f, 0.5f});
    for (Vec3 at : kSensors) {
        sensorLocal.emplace_back(btQuaternion::getIdentity(), toBt(at));
        addGhost(sensor, start * sensorLocal.back(), btBroadphaseProxy::AllFilter);
    }
    touching.resize(ghosts.size());
    touchedBefore.resize(ghosts.size());
}

RawLevel::~RawLevel() {
    world.removeRigidBody(truck.get());
    for (auto& g : ghosts) world.removeCollisionObject(g.get());
    for (auto& o : statics) world.removeCollisionObject(o.get());
}

void RawLevel::step() {
    world.stepSimulation(kStep, 0, kStep);
    // The sensors follow the truck.
    for (size_t i = 0; i < sensorLocal.size(); ++i) {
        btPairCachingGhostObject& g = *ghosts[kVolumes + i];
        g.setWorldTransform(truck->getWorldTransform() * sensorLocal[i]);
        world.updateSingleAabb(&g);
    }
    // Each volume's touching objects, from the contacts Bullet found for its pairs this step.
    btManifoldArray manifolds;
    for (size_t i = 0; i < ghosts.size(); ++i) {
        btPairCachingGhostObject& g = *ghosts[i];
        std::swap(touching[i], touchedBefore[i]);
        touching[i].clear();
        if (touch == Touch::ByBounds) {
            for (int o = 0; o < g.getNumOverlappingObjects(); ++o) touching[i].push_back(g.getOverlappingObject(o));
            continue;
        }
        btBroadphasePairArray& pairs = g.getOverlappingPairCache()->getOverlappingPairArray();
        for (int p = 0; p < pairs.size(); ++p) {
            btBroadphasePair* pair = world.getPairCache()->findPair(pairs[p].m_pProxy0, pairs[p].m_pProxy1);
            if (!pair || !pair->m_algorithm) continue;
            manifolds.resize(0);
            pair->m_algorithm->getAllContactManifolds(manifolds);
            for (int m = 0; m < manifolds.size(); ++m) {
                const btPersistentManifold& manifold = *manifolds[m];
                for (int c = 0; c < manifold.getNumContacts(); ++c) {
                    if (manifold.getContactPoint(c).getDistance() >= 0) continue;
                    touching[i].push_back(manifold.getBody0() == &g ? manifold.getBody1() : manifold.getBody0());
                    break;
                }
            }
        }
    }
}

long RawLevel::countEntries() {
    long entries = 0;
    for (size_t i = 0; i < kVolumes; ++i)
        for (const btCollisionObject* o : touching[i])
            if (o == truck.get() && std::find(touchedBefore[i].begin(), touchedBefore[i].end(), o) == touchedBefore[i].end())
                ++entries;
    return entries;
}

void BM_PhysicsStepOfALevelInBullet(benchmark::State& state) {
    RawLevel level(static_cast<int>(state.range(0)), state.range(1) ? RawLevel::Touch::ByBounds : RawLevel::Touch::Exact);
    for (int i = 0; i < 100; ++i) level.step();
    Driver driver;
    Drive drive;
    long entries = 0;
    for (auto _ : state) {
        const Vec3 at = fromBt(level.truck->getWorldTransform().getOrigin());
        level.truck->setLinearVelocity(toBt(driver.velocity(at, fromBt(level.truck->getLinearVelocity()))));
        level.truck->activate(true);
        level.step();
        entries += level.countEntries();
        drive.note(at);
    }
    reportDrive(state, drive, entries);
}
// Second argument: 0 volumes touched by Bullet's contacts, 1 by bounds alone (the least Bullet can do).
BENCHMARK(BM_PhysicsStepOfALevelInBullet)->ArgsProduct({{50, 500}, {0, 1}})->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace th
