#pragma once
// The ads and consent list of component types, each registered by its own registerType(); after the
// platform's.
namespace th {
void registerAdsTypes();
}  // namespace th
