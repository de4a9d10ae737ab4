#pragma once
// The garage's list of its component types for the reflection registry, after the platform's.
namespace th {
void registerGarageTypes();
}  // namespace th
