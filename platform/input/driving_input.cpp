#include "platform/input/driving_input.h"

namespace th {

void DrivingInput::beginStep() { controls_.reset = false; }

}  // namespace th
