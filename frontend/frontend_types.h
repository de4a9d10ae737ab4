#pragma once
// The front end's list of its component types for the reflection registry, after the platform's.
namespace th {
void registerFrontEndTypes();
}  // namespace th
