// Recorded drives: a small yard built in code, whose truck is pushed by the driving controls through
// the physics, recorded and played back bit for bit; a replay that drifts says where; a damaged, cut
// or foreign file is refused with its reason; the program records a script's drive and replays it.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <limits>
#include <optional>
#include <sstream>

#include "app/program.h"
#include "platform/core/log.h"
#include "platform/core/reflection.h"
#include "platform/core/runtime.h"
#include "platform/input/drive_recorder.h"
#include "platform/input/drive_replay.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigid_body.h"
#include "tests/test_support.h"

namespace th {
namespace {

// A truck the driving controls push: throttle forward, steering sideways, the handbrake halves its
// speed, a reset puts it back at the start. Every step's position is kept.
class PushedByDriving : public Component {
public:
    std::vector<Vec3> trail;

    void resetNow() {
        object().setPosition({0, 0, 0});
        getComponent<RigidBody>()->setVelocity({});
    }
    void onPhysicsStep() override {
        const DrivingControls& c = runtime().driving().controls();
        RigidBody& body = *getComponent<RigidBody>();
        if (c.reset) resetNow();
        body.AddForce({c.throttle * 40 - c.brake * 10, 0, c.steer * 15});
        if (c.handbrake) body.setVelocity(body.velocity() * 0.5f);
        trail.push_back(object().position());
    }
};

}  // namespace

void test::registerDriveRecordingTestTypes() { registerComponent<PushedByDriving>("PushedByDriving"); }

namespace {

namespace fs = std::filesystem;

constexpr int kFrames = 150;

struct Yard {
    Yard() {
        test::registerTestTypes();
        Log::get().setEcho(false);
        auto scene = std::make_unique<Scene>("Yard");
        SceneObject& t = scene->create("Truck");
        t.setTag("Player");
        auto& body = t.addComponent<RigidBody>();
        body.useGravity = false;
        t.addComponent<BoxShape>();
        t.addComponent<PushedByDriving>();
        runtime.replaceScene(std::move(scene));
        truck = runtime.scene().find("Truck");
    }
    PushedByDriving& pushed() { return *truck->getComponent<PushedByDriving>(); }
    DriveProbe probe() {
        return {[this] { return truck; },
                [this] { return truck->position().x > 3 ? DriveOutcome::Won : DriveOutcome::Driving; }};
    }
    // The same drive every time: script values, a reset by the game, the keys, a reset key.
    void drive() {
        DrivingInput& d = runtime.driving();
        Input& keys = runtime.input();
        for (int f = 0; f < kFrames; ++f) {
            if (f == 0) d.holdScript({1, 0.5f, 0, false, false});
            if (f == 40) {
                pushed().resetNow();  // the reset button: the game resets, the input hears of it
                d.noteReset();
            }
            if (f == 41) d.holdScript({-0.5f, -1, 0.2f, true, false});
            if (f == 70) d.releaseScript(), keys.keyDown("Up"), keys.keyDown("R");
            if (f == 90) keys.keyUp("R"), keys.keyDown("Left");
            runtime.frame();
        }
        keys.keyUp("Up");
        keys.keyUp("Left");
    }
    Runtime runtime;
    SceneObject* truck = nullptr;
};

bool sameBits(const std::vector<Vec3>& a, const std::vector<Vec3>& b) {
    return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * sizeof(Vec3)) == 0;
}

// A live drive recorded, as a file's bytes, with the trail it left.
struct Recorded {
    DriveRecording recording;
    std::vector<Vec3> trail;
};

Recorded recordDrive() {
    Yard yard;
    DriveRecorder recorder(yard.probe());
    DriveRecording header;
    header.programVersion = "test-build";
    header.scene = "Yard";
    header.level = 3;
    header.truck = 1;
    recorder.start(header);
    yard.runtime.driving().setStepHook([&](DrivingControls& c, bool byGame) { recorder.step(c, byGame); });
    yard.drive();
    recorder.finish(kFrames);
    return {recorder.recording(), yard.pushed().trail};
}

// Replays on a fresh yard; returns the trail and the report.
std::pair<std::vector<Vec3>, std::string> replayDrive(const DriveRecording& r, bool* reproduced = nullptr,
                                                     std::optional<uint64_t>* drift = nullptr) {
    Yard yard;
    DriveReplay replay(r, yard.probe());
    yard.runtime.driving().setStepHook([&](DrivingControls& c, bool) { replay.step(c); });
    for (uint64_t f = 0; f < r.frames; ++f) yard.runtime.frame();
    replay.finish();
    if (reproduced) *reproduced = replay.reproduced();
    if (drift) *drift = replay.driftStep();
    return {yard.pushed().trail, replay.report("test-build", 0.02)};
}

TEST(DriveRecording, ARecordedDriveReplaysBitForBitAndTheSameInputDrivesTheSameTwice) {
    const Recorded first = recordDrive();
    const Recorded second = recordDrive();
    ASSERT_EQ(first.trail.size(), 125u);  // 150 frames of 1/60 s
    EXPECT_TRUE(sameBits(first.trail, second.trail));
    EXPECT_NE(first.trail[39].x, first.trail[60].x);  // the input moved it

    const DriveRecording& r = first.recording;
    EXPECT_EQ(r.steps.size(), 125u);
    EXPECT_EQ(r.checks.size(), 4u);  // before steps 25, 50, 75, 100
    EXPECT_EQ(r.outcome, DriveOutcome::Won);
    // Resets are kept: the game's (frame 40) and the key's (frame 70), one step each.
    int resets = 0;
    for (const DrivingControls& c : r.steps) resets += c.reset;
    EXPECT_EQ(resets, 2);

    DriveRecording read;
    std::string error;
    ASSERT_TRUE(decodeDriveRecording(encodeDriveRecording(r), "drive.rec", read, error)) << error;
    EXPECT_EQ(encodeDriveRecording(read), encodeDriveRecording(r));
    EXPECT_EQ(read.scene, "Yard");
    EXPECT_EQ(read.level, 3);
    EXPECT_EQ(read.truck, 1);
    EXPECT_EQ(read.programVersion, "test-build");

    bool reproduced = false;
    std::optional<uint64_t> drift;
    auto [trail, report] = replayDrive(read, &reproduced, &drift);
    EXPECT_TRUE(sameBits(trail, first.trail));
    EXPECT_TRUE(reproduced);
    EXPECT_FALSE(drift);
    EXPECT_EQ(report, "replay: reproduced: " + describeOutcome(r.outcome, r.outcomeStep, 0.02) + "\n");
}

TEST(DriveRecording, AReplayThatDriftsSaysWhereAndWhetherTheOutcomeStillCame) {
    DriveRecording r = recordDrive().recording;
    r.programVersion = "older-build";
    for (int i = 30; i < 40; ++i) r.steps[i].throttle = -1;  // another program would have driven these
    bool reproduced = true;
    std::optional<uint64_t> drift;
    auto [trail, report] = replayDrive(r, &reproduced, &drift);
    ASSERT_TRUE(drift);
    EXPECT_EQ(*drift, 50u);  // the first check after the change
    EXPECT_NE(report.find("replay: drifted from the recording at step 50 (1.00 s); recorded by version older-build, "
                          "this is test-build\n"),
              std::string::npos)
        << report;

    // Nothing driven in the replay: the recorded win is not reproduced.
    DriveRecording idle = r;
    for (DrivingControls& c : idle.steps) c = {};
    replayDrive(idle, &reproduced, &drift);
    EXPECT_FALSE(reproduced);
    auto [idleTrail, idleReport] = replayDrive(idle);
    EXPECT_NE(idleReport.find("replay: not reproduced: recorded won at"), std::string::npos) << idleReport;
    EXPECT_NE(idleReport.find(", replayed still driving after 2.50 s\n"), std::string::npos) << idleReport;
}

// Re-seals bytes changed on purpose, so that the reader's other checks are reached.
std::string resealed(std::string bytes) {
    bytes.resize(bytes.size() - 8);
    uint64_t h = 14695981039346656037ull;
    for (unsigned char c : bytes) h = (h ^ c) * 1099511628211ull;
    bytes.append(reinterpret_cast<const char*>(&h), 8);
    return bytes;
}

TEST(DriveRecording, DamagedCutOrForeignFilesAreRefusedWithTheirReason) {
    const DriveRecording r = recordDrive().recording;
    const std::string good = encodeDriveRecording(r);
    // Where the fields lie: magic 8, format 4, version 2+10, scene 2+4, level, truck, interval 4 each,
    // backlog 8, frames 8, outcome 1, outcome step 4, then the run count.
    const size_t runsAt = 8 + 4 + 12 + 6 + 12 + 16 + 5;
    auto patched = [&](size_t at, const void* bytes, size_t n) {
        std::string s = good;
        std::memcpy(s.data() + at, bytes, n);
        return resealed(s);
    };
    const uint32_t hugeRuns = 0x7fffffff, format2 = 2;
    const float nan = std::numeric_limits<float>::quiet_NaN();
    std::string flipped = good;
    flipped[good.size() / 2] ^= 0x10;
    const std::pair<std::string, const char*> cases[] = {
        {"", "not a recorded drive"},
        {"{\"scene\": \"GamePlay\"}", "not a recorded drive"},
        {good.substr(0, 20), "damaged or cut short"},
        {good.substr(0, good.size() - 1), "damaged or cut short"},
        {flipped, "damaged or cut short"},
        {patched(8, &format2, 4), "recorded in format 2; this build reads format 1"},
        {patched(runsAt, &hugeRuns, 4), "damaged: 2147483647 runs of steps do not fit in the file"},
        {patched(runsAt + 4 + 4, &nan, 4), "damaged: run 1 holds controls out of range"},
        {good.substr(0, good.size() - 8) + "xxxx" + good.substr(good.size() - 8), "damaged or cut short"},
    };
    for (const auto& [bytes, message] : cases) {
        DriveRecording out;
        out.scene = "untouched";
        std::string error;
        EXPECT_FALSE(decodeDriveRecording(bytes, "drive.rec", out, error)) << message;
        EXPECT_EQ(error.rfind(std::string("drive.rec: ") + message, 0), 0u) << error;
        EXPECT_EQ(out.scene, "untouched");
    }
    // Every cut of a good file is refused.
    for (size_t n = 0; n < good.size(); ++n) {
        DriveRecording out;
        std::string error;
        EXPECT_FALSE(decodeDriveRecording(std::string_view(good).substr(0, n), "drive.rec", out, error)) << n;
    }
    // A file past the size a recording can have is refused without reading it all.
    test::TempDir dir;
    std::ofstream(dir.file("big.rec")) << good;
    fs::resize_file(dir.file("big.rec"), DriveRecording::kMaxFileBytes + 1);
    DriveRecording out;
    std::string error;
    EXPECT_FALSE(readDriveRecording(dir.file("big.rec"), out, error));
    EXPECT_EQ(error, dir.file("big.rec") + ": larger than a recorded drive can be (67108864 bytes)");
    EXPECT_FALSE(readDriveRecording(dir.file("none.rec"), out, error));
    EXPECT_EQ(error, dir.file("none.rec") + ": cannot be read");
}

TEST(DriveRecording, TheProgramRecordsAScriptsDriveAndReplaysIt) {
    test::registerTestTypes();
    test::TempDir dir;
    fs::create_directories(dir.path() / "content" / "scenes");
    std::ofstream(dir.file("content/scenes/Splash.json")) << R"({"scene": "Splash", "objects": []})";
    std::ofstream(dir.file("content/scenes/Yard.json")) << R"({"scene": "Yard", "objects": [{"name": "Truck", "tag": "Player",
        "components": [{"type": "RigidBody", "fields": {"useGravity": false}}, {"type": "BoxShape"}, {"type": "PushedByDriving"}]}]})";
    std::ofstream(dir.file("drive.script")) << "frames 10\nscene Yard\ndrive 1 0.5\nframes 40\nkey R down\nframes 1\n"
                                               "key R up\ndrive 0 0 1\nframes 30\nexpect @Truck.position.x > 1\n";
    auto run = [&](std::vector<std::string> args, std::ostringstream& out, std::ostringstream& err) {
        args.insert(args.end(), {"--headless", "--content", dir.file("content"), "--prefs", dir.file("prefs.sqlite")});
        return runProgram(args, dir.file("bin"), out, err);
    };
    std::ostringstream out, err;
    ASSERT_EQ(run({"--script", dir.file("drive.script"), "--record", dir.file("drive.rec")}, out, err), 0)
        << out.str() << err.str();
    DriveRecording r;
    std::string error;
    ASSERT_TRUE(readDriveRecording(dir.file("drive.rec"), r, error)) << error;
    EXPECT_EQ(r.scene, "Yard");  // the Splash frames before the drive are not in it
    EXPECT_EQ(r.frames, 72u);

    std::ostringstream replayed, replayErr;
    EXPECT_EQ(run({"--replay", dir.file("drive.rec")}, replayed, replayErr), 0) << replayed.str() << replayErr.str();
    EXPECT_NE(replayed.str().find("replay: Yard, " + std::to_string(r.steps.size()) + " steps recorded by "),
              std::string::npos)
        << replayed.str();
    EXPECT_NE(replayed.str().find("\nreplay: reproduced: still driving after "), std::string::npos) << replayed.str();
    EXPECT_EQ(replayed.str().find("drifted"), std::string::npos) << replayed.str();

    std::ofstream(dir.file("foreign.rec")) << "#!/bin/sh\n";
    std::ostringstream o2, e2;
    EXPECT_EQ(run({"--replay", dir.file("foreign.rec")}, o2, e2), 2);
    EXPECT_EQ(e2.str(), "trailhaul: " + dir.file("foreign.rec") + ": not a recorded drive (it does not start as one)\n");
    std::ostringstream o3, e3;
    EXPECT_EQ(run({"--replay", dir.file("drive.rec"), "--script", dir.file("drive.script")}, o3, e3), 2);
    EXPECT_NE(e3.str().find("--replay plays a recorded drive on its own"), std::string::npos) << e3.str();
}

}  // namespace
}  // namespace th
