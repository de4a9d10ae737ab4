// The trailhaul program.
#include <signal.h>

#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include "app/program.h"
#include "app/window/sdl_window.h"

int main(int argc, char** argv) {
    // A file size limit (ulimit -f) would otherwise kill the game mid-write; ignored, the write fails
    // with EFBIG and the saved-progress store reports it like a full disk.
    signal(SIGXFSZ, SIG_IGN);
    std::vector<std::string> args(argv + 1, argv + argc);
    std::error_code ec;
    std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec) exe = std::filesystem::absolute(argc > 0 ? argv[0] : "trailhaul", ec);
    try {
        return th::runProgram(args, exe.parent_path().string(), std::cout, std::cerr,
                              [] { return std::make_unique<th::SdlWindow>(); });
    } catch (const std::exception& e) {
        std::cerr << "trailhaul: " << e.what() << "\n";
        return 2;
    }
}
