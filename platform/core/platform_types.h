#pragma once
// The platform's list of its component types for the reflection registry. Each type registers itself
// (with the records and enumerations only it uses) through its own static registerType(), beside the
// class; this list calls them in an order the registry accepts: a base before the types derived from it.
namespace th {
void registerPlatformTypes();
}  // namespace th
