/*
 * Keeps one shared table from clip name to length and WAV path. loadFolder() measures each file
 * and hands it to add(); length() and file() answer from the table without touching the disk.
 */
#include "platform/audio/audio_clips.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <vector>

#include "platform/audio/wav_file.h"
#include "platform/core/log.h"

namespace th {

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
    // A failure part way through the listing also ends here, before any clip is added.
    if (ec) {
        logError("cannot read the sounds folder " + dir + ": " + ec.message());
        return 0;
    }
    // Directory order is unspecified; sorting fixes the order in which clips are added and skipped
    // files logged.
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
    // A name already present is replaced. With 0.0 as its first argument, std::max turns a NaN
    // length into 0, as it does a negative one.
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
