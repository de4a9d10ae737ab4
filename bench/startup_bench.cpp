// Start-up: the program from its options to the first frame of the menu, headless, on the shipped
// content. In-process (the program's own start-up, then its teardown) and as a new process, timed from
// the spawn until the first menu frame has run (the script's summary line after one frame).
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>

#include "app/program.h"
#include "platform/core/log.h"

extern char** environ;

namespace th {
namespace {

namespace fs = std::filesystem;

// A folder with a one-frame script and a preference store of a returning player (made by the first run).
struct StartUpFolder {
    StartUpFolder() : dir(fs::temp_directory_path() / ("trailhaul-startup-" + std::to_string(std::random_device{}()))) {
        fs::create_directories(dir);
        std::ofstream(script()) << "frames 1\n";
    }
    ~StartUpFolder() {
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
    std::string script() const { return (dir / "first_frame.script").string(); }
    std::string prefs() const { return (dir / "prefs.sqlite").string(); }
    std::vector<std::string> args() const {
        return {"--headless", "--scene", "MainMenu", "--script", script(), "--prefs", prefs(), "--content",
                TRAILHAUL_SOURCE_CONTENT};
    }

    fs::path dir;
};

// Types register once per process, so every run after the first is what a second start-up in the same
// process would cost; the teardown at the end of runProgram is inside the figure.
void BM_StartUpToFirstMenuFrameInProcess(benchmark::State& state) {
    Log::get().setEcho(false);
    StartUpFolder folder;
    std::ostringstream out, err;
    for (auto _ : state) {
        out.str("");
        if (runProgram(folder.args(), folder.dir.string(), out, err) != 0) {
            state.SkipWithError(("start-up failed: " + err.str() + out.str()).c_str());
            break;
        }
    }
}
double fastest(const std::vector<double>& v) { return *std::min_element(v.begin(), v.end()); }
double slowest(const std::vector<double>& v) { return *std::max_element(v.begin(), v.end()); }

BENCHMARK(BM_StartUpToFirstMenuFrameInProcess)
    ->Unit(benchmark::kMillisecond)
    ->ComputeStatistics("min", fastest)
    ->ComputeStatistics("max", slowest);

// The program this build made; TRAILHAUL_BENCH_PROGRAM names another build's, to set them side by side.
std::string programToRun() {
    const char* other = std::getenv("TRAILHAUL_BENCH_PROGRAM");
    return other && *other ? other : TRAILHAUL_PROGRAM;
}

// Runs the program and reads its output until the summary line, which it writes (and flushes) once the
// first menu frame has run. The process id to wait for, or -1 with the reason.
pid_t spawnToFirstFrame(const StartUpFolder& folder, std::string& firstLine, std::string& error) {
    int fds[2];
    if (pipe(fds) != 0) {
        error = "no pipe";
        return -1;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addclose(&actions, fds[0]);
    posix_spawn_file_actions_addclose(&actions, fds[1]);
    const std::string program = programToRun();
    std::vector<std::string> args = folder.args();
    args.insert(args.begin(), program);
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    int spawned = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(fds[1]);
    firstLine.clear();
    char buf[256];
    ssize_t n = 0;
    while (spawned == 0 && firstLine.find('\n') == std::string::npos && (n = read(fds[0], buf, sizeof buf)) > 0)
        firstLine.append(buf, static_cast<size_t>(n));
    close(fds[0]);
    if (spawned != 0) {
        error = "cannot start " + program;
        return -1;
    }
    return pid;
}

bool finished(pid_t pid, const std::string& firstLine, std::string& error) {
    int status = 0;
    waitpid(pid, &status, 0);
    if (firstLine.starts_with("0 passed, 0 failed") && WIFEXITED(status) && WEXITSTATUS(status) == 0) return true;
    error = "the program did not reach its first menu frame: " + firstLine;
    return false;
}

void BM_StartUpToFirstMenuFrameProcess(benchmark::State& state) {
    StartUpFolder folder;
    std::string firstLine, error;
    for (auto _ : state) {
        pid_t pid = spawnToFirstFrame(folder, firstLine, error);
        state.PauseTiming();
        bool ok = pid > 0 && finished(pid, firstLine, error);
        state.ResumeTiming();
        if (!ok) {
            state.SkipWithError(error.c_str());
            break;
        }
    }
}
BENCHMARK(BM_StartUpToFirstMenuFrameProcess)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->ComputeStatistics("min", fastest)
    ->ComputeStatistics("max", slowest);

}  // namespace
}  // namespace th
