#pragma once
// The level play's list of its component types for the reflection registry, after the platform's.
namespace th {
void registerLevelPlayTypes();
}  // namespace th
