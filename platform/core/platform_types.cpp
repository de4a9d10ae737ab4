/*
 * Fills the reflection registry with the platform's component types by calling one static
 * registration function after another. The order matters because the registry looks up a base
 * type, an enumeration or a record at the moment it is named, and throws std::logic_error when it
 * is not there yet. References between components set no such order: a reference field keeps only
 * the C++ type it points to, and the component type is looked up when asked for.
 */
#include "platform/core/platform_types.h"

#include "platform/audio/audio_mixer.h"
#include "platform/audio/audio_source.h"
#include "platform/input/key_event.h"
#include "platform/physics/character_body.h"
#include "platform/physics/collider.h"
#include "platform/navigation/nav_mesh_surface.h"
#include "platform/navigation/navigation_agent.h"
#include "platform/physics/rigid_body.h"
#include "platform/terrain/river_sounds.h"
#include "platform/terrain/road_placement.h"
#include "platform/terrain/terrain.h"
#include "platform/physics/trigger_event.h"
#include "platform/scene_files/scene_loader.h"
#include "platform/ui/object_switch.h"
#include "platform/ui/show_event.h"
#include "platform/ui/ui_button.h"
#include "platform/ui/ui_fade_group.h"
#include "platform/ui/ui_image.h"
#include "platform/ui/ui_rect.h"
#include "platform/ui/ui_slider.h"
#include "platform/ui/ui_text_label.h"
#include "platform/ui/touch_control.h"
#include "platform/ui/input_mode_mark.h"
#include "platform/ui/touch_control_panel.h"
#include "platform/ui/ui_toggle.h"
#include "platform/vehicle/cab_pedal.h"
#include "platform/vehicle/screen_drop_effect.h"
#include "platform/vehicle/steering_wheel.h"
#include "platform/vehicle/truck_sounds.h"
#include "platform/vehicle/vehicle_camera.h"
#include "platform/vehicle/vehicle_controller.h"
#include "platform/vehicle/vehicle_wheel.h"
#include "platform/vehicle/vehicle_settings.h"
#include "platform/visual/animator.h"
#include "platform/visual/camera.h"
#include "platform/visual/light.h"
#include "platform/visual/mesh_renderer.h"
#include "platform/visual/particle_emitter.h"
#include "platform/visual/sky_material.h"
#include "platform/visual/sprite_renderer.h"
#include "platform/visual/stride_swing.h"

namespace th {

// Meant to run once: addComponent throws for a name or C++ type it already holds. A new type goes
// after its base, and after whichever call registers the enumerations and records that its fields
// and operations use.
void registerPlatformTypes() {
    // UI
    TextLabel::registerType();
    Button::registerType();
    Image::registerType();
    Slider::registerType();
    Toggle::registerType();
    KeyEvent::registerType();
    TouchControl::registerType();
    TouchControlPanel::registerType();
    FadeGroup::registerType();
    UiRect::registerType();
    ObjectSwitch::registerType();
    ShowEvent::registerType();
    SceneLoader::registerType();
    // Audio
    AudioSource::registerType();
    AudioMixer::registerType();
    // Visuals
    Animator::registerType();
    Camera::registerType();
    Light::registerType();
    ParticleEmitter::registerType();
    SkyMaterial::registerType();
    MeshRenderer::registerType();
    SpriteRenderer::registerType();
    // Vehicle package and the screen drop effect
    VehicleWheel::registerType();
    VehicleController::registerType();
    SteeringWheel::registerType();
    CabPedal::registerType();
    TruckSounds::registerType();
    VehicleCamera::registerType();
    VehicleSettings::registerType();
    InputModeMark::registerType();  // after the input modes it names
    ScreenDropEffect::registerType();
    // Physics: the shapes after the Collider they derive from
    Collider::registerType();
    // addComponent finds the base by its C++ type and stores a pointer to it straight away, so a
    // derived shape registered ahead of Collider would throw instead of being linked later.
    BoxShape::registerType();
    SphereShape::registerType();
    CapsuleShape::registerType();
    CharacterBody::registerType();
    StrideSwing::registerType();
    MeshShape::registerType();
    Terrain::registerType();
    RiverSounds::registerType();
    RoadPlacement::registerType();
    RigidBody::registerType();
    TriggerEvent::registerType();
    // Navigation
    NavMeshSurface::registerType();
    NavigationAgent::registerType();
}

}  // namespace th
