#pragma once
// Settings of the vehicle package shared by every truck: how the phone edition takes driving input.
#include <cstdint>

#include "platform/core/component.h"

namespace th {

enum class MobileInputMode : int32_t { TouchButtons, Tilt, SteeringWheel };

class VehicleSettings : public Component {
public:
    static void registerType();

    static inline MobileInputMode mobileController = MobileInputMode::TouchButtons;
};

}  // namespace th
