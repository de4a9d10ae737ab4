#include "platform/core/runtime.h"

#include <algorithm>
#include <unordered_set>
#include <stdexcept>

#include "platform/ad_sdk/ad_sdk.h"
#include "platform/core/guard.h"
#include "platform/core/log.h"
#include "platform/core/reflection.h"
#include "platform/core/scene_object.h"
#include "platform/physics/physics_world.h"

namespace th {

namespace {
Runtime* g_current = nullptr;
// Waits end within this margin, so 420 frames of 1/60 s count as 7 seconds, and a delay given as a 32-bit
// float (0.1f is 0.1000000015) ends on the frame where it is due, not one frame later. Ten microseconds
// covers the rounding of any float delay up to a couple of minutes and is far below one frame.
constexpr double kTimeEpsilon = 1e-5;
constexpr int kMaxPhysicsStepsPerFrame = 10;
}  // namespace

double routineScaledNow() { return g_current ? g_current->clock().time() : 0.0; }
double routineRealNow() { return g_current ? g_current->clock().realTime() : 0.0; }

struct Runtime::InvokeSlot {
    Component* owner = nullptr;
    ObjectId object;
    std::string operation;
    PreparedCall call;    // found when the call was asked for
    std::string problem;  // when it cannot be made: reported each time it comes due
    double due = 0;
    double every = -1;  // below zero: once
    bool finished = false;
};

Runtime::Runtime() : scene_(std::make_unique<Scene>("")), survivors_(std::make_unique<Scene>("")) {
    previous_ = g_current;
    g_current = this;
}

Runtime::~Runtime() {
    // Tear everything down while this runtime is still the current one.
    for (auto& r : scene_->roots) teardownTree(*r);
    for (auto& r : survivors_->roots) teardownTree(*r);
    for (auto& slot : routines_)
        if (!slot.finished && slot.handle) slot.handle.destroy();
    routines_.clear();
    scene_.reset();
    survivors_.reset();
    graveyard_.clear();
    oldScenes_.clear();
    g_current = previous_;
}

Runtime& Runtime::current() {
    if (!g_current) throw std::logic_error("no runtime is running");
    return *g_current;
}
bool Runtime::exists() { return g_current != nullptr; }

PreferenceStore& Runtime::prefs() const {
    if (!prefs_) throw std::logic_error("the runtime has no preference store");
    return *prefs_;
}
AppServices& Runtime::app() const {
    if (!app_) throw std::logic_error("the runtime has no application services");
    return *app_;
}
const Settings& Runtime::settings() const {
    if (!settings_) throw std::logic_error("the runtime has no settings");
    return *settings_;
}

// ----- scenes -----

void Runtime::loadScene(const std::string& name) { pendingLoad_ = name; }

bool Runtime::loadSceneNow(const std::string& name, std::string& error) {
    if (!source_) {
        error = "no scene source";
        return false;
    }
    std::unique_ptr<Scene> built = source_(name, error);
    if (!built) return false;
    replaceScene(std::move(built));
    return true;
}

void Runtime::replaceScene(std::unique_ptr<Scene> scene) {
    std::unique_ptr<Scene> old = std::move(scene_);
    std::vector<SceneObject*> roots;
    for (auto& r : old->roots) roots.push_back(r.get());
    for (SceneObject* r : roots)
        if (ObjectSlots::alive(r->id())) teardownTree(*r);
    oldScenes_.push_back(std::move(old));
    scene_ = std::move(scene);
    // The new scene's physics starts with its first frame: time the old scene's last step left over
    // belongs to a world that is gone, and carried over it would make a level play differently the
    // second time it is loaded.
    physicsAccumulator_ = 0;
    structureChanged();
    makeLive(*scene_);
    std::string name = scene_->name;
    auto listeners = sceneLoaded_;
    for (auto& l : listeners) l(name);
}

void Runtime::addSceneLoadedListener(std::function<void(const std::string&)> listener) {
    sceneLoaded_.push_back(std::move(listener));
}

void Runtime::applySceneLoad() {
    if (pendingLoad_.empty()) return;
    std::string name = std::exchange(pendingLoad_, {});
    std::string error;
    if (!loadSceneNow(name, error)) logError("cannot load scene \"" + name + "\": " + error);
}

namespace {
void collectTree(SceneObject& o, std::vector<ObjectId>& out) {
    out.push_back(o.id());
    for (auto& c : o.children()) collectTree(*c, out);
}
}  // namespace

void Runtime::makeLive(Scene& scene) {
    std::vector<ObjectId> order;
    for (auto& r : scene.roots) collectTree(*r, order);
    for (ObjectId id : order) ObjectSlots::get(id)->live_ = true;
    for (auto& r : scene.roots) r->refreshActive(true);
    createAndEnableAll(order);
}

// ----- objects -----

SceneObject& Runtime::createObject(std::string name, SceneObject* parent) {
    Scene& target = parent && parent->scene() ? *parent->scene() : *scene_;
    SceneObject& o = target.create(std::move(name), parent);
    o.live_ = true;
    structureChanged();
    o.refreshActive(parent ? parent->activeInHierarchy_ : true);
    return o;
}

void Runtime::destroy(SceneObject& object) {
    if (!ObjectSlots::alive(object.id()) || object.pendingDestroy_) return;
    std::vector<ObjectId> tree;
    collectTree(object, tree);
    for (ObjectId id : tree) ObjectSlots::get(id)->pendingDestroy_ = true;
    pendingDestroy_.push_back(object.id());
}

void Runtime::destroyImmediate(SceneObject& object) { destroyNow(object); }

void Runtime::destroyNow(SceneObject& object) {
    if (!ObjectSlots::alive(object.id())) return;
    teardownTree(object);
    std::unique_ptr<SceneObject> owned;
    if (object.parent_)
        owned = object.parent_->releaseChild(&object);
    else if (object.scene_)
        owned = object.scene_->releaseRoot(&object);
    if (owned) graveyard_.push_back(std::move(owned));
}

void Runtime::teardownTree(SceneObject& object) {
    structureChanged();
    // Disable, then destroy, parents before children; then every handle to the tree reads as dead.
    std::vector<ObjectId> tree;
    collectTree(object, tree);
    for (ObjectId id : tree) {
        SceneObject* o = ObjectSlots::get(id);
        if (!o) continue;
        bool wasActive = o->activeInHierarchy_;
        o->activeInHierarchy_ = false;
        for (size_t i = 0; i < o->components_.size(); ++i)
            if (wasActive) disable(*o->components_[i]);
    }
    for (ObjectId id : tree) {
        SceneObject* o = ObjectSlots::get(id);
        if (!o) continue;
        for (size_t i = 0; i < o->components_.size(); ++i) {
            Component& c = *o->components_[i];
            if (c.created_) runGuarded(c, "onDestroy", [&] { c.onDestroy(); });
        }
    }
    for (ObjectId id : tree) {
        if (SceneObject* o = ObjectSlots::get(id)) o->live_ = false;
        ObjectSlots::release(id);
    }
    // One pass for the whole tree: whatever belonged to it now has a dead object.
    stopWhere([](const RoutineSlot& r) { return !ObjectSlots::alive(r.object); }, true);
}

template <class Pred>
void Runtime::stopWhere(Pred belongs, bool invokesToo) {
    for (uint32_t i = 0; i < routines_.size(); ++i) {
        RoutineSlot& slot = routines_[i];
        if (slot.finished || !belongs(slot)) continue;
        // A routine that stops its own object is destroyed once it has suspended.
        slot.finished = true;
        if (!slot.running) {
            slot.handle.destroy();
            freeRoutineSlot(i);
        }
    }
    if (!invokesToo) return;
    for (auto& s : invokes_)
        if (!ObjectSlots::alive(s->object)) s->finished = true;
}

void Runtime::flushDestroyed() {
    auto ids = std::move(pendingDestroy_);
    pendingDestroy_.clear();
    for (ObjectId id : ids)
        if (SceneObject* o = ObjectSlots::get(id)) destroyNow(*o);
}

void Runtime::markSurvivor(SceneObject& object) {
    if (!ObjectSlots::alive(object.id()) || object.scene_ == survivors_.get()) return;
    bool wasActive = object.activeInHierarchy_;
    std::unique_ptr<SceneObject> owned;
    Vec3 pos = object.position();
    Quat rot = object.rotation();
    if (object.parent_)
        owned = object.parent_->releaseChild(&object);
    else if (object.scene_)
        owned = object.scene_->releaseRoot(&object);
    if (!owned) return;
    survivors_->adoptRoot(std::move(owned));
    structureChanged();
    object.setPosition(pos);
    object.setRotation(rot);
    bool nowActive = object.live_ && object.activeSelf_;
    if (nowActive && !wasActive)
        objectActivated(object);
    else if (!nowActive && wasActive)
        objectDeactivated(object);
}

SceneObject* Runtime::find(std::string_view path) const {
    if (SceneObject* o = scene_->find(path)) return o;
    return survivors_->find(path);
}

namespace {
void visit(const SceneObject& o, const std::function<void(SceneObject&)>& fn) {
    fn(const_cast<SceneObject&>(o));
    for (size_t i = 0; i < o.childCount(); ++i) visit(*o.child(i), fn);
}
}  // namespace

void Runtime::forEachObject(const std::function<void(SceneObject&)>& fn) const {
    for (auto& r : scene_->roots) visit(*r, fn);
    for (auto& r : survivors_->roots) visit(*r, fn);
}

SceneObject* Runtime::findWithTag(std::string_view tag) const {
    SceneObject* found = nullptr;
    forEachObject([&](SceneObject& o) {
        if (!found && o.activeInHierarchy() && o.tag() == tag) found = &o;
    });
    return found;
}

std::vector<SceneObject*> Runtime::findAllWithTag(std::string_view tag) const {
    std::vector<SceneObject*> out;
    forEachObject([&](SceneObject& o) {
        if (o.activeInHierarchy() && o.tag() == tag) out.push_back(&o);
    });
    return out;
}

// ----- lifecycle -----

void Runtime::createAndEnableAll(const std::vector<ObjectId>& objects) {
    // Callbacks may deactivate or destroy what comes later in the list: every step checks again.
    for (ObjectId id : objects) {
        SceneObject* o = ObjectSlots::get(id);
        if (!o || !o->activeInHierarchy_) continue;
        std::vector<Component*> comps;
        for (auto& c : o->components_) comps.push_back(c.get());
        for (Component* c : comps) {
            if (!ObjectSlots::alive(id) || !o->activeInHierarchy_) break;
            createAndEnable(*c);
        }
    }
}

void Runtime::createAndEnable(Component& c) {
    SceneObject& o = *c.object_;
    ObjectId id = o.id();
    if (!c.created_) {
        c.created_ = true;
        runGuarded(c, "onCreate", [&] { c.onCreate(); });
    }
    if (!ObjectSlots::alive(id) || !o.activeInHierarchy_) return;
    if (c.enabled_ && !c.enabledNow_) {
        c.enabledNow_ = true;
        structureChanged();
        runGuarded(c, "onEnable", [&] { c.onEnable(); });
        if (ObjectSlots::alive(id) && !c.started_ && !c.startQueued_) {
            c.startQueued_ = true;
            pendingStarts_.push_back({&c, id});
        }
    }
}

void Runtime::disable(Component& c) {
    if (!c.enabledNow_) return;
    c.enabledNow_ = false;
    structureChanged();
    runGuarded(c, "onDisable", [&] { c.onDisable(); });
}

void Runtime::componentAttached(Component& c) {
    if (c.object_->activeInHierarchy_) createAndEnable(c);
}

void Runtime::componentEnabledChanged(Component& c) {
    if (!c.object_->activeInHierarchy_) return;
    if (c.enabled_)
        createAndEnable(c);
    else
        disable(c);
}

void Runtime::objectActivated(SceneObject& object) {
    std::vector<ObjectId> tree;
    collectTree(object, tree);
    object.refreshActive(object.parent_ ? object.parent_->activeInHierarchy_ : true);
    createAndEnableAll(tree);
}

void Runtime::objectDeactivated(SceneObject& object) {
    std::vector<ObjectId> tree;
    collectTree(object, tree);
    std::vector<ObjectId> wereActive;
    for (ObjectId id : tree)
        if (ObjectSlots::get(id)->activeInHierarchy_) wereActive.push_back(id);
    object.refreshActive(false);
    // Routines end with their object's activation (delayed calls run on); one pass over them all.
    std::unordered_set<uint32_t> inactive;
    for (ObjectId id : wereActive) inactive.insert(id.index);
    stopWhere([&](const RoutineSlot& r) { return inactive.count(r.object.index) && ObjectSlots::alive(r.object); },
              false);
    for (ObjectId id : wereActive) {
        SceneObject* o = ObjectSlots::get(id);
        if (!o) continue;
        std::vector<Component*> comps;
        for (auto& c : o->components_) comps.push_back(c.get());
        for (Component* c : comps) {
            if (!ObjectSlots::alive(id)) break;
            disable(*c);
        }
    }
}

void Runtime::runPendingStarts() {
    while (!pendingStarts_.empty()) {
        std::vector<PendingStart> batch = std::move(pendingStarts_);
        pendingStarts_.clear();
        for (auto& p : batch) {
            if (!ObjectSlots::alive(p.object)) continue;
            Component& c = *p.component;
            c.startQueued_ = false;
            if (c.started_ || !c.enabledNow_ || !c.object_->activeInHierarchy_ || c.object_->pendingDestroy_) continue;
            c.started_ = true;
            structureChanged();
            runGuarded(c, "onStart", [&] { c.onStart(); });
        }
    }
}

// ----- the frame -----

void Runtime::collectFrom(const SceneObject& object) {
    if (!object.activeInHierarchy_) return;
    for (auto& c : object.components_) {
        if (!c->enabledNow_ || !c->started_) continue;
        const ComponentType& t = *c->type_;
        CallbackEntry e{c.get(), object.id_};
        if (t.hasPhysicsStep) callbackLists_[PhysicsPhase].push_back(e);
        if (t.hasFrame) callbackLists_[FramePhase].push_back(e);
        if (t.hasLateFrame) callbackLists_[LateFramePhase].push_back(e);
        if (t.hasPointerEvent) callbackLists_[PointerPhase].push_back(e);
    }
    for (auto& child : object.children_) collectFrom(*child);
}

void Runtime::rebuildCallbackLists() {
    for (auto& l : callbackLists_) l.clear();
    for (auto& r : scene_->roots) collectFrom(*r);
    for (auto& r : survivors_->roots) collectFrom(*r);
    listsVersion_ = structureVersion_;
}

template <class Call>
void Runtime::runCallbacks(Phase phase, const Call& call, const char* name) {
    // The list is a snapshot in hierarchy order, rebuilt only when objects or components came, went or
    // moved. Every such change (a destruction, a deactivation, a component disabled) moves the structure
    // version on before it returns, so while the version is the list's, each entry is still alive, enabled
    // and active, and the pass touches nothing but the list and the components it calls. Once a callback
    // changed something, every later entry is checked against its object before its call.
    if (listsVersion_ != structureVersion_) rebuildCallbackLists();
    std::vector<CallbackEntry> list;
    list.swap(callbackLists_[phase]);
    const uint64_t version = listsVersion_;
    const size_t n = list.size();
    // Components are spread through the heap: ask for the ones a few calls ahead while this one runs.
    constexpr size_t kAhead = 16;
    for (size_t i = 0; i < n; ++i) {
        if (i + kAhead < n) __builtin_prefetch(list[i + kAhead].component);
        const CallbackEntry& e = list[i];
        Component& c = *e.component;
        if (structureVersion_ != version &&
            (!ObjectSlots::alive(e.object) || !c.enabledNow_ || !c.object_->activeInHierarchy_))
            continue;
        try {
            call(c);
        } catch (const MissingReference& err) {
            reportMissingReference(c, name, err);
        } catch (const std::exception& err) {
            reportCallbackError(c, name, err);
        }
    }
    // Put the list back unless it was rebuilt meanwhile.
    if (listsVersion_ == version && callbackLists_[phase].empty()) callbackLists_[phase].swap(list);
}

void Runtime::deliverPointerEvents() {
    // Taken once: events raised while these are delivered wait for the next frame.
    const std::vector<PointerEvent> events = input_.takePointerEvents();
    for (const PointerEvent& event : events) {
        uiPointer_.handle(*this, event);
        if (event.primary)
            runCallbacks(PointerPhase, [&](Component& c) { c.onPointerEvent(event); }, "onPointerEvent");
    }
}

void Runtime::runPhysics() {
    physicsAccumulator_ += static_cast<double>(clock_.realDeltaTime()) * clock_.timeScale();
    const double step = clock_.physicsStep();
    int steps = 0;
    while (physicsAccumulator_ + kTimeEpsilon >= step) {
        if (steps == kMaxPhysicsStepsPerFrame) {
            physicsAccumulator_ = 0;  // a long stall: drop the backlog rather than spiral
            break;
        }
        physicsAccumulator_ -= step;
        ++steps;
        clock_.setInPhysicsStep(true);
        runPendingStarts();
        driving_.beginStep(input_, static_cast<float>(step));
        runCallbacks(PhysicsPhase, [](Component& c) { c.onPhysicsStep(); }, "onPhysicsStep");
        scene_->physics->step(static_cast<float>(step));
        survivors_->physics->step(static_cast<float>(step));
        clock_.setInPhysicsStep(false);
    }
}

namespace {
// Orders the timed waits as a min-heap: the earliest time first, then the earliest started.
struct LaterWait {
    template <class W>
    bool operator()(const W& a, const W& b) const {
        return a.until > b.until || (a.until == b.until && a.entry.order > b.entry.order);
    }
};
}  // namespace

uint32_t Runtime::newRoutineSlot() {
    uint32_t index;
    if (!freeRoutines_.empty()) {
        index = freeRoutines_.back();
        freeRoutines_.pop_back();
    } else {
        index = static_cast<uint32_t>(routines_.size());
        routines_.emplace_back();
    }
    RoutineSlot& slot = routines_[index];
    slot.finished = false;
    slot.order = ++routineOrder_;
    return index;
}

void Runtime::freeRoutineSlot(uint32_t index) {
    RoutineSlot& slot = routines_[index];
    slot.handle = {};
    slot.owner = nullptr;
    slot.object = {};
    slot.running = false;
    slot.finished = true;
    ++slot.generation;
    freeRoutines_.push_back(index);
    if (!slot.timed) return;
    slot.timed = false;
    // Its entry stays in the heap until its time comes; many routines stopped during long waits would
    // leave the heaps mostly dead, so they are swept once the dead entries are the majority.
    ++staleTimedWaits_;
    if (staleTimedWaits_ > 64 && 2 * staleTimedWaits_ > scaledWaits_.size() + realWaits_.size()) dropStaleTimedWaits();
}

void Runtime::dropStaleTimedWaits() {
    for (auto* heap : {&scaledWaits_, &realWaits_}) {
        std::erase_if(*heap, [&](const TimedWait& w) { return routines_[w.entry.slot].generation != w.entry.generation; });
        std::make_heap(heap->begin(), heap->end(), LaterWait{});
    }
    staleTimedWaits_ = 0;
}

void Runtime::fileRoutine(uint32_t index) {
    RoutineSlot& slot = routines_[index];
    const RoutineEntry entry{slot.order, index, slot.generation};
    const RoutineWait& w = slot.handle.promise().wait;
    std::vector<TimedWait>* heap = nullptr;
    switch (w.kind) {
        case RoutineWait::Kind::Scaled: heap = &scaledWaits_; break;
        case RoutineWait::Kind::Real: heap = &realWaits_; break;
        case RoutineWait::Kind::NextFrame:
        case RoutineWait::Kind::None: break;
    }
    if (heap) {
        slot.timed = true;
        heap->push_back({w.until, entry});
        std::push_heap(heap->begin(), heap->end(), LaterWait{});
        return;
    }
    startedRoutines_.push_back(entry);
}

void Runtime::admitStartedRoutines() {
    for (const RoutineEntry& entry : startedRoutines_) {
        if (!nextFrameRoutines_.empty() && nextFrameRoutines_.back().order > entry.order) nextFrameSorted_ = false;
        nextFrameRoutines_.push_back(entry);
    }
    startedRoutines_.clear();
}

void Runtime::resumeRoutine(uint32_t index) {
    Routine::Handle h = routines_[index].handle;
    routines_[index].running = true;
    h.resume();
    afterResume(index);
}

void Runtime::afterResume(uint32_t index) {
    // Routines started meanwhile may have moved the slots: reach this one by its index again.
    RoutineSlot& slot = routines_[index];
    Routine::Handle h = slot.handle;
    Component& owner = *slot.owner;
    slot.running = false;
    slot.suspendedFrame = clock_.frameCount();
    if (auto error = h.promise().error) runGuarded(owner, "routine", [&] { std::rethrow_exception(error); });
    if (routines_[index].finished || h.done() || h.promise().error) {
        h.destroy();
        freeRoutineSlot(index);
        return;
    }
    fileRoutine(index);
}

void Runtime::runRoutines() {
    const uint64_t frame = clock_.frameCount();
    // This frame's candidates: every routine waiting for the next frame, and the timed waits now over.
    // Routines started while these run wait for a later frame.
    dueRoutines_.clear();
    dueRoutines_.swap(nextFrameRoutines_);
    bool sorted = nextFrameSorted_;
    nextFrameSorted_ = true;
    auto takeDue = [&](std::vector<TimedWait>& heap, double now) {
        while (!heap.empty() && now + kTimeEpsilon >= heap.front().until) {
            std::pop_heap(heap.begin(), heap.end(), LaterWait{});
            const RoutineEntry entry = heap.back().entry;
            heap.pop_back();
            RoutineSlot& slot = routines_[entry.slot];
            if (slot.generation != entry.generation) {
                if (staleTimedWaits_) --staleTimedWaits_;
                continue;
            }
            slot.timed = false;
            if (slot.suspendedFrame >= frame) {  // began waiting in this very frame
                refiled_.push_back(entry);
                continue;
            }
            if (!ObjectSlots::alive(slot.object)) {  // timed waits are few: each is checked when due
                slot.handle.destroy();
                freeRoutineSlot(entry.slot);
                continue;
            }
            dueRoutines_.push_back(entry);
            sorted = false;
        }
    };
    takeDue(scaledWaits_, clock_.time());
    takeDue(realWaits_, clock_.realTime());
    for (const RoutineEntry& entry : refiled_) fileRoutine(entry.slot);
    refiled_.clear();
    if (!sorted)
        std::sort(dueRoutines_.begin(), dueRoutines_.end(),
                  [](const RoutineEntry& a, const RoutineEntry& b) { return a.order < b.order; });
    const uint64_t releasesAtStart = ObjectSlots::releases();
    const bool checkObjects = releasesAtStart != routinesCheckedAt_;
    for (const RoutineEntry entry : dueRoutines_) {
        RoutineSlot* slot = &routines_[entry.slot];
        if (slot->generation != entry.generation || slot->finished) continue;  // stopped since it waited
        // Destruction stops an object's routines; this catches any other way an object goes, and is
        // skipped while no object at all has gone since every waiting routine was last seen alive.
        if ((checkObjects || ObjectSlots::releases() != releasesAtStart) && !ObjectSlots::alive(slot->object)) {
            slot->handle.destroy();
            freeRoutineSlot(entry.slot);
            continue;
        }
        const Routine::Handle h = slot->handle;
        slot->running = true;
        h.resume();
        // The common case, a routine that waits for the next frame again, is filed here; an error, an
        // end or a timed wait goes the long way.
        slot = &routines_[entry.slot];
        // An end or an error leaves the wait at None, so this one test covers them.
        if (!slot->finished && h.promise().wait.kind == RoutineWait::Kind::NextFrame) [[likely]] {
            slot->running = false;
            if (!nextFrameRoutines_.empty() && nextFrameRoutines_.back().order > entry.order) nextFrameSorted_ = false;
            nextFrameRoutines_.push_back(entry);
            continue;
        }
        afterResume(entry.slot);
    }
    if (ObjectSlots::releases() == releasesAtStart) routinesCheckedAt_ = releasesAtStart;
}

void Runtime::startRoutine(Component& owner, Routine routine) {
    Routine::Handle h = routine.release();
    if (!h) return;
    if (!owner.object_ || !owner.object_->activeInHierarchy_ || !ObjectSlots::alive(owner.object_->id())) {
        h.destroy();
        logError("routine of " + owner.typeName() + " not started: its object is inactive");
        return;
    }
    const uint32_t index = newRoutineSlot();
    RoutineSlot& slot = routines_[index];
    slot.handle = h;
    slot.owner = &owner;
    slot.object = owner.object_->id();
    // Runs at once up to its first wait.
    resumeRoutine(index);
}

void Runtime::stopRoutines(const Component& owner) {
    stopWhere([&](const RoutineSlot& r) { return r.owner == &owner; }, false);
}

void Runtime::addInvoke(Component& owner, const std::string& operation, double delay, double every) {
    PreparedCall call;
    CallError error;
    if (!prepareCall(owner.type(), operation, {}, call, error) && error.fault == CallError::Fault::NoOperation) {
        logError(owner.typeName() + " has no operation " + operation + " to call later");
        return;
    }
    auto slot = std::make_unique<InvokeSlot>();
    slot->owner = &owner;
    slot->object = owner.object_->id();
    slot->operation = operation;
    slot->call = std::move(call);
    if (!slot->call.op) slot->problem = std::move(error.message);
    slot->due = clock_.time() + std::max(0.0, delay);
    slot->every = every > 0 ? every : -1;
    invokes_.push_back(std::move(slot));
}

void Runtime::cancelInvoke(const Component& owner, const std::string* operation) {
    for (auto& s : invokes_)
        if (s->owner == &owner && (!operation || s->operation == *operation)) s->finished = true;
}

bool Runtime::isInvoking(const Component& owner, const std::string& operation) const {
    for (auto& s : invokes_)
        if (!s->finished && s->owner == &owner && s->operation == operation && ObjectSlots::alive(s->object))
            return true;
    return false;
}

void Runtime::runInvokes() {
    const size_t n = invokes_.size();
    for (size_t i = 0; i < n; ++i) {
        InvokeSlot& s = *invokes_[i];
        if (s.finished) continue;
        if (!ObjectSlots::alive(s.object)) {
            s.finished = true;
            continue;
        }
        if (clock_.time() + kTimeEpsilon < s.due) continue;
        if (s.every > 0)
            s.due += s.every;
        else
            s.finished = true;
        Component& owner = *s.owner;
        if (!s.problem.empty()) {
            logError(s.problem);
            continue;
        }
        // Slots stay where they are until the sweep below, even when the call asks for more.
        runGuarded(owner, s.operation, [&] { s.call.run(owner); });
    }
    std::erase_if(invokes_, [](const std::unique_ptr<InvokeSlot>& s) { return s->finished; });
}

void Runtime::frame(double realDelta) {
    if (suspended_) {
        suspendedFrame(realDelta);
        return;
    }
    runPendingStarts();
    admitStartedRoutines();
    clock_.advance(realDelta);
    if (ads_) ads_->deliverEvents();
    runPhysics();
    runPendingStarts();
    runCallbacks(FramePhase, [](Component& c) { c.onFrame(); }, "onFrame");
    runRoutines();
    runInvokes();
    runCallbacks(LateFramePhase, [](Component& c) { c.onLateFrame(); }, "onLateFrame");
    deliverPointerEvents();
    flushDestroyed();
    applySceneLoad();
    graveyard_.clear();
    oldScenes_.clear();
    input_.endFrame();
    if (audioHook_) audioHook_(realDelta);
    if (renderHook_) renderHook_();
}

// No callback, physics step, routine or delayed call runs, so game time stands; the ad's handlers still
// hear its events (the reward, the close) at once, as on a phone.
void Runtime::suspendedFrame(double realDelta) {
    clock_.advanceRealOnly(realDelta);
    if (ads_) ads_->deliverEvents();
    input_.takePointerEvents();  // presses on the ad are not the game's
    input_.endFrame();
    // The sound goes on being mixed (silent while the program mutes it), so it is heard again at once.
    if (audioHook_) audioHook_(realDelta);
    if (renderHook_) renderHook_();
}

}  // namespace th
