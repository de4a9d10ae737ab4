#pragma once
// Reads uncompressed WAV files: the length of any PCM file from its header (what the clip library needs),
// and the sound data (8, 16, 24 or 32-bit integer, or 32-bit float PCM) as 16-bit samples, interleaved
// by channel, for the sound output's buffers.
#include <cstdint>
#include <istream>
#include <optional>
#include <string>
#include <vector>

namespace th {

struct WavSound {
    int rate = 0;
    int channels = 0;
    std::vector<int16_t> samples;  // interleaved; samples.size() / channels frames
};

// What a WAV file's header says of its sound data.
struct WavLayout {
    uint16_t format = 0;  // 1 integer PCM, 3 float PCM
    uint16_t channels = 0;
    uint16_t bits = 0;
    uint16_t blockAlign = 0;  // bytes per frame
    uint32_t rate = 0;
    uint64_t dataBytes = 0;  // whole frames the file really holds (a file cut short holds fewer)
};

// Reads the header up to the sound data, where the stream is left; nullopt with the reason in `error`
// for a file that is not uncompressed PCM or has no sound data.
std::optional<WavLayout> readWavLayout(std::istream& in, const std::string& path, std::string& error);

// nullopt with the reason in `error` for a missing, damaged or compressed file, or one with more than
// two channels (the output mixes mono and stereo clips).
std::optional<WavSound> readWav(const std::string& path, std::string& error);

// Length in seconds of a PCM WAV file from its header; nullopt with the reason in `error` when the file
// is missing, is not a WAV file or its header makes no sense.
std::optional<double> wavLength(const std::string& path, std::string& error);

}  // namespace th
