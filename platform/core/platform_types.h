#pragma once
// Registers every platform component type with the reflection registry (once per process).
namespace th {
void registerPlatformTypes();

// Parts registered by their own files.
void registerUiTypes();
void registerAudioTypes();
void registerSceneVisualTypes();  // animator, lights, particles, sky, renderers
void registerVehicleTypes();      // vehicle package and the screen drop effect
void registerPhysicsTypes();
}  // namespace th
