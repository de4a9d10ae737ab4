#include "platform/audio/audio_clips.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <vector>

#include "platform/core/log.h"

namespace th {

namespace {

uint32_t le32(const unsigned char* p) {
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}
uint16_t le16(const unsigned char* p) { return uint16_t(p[0] | p[1] << 8); }

// Chunks before "data" (fmt, list, fact) are small; anything bigger is a broken file.
constexpr uint32_t kMaxHeaderChunk = 1 << 16;
constexpr int kMaxChunks = 64;

}  // namespace

std::optional<double> wavLength(const std::string& path, std::string& error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = "cannot open " + path;
        return std::nullopt;
    }
    unsigned char riff[12];
    if (!in.read(reinterpret_cast<char*>(riff), sizeof riff) || std::memcmp(riff, "RIFF", 4) != 0 ||
        std::memcmp(riff + 8, "WAVE", 4) != 0) {
        error = path + ": not a RIFF WAVE file";
        return std::nullopt;
    }
    uint32_t byteRate = 0;
    uint16_t blockAlign = 0;
    bool haveFormat = false;
    for (int i = 0; i < kMaxChunks; ++i) {
        unsigned char header[8];
        if (!in.read(reinterpret_cast<char*>(header), sizeof header)) break;
        uint32_t size = le32(header + 4);
        if (std::memcmp(header, "fmt ", 4) == 0) {
            if (size < 16 || size > kMaxHeaderChunk) {
                error = path + ": bad format chunk";
                return std::nullopt;
            }
            std::vector<unsigned char> fmt(size);
            if (!in.read(reinterpret_cast<char*>(fmt.data()), size)) break;
            uint16_t format = le16(&fmt[0]);
            uint16_t channels = le16(&fmt[2]);
            uint32_t sampleRate = le32(&fmt[4]);
            byteRate = le32(&fmt[8]);
            blockAlign = le16(&fmt[12]);
            // 1: integer PCM, 3: float PCM, 0xFFFE: extensible (PCM inside).
            if ((format != 1 && format != 3 && format != 0xFFFE) || channels == 0 || sampleRate == 0 ||
                byteRate == 0 || blockAlign == 0) {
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
            std::streamoff here = in.tellg();
            in.seekg(0, std::ios::end);
            std::streamoff available = in.tellg() - here;
            uint64_t bytes = std::min<uint64_t>(size, available > 0 ? uint64_t(available) : 0);
            bytes -= bytes % blockAlign;
            return double(bytes) / byteRate;
        } else {
            if (size > kMaxHeaderChunk) {
                error = path + ": oversized chunk before the sound data";
                return std::nullopt;
            }
            in.seekg(size + (size & 1), std::ios::cur);  // chunks are padded to even sizes
        }
    }
    error = path + ": no sound data";
    return std::nullopt;
}

AudioClips& AudioClips::get() {
    static AudioClips clips;
    return clips;
}

size_t AudioClips::loadFolder(const std::string& dir) {
    std::error_code ec;
    std::vector<std::filesystem::path> files;
    for (auto it = std::filesystem::directory_iterator(dir, ec); !ec && it != std::filesystem::directory_iterator();
         it.increment(ec)) {
        if (it->path().extension() == ".wav") files.push_back(it->path());
    }
    if (ec) {
        logError("cannot read the sounds folder " + dir + ": " + ec.message());
        return 0;
    }
    std::sort(files.begin(), files.end());
    size_t added = 0;
    for (auto& f : files) {
        std::string error;
        if (auto seconds = wavLength(f.string(), error)) {
            add(f.stem().string(), *seconds, f.string());
            ++added;
        } else {
            logError("sound clip skipped: " + error);
        }
    }
    return added;
}

void AudioClips::add(const std::string& name, double seconds, std::string file) {
    clips_[name] = Clip{std::max(0.0, seconds), std::move(file)};
}

std::optional<double> AudioClips::length(const std::string& name) const {
    auto it = clips_.find(name);
    if (it == clips_.end()) return std::nullopt;
    return it->second.seconds;
}

std::string AudioClips::file(const std::string& name) const {
    auto it = clips_.find(name);
    return it == clips_.end() ? std::string() : it->second.file;
}

}  // namespace th
