#pragma once
// Small helpers shared by the unit tests.
#include <filesystem>
#include <string>

namespace th::test {

// A fresh folder under the system's temporary folder, removed when the holder goes away.
class TempDir {
public:
    TempDir();
    ~TempDir();
    const std::filesystem::path& path() const { return path_; }
    std::string file(const std::string& name) const { return (path_ / name).string(); }

private:
    std::filesystem::path path_;
};

}  // namespace th::test
