/*
 * Binds the names of the visual components, and of the records and enum registered with them, to
 * their C++ members in the reflection registry. One call runs the chains from top to bottom, each
 * opening a type and then hanging its members on it. Within a chain, field takes a data member,
 * property a single member pointer with an explicit value type, op a method to call by name, and
 * namedValues a getter and setter pair for values looked up by a run-time name. The names are
 * plain strings, so renaming a C++ member does not change the name it is registered under.
 */
#include "platform/visual/animator.h"
#include "platform/visual/camera.h"
#include "platform/visual/light.h"
#include "platform/visual/mesh_renderer.h"
#include "platform/visual/particle_emitter.h"
#include "platform/core/platform_types.h"
#include "platform/core/reflection.h"
#include "platform/visual/sky_material.h"
#include "platform/visual/sprite_renderer.h"

namespace th {

void registerSceneVisualTypes() {
    registerRecord<AnimatorCurve>("AnimatorCurve")
        .field("component", &AnimatorCurve::component)
        .field("field", &AnimatorCurve::field)
        .field("from", &AnimatorCurve::from)
        .field("to", &AnimatorCurve::to)
        .field("pingPong", &AnimatorCurve::pingPong);
    registerRecord<AnimatorState>("AnimatorState")
        .field("name", &AnimatorState::name)
        .field("length", &AnimatorState::length)
        .field("loop", &AnimatorState::loop)
        .field("next", &AnimatorState::next)
        .field("listeners", &AnimatorState::listeners)
        .field("curves", &AnimatorState::curves);
    registerRecord<AnimatorTransition>("AnimatorTransition")
        .field("from", &AnimatorTransition::from)
        .field("to", &AnimatorTransition::to)
        .field("parameter", &AnimatorTransition::parameter)
        .field("value", &AnimatorTransition::value);
    // The currentState and stateTime entries name their value type and give one accessor with no
    // setter beside it, unlike states, transitions and defaultState, which are bound straight to
    // data members. Values outside this fixed list go through getNamed and setNamed.
    registerComponent<Animator>("Animator")
        .field("states", &Animator::states)
        .field("transitions", &Animator::transitions)
        .field("defaultState", &Animator::defaultState)
        .property<std::string>("currentState", &Animator::currentState)
        .property<float>("stateTime", &Animator::stateTime)
        .op("SetBool", &Animator::SetBool)
        .op("Play", &Animator::Play)
        .namedValues(&Animator::getNamed, &Animator::setNamed);

    registerComponent<Camera>("Camera")
        .field("fieldOfView", &Camera::fieldOfView)
        .field("nearClip", &Camera::nearClip)
        .field("farClip", &Camera::farClip);
    registerComponent<Light>("Light")
        .field("color", &Light::color)
        .field("intensity", &Light::intensity)
        .field("range", &Light::range);
    registerComponent<ParticleEmitter>("ParticleEmitter")
        .field("loop", &ParticleEmitter::loop)
        .field("playOnAwake", &ParticleEmitter::playOnAwake)
        .field("emissionRate", &ParticleEmitter::emissionRate)
        .field("lifetime", &ParticleEmitter::lifetime)
        .field("duration", &ParticleEmitter::duration)
        .field("maxParticles", &ParticleEmitter::maxParticles)
        .property<bool>("isPlaying", &ParticleEmitter::isPlaying)
        .property<int32_t>("particleCount", &ParticleEmitter::particleCount)
        .op("Play", &ParticleEmitter::Play)
        .op("Stop", &ParticleEmitter::Stop)
        .op("Clear", &ParticleEmitter::Clear);
    // SkyMaterial::registerType holds the same chain, so a member added to one has to be added to
    // the other for both to describe the type alike. The float properties sit in a private
    // MaterialProperties and have no field here; namedValues is the way to them by name.
    registerComponent<SkyMaterial>("SkyMaterial")
        .field("tint", &SkyMaterial::tint)
        .field("exposure", &SkyMaterial::exposure)
        .op("SetFloat", &SkyMaterial::SetFloat)
        .namedValues(&SkyMaterial::getNamed, &SkyMaterial::setNamed);
    // Each name is paired by hand with its number, "Capsule" with 2 for instance, so reordering or
    // inserting enumerators in MeshShapeKind does not update this table.
    registerEnum<MeshShapeKind>("MeshShapeKind",
                                {{"Box", 0}, {"Sphere", 1}, {"Capsule", 2}, {"Cylinder", 3}, {"Plane", 4}});
    registerComponent<MeshRenderer>("MeshRenderer")
        .field("shape", &MeshRenderer::shape)
        .field("color", &MeshRenderer::color)
        .field("emissionColor", &MeshRenderer::emissionColor)
        .field("textureOffset", &MeshRenderer::textureOffset)
        .op("SetFloat", &MeshRenderer::SetFloat)
        .namedValues(&MeshRenderer::getNamed, &MeshRenderer::setNamed);
    // The same two fields as in SpriteRenderer::registerType; keep the two lists in step.
    registerComponent<SpriteRenderer>("SpriteRenderer")
        .field("sprite", &SpriteRenderer::sprite)
        .field("color", &SpriteRenderer::color);
}

}  // namespace th
