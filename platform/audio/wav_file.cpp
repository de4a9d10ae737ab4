/*
 * Parses RIFF WAVE files in two stages. The header walk checks the format chunk, finds the sound
 * data and leaves the stream at its first byte; from there one path loads and converts the samples
 * to 16 bits, while the other works out the length without reading them. Failures come back as
 * nullopt with a message in the caller's error string, and sizes taken from the file are bounded
 * before memory is allocated for them.
 */
#include "platform/audio/wav_file.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>

namespace th {

namespace {

// Each byte is widened to unsigned before its shift; as a plain int, a top byte of 128 or more
// shifted by 24 would not fit.
uint32_t le32(const unsigned char* p) {
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}
uint16_t le16(const unsigned char* p) { return uint16_t(p[0] | p[1] << 8); }

constexpr uint32_t kMaxHeaderChunk = 1 << 16;
// Bounds the header walk, so a file made of endless tiny chunks still ends in an error.
constexpr int kMaxChunks = 64;
// Ten minutes of stereo at 48 kHz: anything longer is not a clip of this game.
constexpr uint64_t kMaxDataBytes = uint64_t(48000) * 2 * 4 * 600;

// Reads one sample, of which the caller guarantees bits / 8 bytes at p. Wider integers keep their
// top two bytes and drop the rest, without rounding.
int16_t sampleAt(const unsigned char* p, uint16_t format, uint16_t bits) {
    if (format == 3) {
        float f;
        std::memcpy(&f, p, 4);
        // NaN and infinity become silence; NaN would pass through clamp, and lround has no valid
        // result for it.
        if (!std::isfinite(f)) return 0;
        return static_cast<int16_t>(std::lround(std::clamp(f, -1.0f, 1.0f) * 32767.0f));
    }
    switch (bits) {
        // 8-bit WAV samples are unsigned with silence at 128, so 0 becomes -32768, 128 becomes 0
        // and 255 becomes 32512.
        case 8: return static_cast<int16_t>((int(p[0]) - 128) << 8);
        case 16: return static_cast<int16_t>(le16(p));
        case 24: return static_cast<int16_t>(le16(p + 1));
        default: return static_cast<int16_t>(le16(p + 2));
    }
}

}  // namespace

std::optional<WavLayout> readWavLayout(std::istream& in, const std::string& path, std::string& error) {
    unsigned char riff[12];
    if (!in.read(reinterpret_cast<char*>(riff), sizeof riff) || std::memcmp(riff, "RIFF", 4) != 0 ||
        std::memcmp(riff + 8, "WAVE", 4) != 0) {
        error = path + ": not a RIFF WAVE file";
        return std::nullopt;
    }
    WavLayout layout;
    bool haveFormat = false;
    for (int i = 0; i < kMaxChunks; ++i) {
        unsigned char header[8];
        if (!in.read(reinterpret_cast<char*>(header), sizeof header)) break;
        const uint32_t size = le32(header + 4);
        if (std::memcmp(header, "fmt ", 4) == 0) {
            // The fields read below reach up to byte 15, so 16 bytes is the least that can be
            // indexed.
            if (size < 16 || size > kMaxHeaderChunk) {
                error = path + ": bad format chunk";
                return std::nullopt;
            }
            std::vector<unsigned char> fmt(size);
            if (!in.read(reinterpret_cast<char*>(fmt.data()), size)) break;
            layout.format = le16(&fmt[0]);
            layout.channels = le16(&fmt[2]);
            layout.rate = le32(&fmt[4]);
            layout.blockAlign = le16(&fmt[12]);
            layout.bits = le16(&fmt[14]);
            // Extensible: the real format is the first two bytes of the sub-format.
            if (layout.format == 0xFFFE && size >= 26) layout.format = le16(&fmt[24]);
            // Zero rate or blockAlign is refused here because the remainder below and the division
            // in wavLength depend on them. An extensible chunk too short to name its sub-format
            // keeps 0xFFFE and passes, which is enough for a length; readWav turns it down.
            if ((layout.format != 1 && layout.format != 3 && layout.format != 0xFFFE) || layout.channels == 0 ||
                layout.rate == 0 || layout.blockAlign == 0) {
                error = path + ": not an uncompressed PCM file";
                return std::nullopt;
            }
            haveFormat = true;
            if (size & 1) in.seekg(1, std::ios::cur);
        } else if (std::memcmp(header, "data", 4) == 0) {
            if (!haveFormat) {
                error = path + ": data before the format chunk";
                return std::nullopt;
            }
            // A file cut short plays only what it holds.
            const std::streamoff here = in.tellg();
            in.seekg(0, std::ios::end);
            const std::streamoff available = in.tellg() - here;
            in.seekg(here);
            // With 1000 bytes declared, 701 left in the file and 4-byte frames, this gives 701 and
            // the next line trims it to 700, so no partial frame is counted.
            layout.dataBytes = std::min<uint64_t>(size, available > 0 ? uint64_t(available) : 0);
            layout.dataBytes -= layout.dataBytes % layout.blockAlign;
            return layout;
        } else {
            if (size > kMaxHeaderChunk) {
                error = path + ": oversized chunk before the sound data";
                return std::nullopt;
            }
            // A skip past the end of the file shows up as a failed header read on the next turn,
            // which ends in the "no sound data" error.
            in.seekg(size + (size & 1), std::ios::cur);  // chunks are padded to even sizes
        }
    }
    error = path + ": no sound data";
    return std::nullopt;
}

namespace {

// Opens the file and reads its header; the stream is left at the sound data.
std::optional<WavLayout> openWav(const std::string& path, std::ifstream& in, std::string& error) {
    in.open(path, std::ios::binary);
    if (!in) {
        error = "cannot open " + path;
        return std::nullopt;
    }
    return readWavLayout(in, path, error);
}

}  // namespace

std::optional<WavSound> readWav(const std::string& path, std::string& error) {
    std::ifstream in;
    const std::optional<WavLayout> layout = openWav(path, in, error);
    if (!layout) return std::nullopt;
    const uint16_t format = layout->format, bits = layout->bits, channels = layout->channels;
    const bool integer = format == 1 && (bits == 8 || bits == 16 || bits == 24 || bits == 32);
    const bool floating = format == 3 && bits == 32;
    if (!integer && !floating) {
        error = path + ": not 8, 16, 24 or 32-bit PCM";
        return std::nullopt;
    }
    // The blockAlign test demands tightly packed samples: 24-bit stereo must use 6 bytes a frame,
    // so samples padded to 4 bytes each are refused. The conversion loop steps by bits / 8 and
    // relies on this.
    if (channels > 2 || layout->rate < 1000 || layout->rate > 192000 || layout->blockAlign != channels * (bits / 8)) {
        error = path + ": unsupported layout (" + std::to_string(channels) + " channels at " +
                std::to_string(layout->rate) + " Hz)";
        return std::nullopt;
    }
    // Checked before the buffer is allocated. The limit is in bytes, 230,400,000 of them, so the
    // time it allows depends on the format.
    if (layout->dataBytes > kMaxDataBytes) {
        error = path + ": longer than ten minutes";
        return std::nullopt;
    }
    std::vector<unsigned char> raw(layout->dataBytes);
    if (!raw.empty() && !in.read(reinterpret_cast<char*>(raw.data()), static_cast<std::streamsize>(raw.size()))) {
        error = path + ": cannot read the sound data";
        return std::nullopt;
    }
    WavSound sound;
    sound.rate = static_cast<int>(layout->rate);
    sound.channels = channels;
    const size_t width = bits / 8;
    // Counts samples of all channels, not frames: 12 bytes of 24-bit stereo give 4 samples, or 2
    // frames. An empty data chunk gives a valid sound with no samples.
    sound.samples.resize(raw.size() / width);
    for (size_t k = 0; k < sound.samples.size(); ++k) sound.samples[k] = sampleAt(&raw[k * width], format, bits);
    return sound;
}

std::optional<double> wavLength(const std::string& path, std::string& error) {
    std::ifstream in;
    const std::optional<WavLayout> layout = openWav(path, in, error);
    if (!layout) return std::nullopt;
    // 96000 bytes at 24000 Hz with 2-byte frames last 2 s. Bit depth and channel count are not
    // limited here, so a file can have a length and still be refused by readWav.
    return double(layout->dataBytes) / (double(layout->rate) * layout->blockAlign);
}

}  // namespace th
