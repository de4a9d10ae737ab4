#pragma once
// The level world's list of its component types for the reflection registry, after the platform's.
namespace th {
void registerWorldTypes();
}  // namespace th
