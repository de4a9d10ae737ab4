#pragma once
// Reads the sound data of an uncompressed WAV file (8, 16, 24 or 32-bit integer, or 32-bit float PCM)
// as 16-bit samples, interleaved by channel, for the sound output's buffers.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace th {

struct WavSound {
    int rate = 0;
    int channels = 0;
    std::vector<int16_t> samples;  // interleaved; samples.size() / channels frames
};

// nullopt with the reason in `error` for a missing, damaged or compressed file, or one with more than
// two channels (the output mixes mono and stereo clips).
std::optional<WavSound> readWav(const std::string& path, std::string& error);

}  // namespace th
