#pragma once
// The game's sound clips by name (the file name without ".wav"): their lengths in seconds and the files
// they come from. Sources need only the length, which decides how long a clip plays; the sound output
// reads the file when it first plays the clip. The program loads the sounds folder at start.
#include <cstddef>
#include <map>
#include <optional>
#include <string>

#include "platform/audio/wav_file.h"

namespace th {

class AudioClips {
public:
    static AudioClips& get();

    // Adds every *.wav file of the folder; a file that cannot be read is logged and skipped.
    // Returns how many clips were added.
    size_t loadFolder(const std::string& dir);
    // A clip with no file (tests) keeps its timing and plays silent.
    void add(const std::string& name, double seconds, std::string file = {});
    void clear() { clips_.clear(); }

    bool has(const std::string& name) const { return clips_.count(name) != 0; }
    // Length in seconds, or nullopt for an unknown clip.
    std::optional<double> length(const std::string& name) const;
    // The clip's WAV file; empty for an unknown clip or one without a file.
    std::string file(const std::string& name) const;
    size_t size() const { return clips_.size(); }

private:
    struct Clip {
        double seconds = 0;
        std::string file;
    };
    std::map<std::string, Clip, std::less<>> clips_;
};

}  // namespace th
