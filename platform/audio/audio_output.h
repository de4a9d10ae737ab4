#pragma once
// The sound output, on OpenAL Soft. After every frame each AudioSource that plays has a voice that
// follows it (clip, start, pause, position in the clip, loop, volume, pitch), at its mixer group's volume
// (AudioMixer) times the listener volume (the runtime's shared switch); spatial sources sound from their
// object's place, heard from the camera.
//
// Two kinds:
// - the sound card, for the window edition, mixed by OpenAL Soft's own thread;
// - a mix in memory (OpenAL Soft's loopback device), rendered after each frame for the frame's real
//   time: exactly 400 samples a 1/60 s headless frame, so every run sounds the same. Each mixer group
//   ("Music", "SFX", and sources of no group) renders on a loopback device of its own, so a run can
//   measure each group and the master, their sum. A machine with no sound card plays into this one
//   too, silent.
#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/ref.h"

namespace th {

class AudioMixer;
class AudioSource;
class SceneObject;
struct WavSound;

enum class MixGroup { Music, SFX, Master };
// "Music", "SFX", "master"; false for any other name.
bool mixGroupNamed(std::string_view name, MixGroup& out);

class AudioOutput {
public:
    static constexpr int kMemoryRate = 24000;      // samples a second of the mix in memory
    static constexpr double kMeterSeconds = 0.1;  // what level() and frequency() listen to

    // The sound card; when there is none, the silent mix in memory, with one line saying so.
    static std::unique_ptr<AudioOutput> openDevice();
    // The mix in memory (headless runs); a build of OpenAL Soft without loopback plays nothing, with one
    // line saying so.
    static std::unique_ptr<AudioOutput> openMemory();
    ~AudioOutput();
    AudioOutput(const AudioOutput&) = delete;
    AudioOutput& operator=(const AudioOutput&) = delete;

    // The output alive, if any (the last one opened).
    static AudioOutput* current();

    // Voices follow their sources and the listener the camera; the mix in memory renders `realSeconds`.
    void update(double realSeconds);

    // Silences everything at once, whatever the game's volumes (a full-screen ad over the game).
    void setMuted(bool muted) { muted_ = muted; }
    bool muted() const { return muted_; }

    // The mix is in memory and can be measured.
    bool measures() const { return memory_ && !buses_.empty(); }
    // Root mean square of the group's output over the last 0.1 s (full scale 1); 0 when not measured.
    float level(MixGroup group) const;
    // The strongest period of the group's output over the last 0.1 s as a frequency in Hz (30 to 1000);
    // 0 when it is silent or not measured.
    float frequency(MixGroup group) const;
    // Voices sounding now.
    int voicesPlaying() const;

    // A source going away gives its voice back.
    void release(AudioSource& source);

private:
    struct Bus {
        void* device = nullptr;   // ALCdevice
        void* context = nullptr;  // ALCcontext
        std::map<std::string, unsigned, std::less<>> buffers;  // clip -> AL buffer
        std::vector<float> meter;  // the last kMeterSeconds of its output, a ring
        size_t meterAt = 0;
        int playing = 0;  // voices sounding after the last update
    };
    struct Voice {
        unsigned source = 0;  // AL source, 0 when free
        int bus = -1;
        AudioSource* owner = nullptr;
        uint32_t changes = 0;
        std::string clip;
        float gain = -1, pitch = -1;
    };

    explicit AudioOutput(bool memory) : memory_(memory) {}
    bool openBuses(int count);
    bool openCard();
    void useBus(int bus);
    int busFor(const AudioSource& source) const;
    void follow(AudioSource& source, float listenerGain, const AudioMixer* mixer);
    void restart(Voice& voice, AudioSource& source);
    int takeVoice(int bus, AudioSource& owner);
    void freeVoice(int index);
    unsigned bufferFor(int bus, const std::string& clip);
    const WavSound* soundOf(const std::string& clip);
    void placeListener();
    const SceneObject* listenerObject();
    void render(double realSeconds);
    std::vector<float> meterOf(MixGroup group) const;

    bool memory_;
    bool muted_ = false;
    std::vector<Bus> buses_;
    int currentBus_ = -1;
    std::vector<Voice> voices_;
    std::vector<int> freeVoices_;
    std::map<std::string, std::shared_ptr<WavSound>, std::less<>> sounds_;  // decoded clips; null: unreadable
    double pendingSamples_ = 0;
    std::vector<float> scratch_;
    Ref<SceneObject> listener_;
    uint64_t listenerLookedAt_ = ~uint64_t{0};
    int framesWithoutListener_ = 0;
    std::array<float, 9> listenerPose_{};  // position, forward, up as last given; all 0 before the first
    AudioOutput* previous_ = nullptr;
};

}  // namespace th
