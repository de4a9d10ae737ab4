/*
 * Calls the static registerType() of each world component in turn, which describes the type and
 * its fields under a name. A new world component needs its header included above and a line in
 * this list, or this function leaves it unregistered.
 */
#include "world/world_types.h"

#include "world/check_triggers.h"
#include "world/effects_spawner.h"
#include "world/fail_check.h"
#include "world/flasher.h"
#include "world/mission_controller.h"
#include "world/task_controller.h"
#include "world/ai_look.h"
#include "world/animation_script.h"
#include "world/auto_move_and_rotate.h"
#include "world/auto_time_scale.h"
#include "world/emission.h"
#include "world/move_to_point.h"
#include "world/move_towards.h"
#include "world/movement_controller.h"
#include "world/nav_way_points.h"
#include "world/offset_material.h"
#include "world/police_lights.h"
#include "world/scene_notes.h"
#include "world/set_active_status.h"
#include "world/sky_rotation.h"
#include "world/smooth_look_at.h"
#include "world/update_position.h"
#include "world/way_points.h"

namespace th {

// No component is created here: the calls are static and record descriptions only.
void registerWorldTypes() {
    CheckTriggers::registerType();
    FailCheck::registerType();
    EffectsSpawner::registerType();
    // Besides its fields, this one registers the shared static instance and two operations that
    // can be called by name.
    TaskController::registerType();
    MissionController::registerType();
    flasher::registerType();
    // Path followers and watchers
    WayPoints::registerType();
    AILook::registerType();
    NavWayPoints::registerType();
    moveToPoint::registerType();
    SmoothLookAt::registerType();
    MoveTowards::registerType();
    // Ambient animators and scene notes
    AnimationScript::registerType();
    PoliceLights::registerType();
    Emission::registerType();
    OffsetMaterial::registerType();
    SkyRotation::registerType();
    MovementController::registerType();
    AutoMoveAndRotate::registerType();
    UpdatePosition::registerType();
    SetActiveStatus::registerType();
    AutoTimeScale::registerType();
    // Also registers the Shape enum, which therefore has no line of its own. This and the next
    // three types share one header, scene_notes.h.
    GizmoObject::registerType();
    SeparatorAttribute::registerType();
    StoryOfGame::registerType();
    UsingThirdPerson::registerType();
}

}  // namespace th
