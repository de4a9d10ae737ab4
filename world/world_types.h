#pragma once
// Registers the level world's components; once per process, after the platform and level-play types.
namespace th {
void registerWorldTypes();
}  // namespace th
