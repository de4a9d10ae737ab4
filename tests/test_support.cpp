#include "tests/test_support.h"

#include <random>

#include "platform/log.h"
#include "platform/platform_types.h"

namespace th::test {

TempDir::TempDir() {
    std::random_device rd;
    path_ = std::filesystem::temp_directory_path() / ("trailhaul-test-" + std::to_string(rd()) + std::to_string(rd()));
    std::filesystem::create_directories(path_);
}

TempDir::~TempDir() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
}

LiveRuntime::LiveRuntime() {
    registerPlatformTypes();
    Log::get().setEcho(false);
}

}  // namespace th::test
