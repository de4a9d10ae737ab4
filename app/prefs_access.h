#pragma once
// The saved keys as the script driver reads and writes them. The program hands it the game's own
// preference store; tests may hand it any store of their own.
#include <cstdint>
#include <string>

namespace th {

class PreferenceStore;

class PrefsAccess {
public:
    virtual ~PrefsAccess() = default;
    virtual bool hasKey(const std::string& key) const = 0;
    // 0 for a key that is absent or holds the other kind of number.
    virtual int32_t getInt(const std::string& key) const = 0;
    virtual float getFloat(const std::string& key) const = 0;
    virtual void setInt(const std::string& key, int32_t value) = 0;
    virtual void setFloat(const std::string& key, float value) = 0;
    virtual void clear() = 0;
};

class PreferenceStoreAccess : public PrefsAccess {
public:
    explicit PreferenceStoreAccess(PreferenceStore& store) : store_(store) {}
    bool hasKey(const std::string& key) const override;
    int32_t getInt(const std::string& key) const override;
    float getFloat(const std::string& key) const override;
    void setInt(const std::string& key, int32_t value) override;
    void setFloat(const std::string& key, float value) override;
    void clear() override;

private:
    PreferenceStore& store_;
};

}  // namespace th
