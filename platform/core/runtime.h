#pragma once
// The runtime: the running scene and the survivors, the frame loop with its fixed physics steps,
// routines and delayed calls, deferred destruction and scene loads by name.
//
// One frame: start pending components -> ad network events -> physics steps (0.02 s of scaled time each, accumulated; each
// step runs onPhysicsStep, simulates and delivers trigger events) -> onFrame -> due routines and delayed
// calls -> onLateFrame -> the queued pointer events, oldest first, each to the UI (presses on controls)
// and, for the primary stream, to every onPointerEvent ->
// deferred destruction -> a requested scene load -> sound -> render.
// A suspended frame (a full-screen ad over the game, as a phone pauses the game under it) only moves
// real time on, delivers the ad network's events, drops the player's input and renders.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/clock.h"
#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/core/routine.h"
#include "platform/core/scene.h"
#include "platform/input/driving_input.h"
#include "platform/input/input.h"
#include "platform/ui/ui_focus.h"
#include "platform/ui/ui_pointer.h"

namespace th {

class AdNetwork;
class AppServices;
class PreferenceStore;
struct Settings;

// Builds a scene by name, fully checked, not yet live; returns nullptr and sets `error` when it cannot.
using SceneSource = std::function<std::unique_ptr<Scene>(const std::string& name, std::string& error)>;

class Runtime {
public:
    Runtime();
    ~Runtime();
    Runtime(const Runtime&) = delete;
    Runtime& operator=(const Runtime&) = delete;

    // The runtime that drives the game; set while one exists (the last one constructed).
    static Runtime& current();
    static bool exists();

    Clock& clock() { return clock_; }
    Input& input() { return input_; }
    DrivingInput& driving() { return driving_; }
    // Which control each press is on, and the keyboard's focus.
    UiPointer& uiPointer() { return uiPointer_; }
    UiFocus& uiFocus() { return uiFocus_; }

    // Services the game calls; set by the program before the first scene loads.
    PreferenceStore& prefs() const;
    void setPrefs(PreferenceStore* prefs) { prefs_ = prefs; }
    AppServices& app() const;
    void setApp(AppServices* app) { app_ = app; }
    const Settings& settings() const;
    bool hasSettings() const { return settings_ != nullptr; }
    void setSettings(const Settings* settings) { settings_ = settings; }
    // The ad network, or none (ads are then off); its events are delivered at the start of each frame.
    AdNetwork* adNetwork() const { return ads_; }
    void setAdNetwork(AdNetwork* ads) { ads_ = ads; }

    // ----- scenes -----
    void setSceneSource(SceneSource source) { source_ = std::move(source); }
    Scene& scene() { return *scene_; }
    const std::string& sceneName() const { return scene_->name; }
    Scene& survivors() { return *survivors_; }
    // Requests a load by name at the end of the frame; an unknown or bad scene logs an error and the
    // current scene goes on.
    void loadScene(const std::string& name);
    bool loadRequested() const { return !pendingLoad_.empty(); }
    // Loads at once (start-up, the script driver); false with the message in `error` when it cannot.
    bool loadSceneNow(const std::string& name, std::string& error);
    // Makes a built scene the running one, replacing the current.
    void replaceScene(std::unique_ptr<Scene> scene);
    void addSceneLoadedListener(std::function<void(const std::string&)> listener);

    // ----- objects -----
    SceneObject& createObject(std::string name, SceneObject* parent = nullptr);
    // Deferred destruction (end of frame); immediate destruction takes the object out at once.
    void destroy(SceneObject& object);
    void destroyImmediate(SceneObject& object);
    // Moves the object out of its scene into the survivors, which outlive scene loads.
    void markSurvivor(SceneObject& object);

    // Object by path ("Canvas/Hud"), searching the running scene, then the survivors.
    SceneObject* find(std::string_view path) const;
    // First object active in the hierarchy with the tag, in hierarchy order.
    SceneObject* findWithTag(std::string_view tag) const;
    std::vector<SceneObject*> findAllWithTag(std::string_view tag) const;
    // Every live object in hierarchy order: the running scene first, then the survivors.
    void forEachObject(const std::function<void(SceneObject&)>& fn) const;

    // ----- shared switches -----
    float listenerVolume() const { return listenerVolume_; }
    void setListenerVolume(float v) { listenerVolume_ = v; }
    Vec2 screenSize() const { return screenSize_; }
    void setScreenSize(Vec2 size) { screenSize_ = size; }
    void requestQuit() { quitRequested_ = true; }
    bool quitRequested() const { return quitRequested_; }

    // ----- the frame -----
    void frame(double realDelta = Clock::headlessFrame);
    void setRenderHook(std::function<void()> hook) { renderHook_ = std::move(hook); }
    // Runs at the end of every frame, before the render hook, with the frame's real time: the sound
    // output follows the frame there.
    void setAudioHook(std::function<void(double)> hook) { audioHook_ = std::move(hook); }
    // Suspending lets go of every press on the UI: the lifts that end them come while the game does not
    // listen, so a finger on the gas would otherwise hold it after the ad.
    void setSuspended(bool suspended) {
        if (suspended && !suspended_) uiPointer_.cancelAll();
        suspended_ = suspended;
    }
    bool suspended() const { return suspended_; }
    // Scaled seconds waiting for the next physics step: a replayed drive starts from the recorded one.
    double physicsBacklog() const { return physicsAccumulator_; }
    void setPhysicsBacklog(double seconds) { physicsAccumulator_ = seconds; }

    // ----- used by Component -----
    void startRoutine(Component& owner, Routine routine);
    void stopRoutines(const Component& owner);
    void addInvoke(Component& owner, const std::string& operation, double delay, double every);
    void cancelInvoke(const Component& owner, const std::string* operation);
    bool isInvoking(const Component& owner, const std::string& operation) const;
    // Lifecycle of a component whose object is live.
    void componentAttached(Component& c);
    void componentEnabledChanged(Component& c);
    // Lifecycle of an object subtree whose activeInHierarchy changed.
    void objectActivated(SceneObject& object);
    void objectDeactivated(SceneObject& object);
    // The set or order of live components changed: the per-frame lists are rebuilt before next use.
    void structureChanged() { ++structureVersion_; }

private:
    // A started routine. Slots are reused; a waiting list names a slot with its generation, so an entry
    // left behind by a stopped routine is recognised and dropped.
    struct RoutineSlot {
        Routine::Handle handle;
        Component* owner = nullptr;
        ObjectId object;
        uint64_t order = 0;           // start order: routines due in one frame resume in this order
        uint64_t suspendedFrame = 0;  // never resumed in the frame it waited in
        uint32_t generation = 0;
        bool running = false;
        bool finished = true;  // a free slot reads as finished
        bool timed = false;    // its entry is in one of the timed waits
    };
    struct RoutineEntry {
        uint64_t order;
        uint32_t slot;
        uint32_t generation;
    };
    struct TimedWait {
        double until;
        RoutineEntry entry;
    };
    struct InvokeSlot;

    void makeLive(Scene& scene);
    void activateTree(SceneObject& object);
    void createAndEnable(Component& c);
    void createAndEnableAll(const std::vector<ObjectId>& objects);
    void disable(Component& c);
    void runPendingStarts();
    void runPhysics();
    struct CallbackEntry {
        Component* component;
        ObjectId object;
    };
    enum Phase { PhysicsPhase, FramePhase, LateFramePhase, PointerPhase, PhaseCount };
    template <class Call>
    void runCallbacks(Phase phase, const Call& call, const char* name);
    void deliverPointerEvents();
    void rebuildCallbackLists();
    void runRoutines();
    uint32_t newRoutineSlot();
    void freeRoutineSlot(uint32_t index);
    // Runs the routine in `index` to its next wait, then files it by that wait (or frees it when it ended).
    void resumeRoutine(uint32_t index);
    void afterResume(uint32_t index);
    void fileRoutine(uint32_t index);
    void dropStaleTimedWaits();
    void admitStartedRoutines();
    void runInvokes();
    void destroyNow(SceneObject& object);
    // Stops the routines `belongs` picks and, with invokesToo, the delayed calls of dead objects.
    template <class Pred>
    void stopWhere(Pred belongs, bool invokesToo);
    void teardownTree(SceneObject& object);
    void flushDestroyed();
    void applySceneLoad();
    void collectFrom(const SceneObject& object);
    void suspendedFrame(double realDelta);

    Clock clock_;
    Input input_;
    DrivingInput driving_;
    UiPointer uiPointer_;
    UiFocus uiFocus_;
    PreferenceStore* prefs_ = nullptr;
    AppServices* app_ = nullptr;
    const Settings* settings_ = nullptr;
    AdNetwork* ads_ = nullptr;
    SceneSource source_;
    std::unique_ptr<Scene> scene_;
    std::unique_ptr<Scene> survivors_;
    std::string pendingLoad_;
    std::vector<std::function<void(const std::string&)>> sceneLoaded_;

    std::vector<RoutineSlot> routines_;
    std::vector<uint32_t> freeRoutines_;
    // Routines by what they wait for: the next frame (in start order), or a scaled or real time (min-heaps).
    std::vector<RoutineEntry> nextFrameRoutines_, dueRoutines_;
    // Started (or filed for the next frame outside the routine pass) since the clock last moved on: they
    // join nextFrameRoutines_ when it does, so none resumes in the frame it first waited in.
    std::vector<RoutineEntry> startedRoutines_;
    std::vector<RoutineEntry> refiled_;  // timed waits over in the frame they began: due again next frame
    bool nextFrameSorted_ = true;
    std::vector<TimedWait> scaledWaits_, realWaits_;
    size_t staleTimedWaits_ = 0;
    uint64_t routineOrder_ = 0;
    // The object release count at which every waiting routine's object was last seen alive.
    uint64_t routinesCheckedAt_ = ~uint64_t{0};
    std::vector<std::unique_ptr<InvokeSlot>> invokes_;
    struct PendingStart {
        Component* component;
        ObjectId object;
    };
    std::vector<PendingStart> pendingStarts_;
    std::vector<ObjectId> pendingDestroy_;
    std::vector<std::unique_ptr<SceneObject>> graveyard_;  // destroyed at once, freed at the end of the frame
    std::vector<std::unique_ptr<Scene>> oldScenes_;
    std::vector<CallbackEntry> callbackLists_[PhaseCount];
    uint64_t structureVersion_ = 1, listsVersion_ = 0;
    double physicsAccumulator_ = 0;

    float listenerVolume_ = 1.0f;
    Vec2 screenSize_{1920, 1080};
    bool quitRequested_ = false;
    bool suspended_ = false;
    std::function<void()> renderHook_;
    std::function<void(double)> audioHook_;
    Runtime* previous_ = nullptr;
};

}  // namespace th
