#pragma once
// Registers every platform component type with the reflection registry (once per process).
namespace th {
void registerPlatformTypes();

// Parts registered by their own files.
void registerUiTypes();
void registerPhysicsTypes();
}  // namespace th
