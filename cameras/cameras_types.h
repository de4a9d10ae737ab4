#pragma once

namespace th {

// The follow cameras and the camera switcher.
void registerCamerasTypes();

}  // namespace th
