// A recorded drive's bytes. Any input is read or refused with one message, and a refused file leaves
// the recording it was read into as it was. Most inputs are sealed with their own checksum first, so
// the fuzzer gets past it to the counts and values behind.
#include <cstring>
#include <string>

#include "fuzz/fuzz_support.h"
#include "platform/input/drive_recording.h"

namespace {

std::string sealed(std::string bytes) {
    uint64_t h = 14695981039346656037ull;
    for (unsigned char c : bytes) h = (h ^ c) * 1099511628211ull;
    char b[8];
    std::memcpy(b, &h, 8);
    return bytes.append(b, 8);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    th::fuzz::prepare();
    std::string bytes = th::fuzz::text(data, size);
    // One input in sixteen as it is, so the checksum's own refusal is reached too.
    if (size == 0 || data[0] % 16 != 0) bytes = sealed(bytes.size() >= 8 ? bytes.substr(0, bytes.size() - 8) : bytes);
    th::DriveRecording r;
    r.scene = "untouched";
    std::string error;
    if (th::decodeDriveRecording(bytes, "drive.rec", r, error)) {
        // What was read writes out as a file that reads back the same.
        const std::string written = th::encodeDriveRecording(r);
        th::DriveRecording again;
        if (!th::decodeDriveRecording(written, "again.rec", again, error) || th::encodeDriveRecording(again) != written)
            __builtin_trap();
    } else if (error.empty() || r.scene != "untouched") {
        __builtin_trap();
    }
    return 0;
}
