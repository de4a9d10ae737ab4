#include "platform/platform_types.h"

namespace th {

void registerPhysicsTypes() {}

}  // namespace th
