#pragma once
// The advertising and consent list of component types for the reflection registry, after the platform's.
namespace th {
void registerAdsTypes();
}  // namespace th
