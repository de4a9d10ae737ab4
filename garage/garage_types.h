#pragma once
// The garage's list of component types, each registered by its own registerType(); after the platform's.
namespace th {
void registerGarageTypes();
}  // namespace th
