/*
 * Each call goes straight to the preference store given at construction, with nothing cached or
 * converted on the way. The store is held by reference, so it must outlive this object.
 */
#include "app/prefs_access.h"

#include "platform/services/preference_store.h"

namespace th {

bool PreferenceStoreAccess::hasKey(const std::string& key) const { return store_.hasKey(key); }
int32_t PreferenceStoreAccess::getInt(const std::string& key) const { return store_.getInt(key); }
float PreferenceStoreAccess::getFloat(const std::string& key) const { return store_.getFloat(key); }
void PreferenceStoreAccess::setInt(const std::string& key, int32_t value) { store_.setInt(key, value); }
void PreferenceStoreAccess::setFloat(const std::string& key, float value) { store_.setFloat(key, value); }
void PreferenceStoreAccess::clear() { store_.clear(); }

}  // namespace th
