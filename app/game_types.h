#pragma once
// Registers every game component type, record and enumeration with the reflection registry (once per
// process), after the platform types they build on.
namespace th {
void registerGameTypes();
}  // namespace th
