#pragma once
// The level play's list of component types, each registered by its own registerType(); after the platform's.
namespace th {
void registerLevelPlayTypes();
}  // namespace th
