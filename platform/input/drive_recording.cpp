/*
 * Turns a recorded drive into one block of bytes and back, and moves that block to and from disk.
 * Encoding folds equal neighbouring steps into runs and closes with a hash of everything before
 * it. Decoding checks the opening bytes, the format and the hash in that order, then reads the
 * fields in the order they were written, so both sides must change together. The result is built
 * in a local and handed over only after the last check, so a failed read leaves the caller's
 * recording as it was.
 */
#include "platform/input/drive_recording.h"

#include <bit>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>

namespace th {

namespace {

constexpr char kMagic[8] = {'T', 'H', 'D', 'R', 'I', 'V', 'E', '\n'};
// One run on disk: a u32 step count, three f32 controls and a flags byte, 17 bytes. It must match
// what the encoder's loop writes, because the decoder bounds the run count with it.
constexpr size_t kRunBytes = 4 + 4 * 3 + 1;
constexpr size_t kMaxVersion = 256, kMaxScene = 64;

uint64_t fnv1a(std::string_view bytes) {
    uint64_t h = 14695981039346656037ull;
    for (unsigned char c : bytes) h = (h ^ c) * 1099511628211ull;
    return h;
}

class Writer {
public:
    template <class T>
    void put(T v) {
        static_assert(std::endian::native == std::endian::little, "recordings are written little-endian");
        char b[sizeof(T)];
        std::memcpy(b, &v, sizeof(T));
        out.append(b, sizeof(T));
    }
    // The length takes 16 bits, so a longer string would get a wrong length; the encoder cuts its
    // strings to 256 and 64 bytes first.
    void text(const std::string& s) {
        put(static_cast<uint16_t>(s.size()));
        out += s;
    }
    std::string out;
};

class Reader {
public:
    explicit Reader(std::string_view b) : bytes(b) {}
    template <class T>
    bool get(T& v) {
        // A failed get changes neither the value nor the position.
        if (left() < sizeof(T)) return false;
        std::memcpy(&v, bytes.data() + at, sizeof(T));
        at += sizeof(T);
        return true;
    }
    bool text(std::string& s, size_t max) {
        uint16_t n = 0;
        if (!get(n) || n > max || left() < n) return false;
        s.assign(bytes.data() + at, n);
        at += n;
        return true;
    }
    size_t left() const { return bytes.size() - at; }
    std::string_view bytes;
    size_t at = 0;
};

bool inRange(float v, float lo, float hi) { return v >= lo && v <= hi; }  // false for NaN

}  // namespace

// No check falls before the first step or after the last: with a check every 25 steps, 25 steps
// give 0 checks, 26 give 1 and 51 give 2. checkEvery must not be 0.
uint64_t checkCount(uint64_t steps, uint32_t checkEvery) { return steps == 0 ? 0 : (steps - 1) / checkEvery; }

uint64_t poseChecksum(Vec3 position, Quat rotation) {
    // The floats are hashed by their bytes, so even 0 and -0 give different checksums.
    const float parts[] = {position.x, position.y, position.z, rotation.x, rotation.y, rotation.z, rotation.w};
    return fnv1a(std::string_view(reinterpret_cast<const char*>(parts), sizeof parts));
}

std::string encodeDriveRecording(const DriveRecording& r) {
    Writer w;
    w.out.append(kMagic, sizeof kMagic);
    w.put(DriveRecording::kFormat);
    w.text(r.programVersion.substr(0, kMaxVersion));
    w.text(r.scene.substr(0, kMaxScene));
    w.put(r.level);
    w.put(r.truck);
    w.put(r.checkEvery);
    w.put(r.physicsBacklog);
    w.put(r.frames);
    w.put(static_cast<uint8_t>(r.outcome));
    w.put(r.outcomeStep);
    // Runs of equal steps: a truck held at full throttle for a minute is one run.
    std::string runs;
    uint32_t runCount = 0;
    // Runs go to a writer of their own because their count stands before them in the file and is
    // known only after the loop.
    Writer rw;
    for (size_t i = 0; i < r.steps.size();) {
        const DrivingControls& c = r.steps[i];
        size_t j = i + 1;
        auto same = [&](const DrivingControls& d) {
            // Compares bits rather than values, so 0 and -0 stay in separate runs and each step
            // comes back exactly as recorded.
            return std::memcmp(&d.throttle, &c.throttle, 4) == 0 && std::memcmp(&d.steer, &c.steer, 4) == 0 &&
                   std::memcmp(&d.brake, &c.brake, 4) == 0 && d.handbrake == c.handbrake && d.reset == c.reset;
        };
        while (j < r.steps.size() && !c.reset && same(r.steps[j])) ++j;
        // A step with a reset is always a run of its own: three equal steps, a reset and two equal
        // steps give runs of 3, 1 and 2.
        rw.put(static_cast<uint32_t>(j - i));
        rw.put(c.throttle);
        rw.put(c.steer);
        rw.put(c.brake);
        rw.put(static_cast<uint8_t>((c.handbrake ? 1 : 0) | (c.reset ? 2 : 0)));
        ++runCount;
        i = j;
    }
    w.put(runCount);
    w.out += rw.out;
    w.put(static_cast<uint32_t>(r.checks.size()));
    for (uint64_t c : r.checks) w.put(c);
    w.put(fnv1a(w.out));
    return w.out;
}

bool decodeDriveRecording(std::string_view bytes, const std::string& label, DriveRecording& out, std::string& error) {
    auto fail = [&](const std::string& what) {
        error = label + ": " + what;
        return false;
    };
    if (bytes.size() < sizeof kMagic || std::memcmp(bytes.data(), kMagic, sizeof kMagic) != 0)
        return fail("not a recorded drive (it does not start as one)");
    // Opening bytes, format and hash take 20 bytes. With fewer, the subtraction of 8 below could
    // wrap or the format could not be read.
    if (bytes.size() < sizeof kMagic + 4 + 8) return fail("cut short: the file ends inside its header");
    uint64_t sum = 0;
    std::memcpy(&sum, bytes.data() + bytes.size() - 8, 8);
    Reader in(bytes.substr(0, bytes.size() - 8));
    in.at = sizeof kMagic;
    uint32_t format = 0;
    in.get(format);
    // Tested before the hash, so a file in another format is reported by its format number and not
    // as damaged.
    if (format != DriveRecording::kFormat)
        return fail("recorded in format " + std::to_string(format) + "; this build reads format " +
                    std::to_string(DriveRecording::kFormat));
    if (fnv1a(in.bytes) != sum) return fail("damaged or cut short (its checksum does not match)");

    DriveRecording r;
    uint8_t outcome = 0;
    uint32_t runs = 0;
    if (!in.text(r.programVersion, kMaxVersion) || !in.text(r.scene, kMaxScene) || !in.get(r.level) ||
        !in.get(r.truck) || !in.get(r.checkEvery) || !in.get(r.physicsBacklog) || !in.get(r.frames) ||
        !in.get(outcome) || !in.get(r.outcomeStep) || !in.get(runs))
        return fail("damaged header");
    if (r.scene.empty()) return fail("damaged header: no scene");
    if (r.checkEvery < 1 || r.checkEvery > 100000) return fail("damaged header: a check every " + std::to_string(r.checkEvery) + " steps");
    // Written as a negated range so that NaN, which fails both comparisons, is refused too.
    if (!(r.physicsBacklog >= 0 && r.physicsBacklog <= 1)) return fail("damaged header: physics backlog out of range");
    if (r.level < -1 || r.truck < -1) return fail("damaged header: level or truck below -1");
    if (outcome > 2) return fail("damaged header: unknown outcome " + std::to_string(outcome));
    r.outcome = static_cast<DriveOutcome>(outcome);
    // Dividing avoids an overflowing product: 100 bytes left hold at most 5 runs, so a count of 6
    // fails. Once this passes, the reads in the loop cannot run short, which is why their results
    // are not tested.
    if (runs > in.left() / kRunBytes) return fail("damaged: " + std::to_string(runs) + " runs of steps do not fit in the file");
    for (uint32_t i = 0; i < runs; ++i) {
        uint32_t n = 0;
        DrivingControls c;
        uint8_t flags = 0;
        in.get(n);
        in.get(c.throttle);
        in.get(c.steer);
        in.get(c.brake);
        in.get(flags);
        if (n == 0 || flags > 3 || !inRange(c.throttle, -1, 1) || !inRange(c.steer, -1, 1) || !inRange(c.brake, 0, 1))
            return fail("damaged: run " + std::to_string(i + 1) + " holds controls out of range");
        // A 17-byte run can stand for billions of steps, so the file's size does not bound the
        // memory needed. Subtracting from the limit cannot wrap, since the steps kept so far never
        // exceed it.
        if (n > DriveRecording::kMaxSteps - r.steps.size())
            return fail("longer than a day of driving (" + std::to_string(DriveRecording::kMaxSteps) + " steps)");
        c.handbrake = flags & 1;
        c.reset = flags & 2;
        r.steps.insert(r.steps.end(), n, c);
    }
    uint32_t checks = 0;
    if (!in.get(checks)) return fail("damaged: cut short after the steps");
    if (checks != checkCount(r.steps.size(), r.checkEvery))
        return fail("damaged: " + std::to_string(checks) + " position checks for " + std::to_string(r.steps.size()) + " steps");
    if (checks > in.left() / 8) return fail("damaged: " + std::to_string(checks) + " position checks do not fit in the file");
    r.checks.resize(checks);
    for (uint64_t& c : r.checks) in.get(c);
    if (in.left() != 0) return fail("damaged: " + std::to_string(in.left()) + " bytes after the end of the recording");
    // Equal to the step count is allowed, because the watch looks once more after the last step.
    if (r.outcomeStep > r.steps.size()) return fail("damaged header: outcome after the last step");
    out = std::move(r);
    return true;
}

bool writeDriveRecording(const DriveRecording& r, const std::string& path, std::string& error) {
    const std::string bytes = encodeDriveRecording(r);
    std::ofstream f(path, std::ios::binary | std::ios::trunc);
    if (f) f.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // Closing flushes what is still buffered, so a write that fails only then is caught by the
    // test below.
    if (f) f.close();
    if (!f) {
        error = path + ": cannot be written";
        return false;
    }
    return true;
}

bool readDriveRecording(const std::string& path, DriveRecording& out, std::string& error) {
    std::ifstream f(path, std::ios::binary);
    if (!f) {
        error = path + ": cannot be read";
        return false;
    }
    const std::string tooLarge =
        path + ": larger than a recorded drive can be (" + std::to_string(DriveRecording::kMaxFileBytes) + " bytes)";
    std::error_code ec;
    const auto size = std::filesystem::file_size(path, ec);
    if (!ec && size > DriveRecording::kMaxFileBytes) {
        error = tooLarge;
        return false;
    }
    // Counted as it is read too: a pipe has no size to ask.
    std::string bytes;
    char buffer[1 << 16];
    // The last block usually comes up short: read then reports failure, but gcount still tells how
    // many bytes arrived.
    while (f.read(buffer, sizeof buffer) || f.gcount() > 0) {
        bytes.append(buffer, static_cast<size_t>(f.gcount()));
        if (bytes.size() > DriveRecording::kMaxFileBytes) {
            error = tooLarge;
            return false;
        }
    }
    if (f.bad()) {
        error = path + ": cannot be read";
        return false;
    }
    return decodeDriveRecording(bytes, path, out, error);
}

std::string stepTime(uint64_t step, double stepSeconds) {
    char seconds[32];
    // Step 617 at 0.02 seconds a step gives "12.34 s".
    std::snprintf(seconds, sizeof seconds, "%.2f s", static_cast<double>(step) * stepSeconds);
    return seconds;
}

std::string describeOutcome(DriveOutcome outcome, uint64_t step, double stepSeconds) {
    const std::string seconds = stepTime(step, stepSeconds);
    switch (outcome) {
        case DriveOutcome::Won: return std::string("won at ") + seconds;
        case DriveOutcome::Lost: return std::string("lost at ") + seconds;
        case DriveOutcome::Driving: break;
    }
    return std::string("still driving after ") + seconds;
}

}  // namespace th
