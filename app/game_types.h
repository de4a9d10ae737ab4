#pragma once
// The one entry to the reflection registry: every platform and game component type, record and
// enumeration, registered on the first call; later calls do nothing. The program, the tests and the
// benchmarks all come through here.
namespace th {
void registerAllTypes();
}  // namespace th
