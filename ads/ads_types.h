#pragma once

namespace th {

// Registers the advertising and consent components; once per process, after the platform types.
void registerAdsTypes();

}  // namespace th
