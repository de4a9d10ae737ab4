#pragma once

namespace th {

// Registers the garage's components; once per process, after the platform types.
void registerGarageTypes();

}  // namespace th
