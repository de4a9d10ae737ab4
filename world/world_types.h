#pragma once
// The level world's list of component types, each registered by its own registerType(); after the platform's.
namespace th {
void registerWorldTypes();
}  // namespace th
