#pragma once
// The game's sound clips by name (the file name without ".wav") and their lengths in seconds. Sources
// need only the length: it decides how long a clip plays. The program loads the sounds folder at start.
#include <cstddef>
#include <map>
#include <optional>
#include <string>

namespace th {

// Length in seconds of a PCM WAV file from its RIFF header; nullopt with the reason in `error` when the
// file is missing, is not a WAV file or its header makes no sense.
std::optional<double> wavLength(const std::string& path, std::string& error);

class AudioClips {
public:
    static AudioClips& get();

    // Adds every *.wav file of the folder; a file that cannot be read is logged and skipped.
    // Returns how many clips were added.
    size_t loadFolder(const std::string& dir);
    void add(const std::string& name, double seconds);
    void clear() { clips_.clear(); }

    bool has(const std::string& name) const { return clips_.count(name) != 0; }
    // Length in seconds, or nullopt for an unknown clip.
    std::optional<double> length(const std::string& name) const;
    size_t size() const { return clips_.size(); }

private:
    std::map<std::string, double, std::less<>> clips_;
};

}  // namespace th
