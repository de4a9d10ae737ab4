#pragma once
// The front end's list of component types, each registered by its own registerType(); after the platform's.
namespace th {
void registerFrontEndTypes();
}  // namespace th
