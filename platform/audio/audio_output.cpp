#include "platform/audio/audio_output.h"

#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>

#include "platform/audio/audio_clips.h"
#include "platform/audio/audio_mixer.h"
#include "platform/audio/audio_source.h"
#include "platform/audio/wav_file.h"
#include "platform/core/log.h"
#include "platform/core/runtime.h"
#include "platform/core/scene_object.h"
#include "platform/visual/camera.h"

namespace th {

namespace {

AudioOutput* g_current = nullptr;

// A scene plays a few dozen sources at most; past this many at once the quietest new ones wait.
constexpr size_t kMaxVoices = 96;
// The window edition's frame can stall; the mix in memory never renders more than this at once.
constexpr double kMaxRenderSeconds = 0.25;
// The bus of each measured group in the mix in memory; sources of no group sound on the third.
constexpr int kMusicBus = 0, kSfxBus = 1, kOtherBus = 2, kMemoryBuses = 3;

ALCdevice* deviceOf(void* p) { return static_cast<ALCdevice*>(p); }
ALCcontext* contextOf(void* p) { return static_cast<ALCcontext*>(p); }

LPALCLOOPBACKOPENDEVICESOFT g_loopbackOpen = nullptr;
LPALCISRENDERFORMATSUPPORTEDSOFT g_formatSupported = nullptr;
LPALCRENDERSAMPLESSOFT g_renderSamples = nullptr;

bool haveLoopback() {
    if (g_renderSamples) return true;
    if (!alcIsExtensionPresent(nullptr, "ALC_SOFT_loopback")) return false;
    g_loopbackOpen = reinterpret_cast<LPALCLOOPBACKOPENDEVICESOFT>(alcGetProcAddress(nullptr, "alcLoopbackOpenDeviceSOFT"));
    g_formatSupported =
        reinterpret_cast<LPALCISRENDERFORMATSUPPORTEDSOFT>(alcGetProcAddress(nullptr, "alcIsRenderFormatSupportedSOFT"));
    g_renderSamples = reinterpret_cast<LPALCRENDERSAMPLESSOFT>(alcGetProcAddress(nullptr, "alcRenderSamplesSOFT"));
    return g_loopbackOpen && g_formatSupported && g_renderSamples;
}

// OpenAL Soft reports a missing sound card on stderr at its default log level; the game says it once
// in its own words instead. A mix in memory needs no sound system at all: without one named, the
// library starts none (its first call would otherwise probe them all, PulseAudio's threads included).
// What the user set is left alone. Read once, at the library's first call in the process.
void prepareLibrary(bool forCard) {
    setenv("ALSOFT_LOGLEVEL", "0", 0);
    if (!forCard) setenv("ALSOFT_DRIVERS", "null", 0);
}

// The game's axes (x right, y up, z forward) to OpenAL's (z towards the listener).
ALfloat alX(const Vec3& v) { return v.x; }
ALfloat alY(const Vec3& v) { return v.y; }
ALfloat alZ(const Vec3& v) { return -v.z; }

// A sound card, or a sound server to play through. Without either, opening a device would only have the
// sound libraries print their failures on stderr before OpenAL Soft settles for no output.
bool machineCanPlay() {
    namespace fs = std::filesystem;
    std::error_code ec;
    for (auto it = fs::directory_iterator("/dev/snd", ec); !ec && it != fs::directory_iterator(); it.increment(ec))
        if (it->path().filename().string().starts_with("pcm")) return true;
    if (std::getenv("PULSE_SERVER") || fs::exists("/dev/dsp", ec)) return true;
    if (const char* runtime = std::getenv("XDG_RUNTIME_DIR"))
        for (const char* socket : {"pulse/native", "pipewire-0"})
            if (fs::exists(fs::path(runtime) / socket, ec)) return true;
    return false;
}

}  // namespace

bool mixGroupNamed(std::string_view name, MixGroup& out) {
    if (name == "Music") out = MixGroup::Music;
    else if (name == "SFX") out = MixGroup::SFX;
    else if (name == "master") out = MixGroup::Master;
    else return false;
    return true;
}

AudioOutput* AudioOutput::current() { return g_current; }

std::unique_ptr<AudioOutput> AudioOutput::openMemory() {
    prepareLibrary(false);
    std::unique_ptr<AudioOutput> out(new AudioOutput(true));
    if (!out->openBuses(kMemoryBuses)) logInfo("sound: this OpenAL Soft cannot mix in memory; the game runs silent");
    out->previous_ = g_current;
    g_current = out.get();
    return out;
}

std::unique_ptr<AudioOutput> AudioOutput::openDevice() {
    const bool canPlay = machineCanPlay();
    prepareLibrary(canPlay);
    std::unique_ptr<AudioOutput> card(new AudioOutput(false));
    if (canPlay && card->openCard()) {
        card->previous_ = g_current;
        g_current = card.get();
        return card;
    }
    card.reset();
    std::unique_ptr<AudioOutput> out(new AudioOutput(true));
    if (out->openBuses(kMemoryBuses))
        logInfo("sound: no sound device; playing into a silent one");
    else
        logInfo("sound: no sound device; the game runs silent");
    out->previous_ = g_current;
    g_current = out.get();
    return out;
}

bool AudioOutput::openCard() {
    ALCdevice* device = alcOpenDevice(nullptr);
    if (!device) return false;
    // OpenAL Soft's null backend opens on any machine and plays nowhere: no card at all.
    const ALCchar* name = alcGetString(device, ALC_DEVICE_SPECIFIER);
    if (name && std::string_view(name) == "No Output") {
        alcCloseDevice(device);
        return false;
    }
    // A short refresh period keeps a click within one buffer of the tap.
    const ALCint attributes[] = {ALC_REFRESH, 50, 0};
    ALCcontext* context = alcCreateContext(device, attributes);
    if (!context) {
        alcCloseDevice(device);
        return false;
    }
    buses_.push_back(Bus{device, context, {}, {}, 0, 0});
    useBus(0);
    alDistanceModel(AL_INVERSE_DISTANCE_CLAMPED);
    alDopplerFactor(0);
    logInfo(std::string("sound: playing on ") + (name ? name : "the default device"));
    return true;
}

bool AudioOutput::openBuses(int count) {
    if (!haveLoopback()) return false;
    for (int i = 0; i < count; ++i) {
        ALCdevice* device = g_loopbackOpen(nullptr);
        if (!device || !g_formatSupported(device, kMemoryRate, ALC_MONO_SOFT, ALC_FLOAT_SOFT)) {
            if (device) alcCloseDevice(device);
            break;
        }
        // Mono floats, no limiter: what the meters read is the mix as it is.
        // As many voices as a scene plays and no effect sends: the library sets up every voice it may need
        // when the context is made, and each run of the game makes three.
        const ALCint attributes[] = {ALC_FORMAT_CHANNELS_SOFT, ALC_MONO_SOFT, ALC_FORMAT_TYPE_SOFT, ALC_FLOAT_SOFT,
                                     ALC_FREQUENCY, kMemoryRate, ALC_OUTPUT_LIMITER_SOFT, ALC_FALSE,
                                     ALC_HRTF_SOFT, ALC_FALSE, ALC_MONO_SOURCES, static_cast<ALCint>(kMaxVoices),
                                     ALC_STEREO_SOURCES, 8, ALC_MAX_AUXILIARY_SENDS, 0, 0};
        ALCcontext* context = alcCreateContext(device, attributes);
        if (!context) {
            alcCloseDevice(device);
            break;
        }
        Bus bus{device, context, {}, {}, 0, 0};
        bus.meter.assign(static_cast<size_t>(kMemoryRate * kMeterSeconds), 0.0f);
        buses_.push_back(std::move(bus));
        useBus(static_cast<int>(buses_.size()) - 1);
        alDistanceModel(AL_INVERSE_DISTANCE_CLAMPED);
        alDopplerFactor(0);
    }
    if (static_cast<int>(buses_.size()) == count) return true;
    alcMakeContextCurrent(nullptr);
    currentBus_ = -1;
    for (Bus& b : buses_) {
        alcDestroyContext(contextOf(b.context));
        alcCloseDevice(deviceOf(b.device));
    }
    buses_.clear();
    return false;
}

AudioOutput::~AudioOutput() {
    for (AudioSource* s : AudioSource::all()) s->voice = -1;
    currentBus_ = -1;
    for (size_t i = 0; i < voices_.size(); ++i) freeVoice(static_cast<int>(i));
    for (size_t b = 0; b < buses_.size(); ++b) {
        useBus(static_cast<int>(b));
        for (auto& [clip, buffer] : buses_[b].buffers)
            if (buffer) alDeleteBuffers(1, &buffer);
    }
    alcMakeContextCurrent(nullptr);
    for (Bus& b : buses_) {
        alcDestroyContext(contextOf(b.context));
        alcCloseDevice(deviceOf(b.device));
    }
    if (g_current == this) g_current = previous_;
}

void AudioOutput::useBus(int bus) {
    if (bus == currentBus_) return;
    alcMakeContextCurrent(contextOf(buses_[static_cast<size_t>(bus)].context));
    currentBus_ = bus;
}

int AudioOutput::busFor(const AudioSource& source) const {
    if (!memory_) return 0;
    if (source.mixerGroup == "Music") return kMusicBus;
    if (source.mixerGroup == "SFX") return kSfxBus;
    return kOtherBus;
}

// ----- every frame -----

void AudioOutput::update(double realSeconds) {
    if (buses_.empty()) return;
    currentBus_ = -1;  // another output (a test's) may have made its own context current
    const float listenerGain =
        muted_ ? 0.0f : std::clamp(Runtime::exists() ? Runtime::current().listenerVolume() : 1.0f, 0.0f, 1.0f);
    placeListener();
    for (Bus& b : buses_) b.playing = 0;
    const AudioMixer* mixer = AudioMixer::active();  // once a frame, not for every source
    for (AudioSource* s : AudioSource::all()) follow(*s, listenerGain, mixer);
    if (memory_) render(realSeconds);
}

// The first active camera. Looked for again at once when the one heard through is put away (a cut to
// another camera needs no scene change), and while there is none when objects came or went (a scene load,
// a survivor) or every half second.
const SceneObject* AudioOutput::listenerObject() {
    if (!Runtime::exists()) return nullptr;
    SceneObject* cached = listener_.get();
    if (cached && cached->activeInHierarchy()) return cached;
    if (!cached && listenerLookedAt_ == SceneObject::sceneMoves() && ++framesWithoutListener_ < 30) return nullptr;
    listenerLookedAt_ = SceneObject::sceneMoves();
    framesWithoutListener_ = 0;
    SceneObject* found = firstActiveCamera(Runtime::current());
    listener_ = found;
    return found;
}

void AudioOutput::placeListener() {
    const SceneObject* at = listenerObject();
    const Vec3 position = at ? at->position() : Vec3{};
    const Vec3 forward = at ? at->forward() : Vec3{0, 0, 1};
    const Vec3 up = at ? at->up() : Vec3{0, 1, 0};
    const std::array<float, 9> pose = {alX(position), alY(position), alZ(position), alX(forward), alY(forward),
                                       alZ(forward),   alX(up),       alY(up),       alZ(up)};
    if (pose == listenerPose_) return;  // a camera at rest, or none: nothing to tell the library
    listenerPose_ = pose;
    const ALfloat orientation[] = {alX(forward), alY(forward), alZ(forward), alX(up), alY(up), alZ(up)};
    for (size_t b = 0; b < buses_.size(); ++b) {
        useBus(static_cast<int>(b));
        alListener3f(AL_POSITION, alX(position), alY(position), alZ(position));
        alListenerfv(AL_ORIENTATION, orientation);
    }
}

void AudioOutput::follow(AudioSource& s, float listenerGain, const AudioMixer* mixer) {
    const bool playing = s.isPlaying();
    if (!playing && !s.isPaused()) {
        if (s.voice >= 0) freeVoice(s.voice);
        s.voice = -1;
        return;
    }
    const int bus = busFor(s);
    if (s.voice >= 0 && (voices_[static_cast<size_t>(s.voice)].bus != bus || voices_[static_cast<size_t>(s.voice)].clip != s.clip)) {
        freeVoice(s.voice);
        s.voice = -1;
    }
    if (s.voice < 0) {
        s.voice = takeVoice(bus, s);
        if (s.voice < 0) return;
    }
    Voice& v = voices_[static_cast<size_t>(s.voice)];
    useBus(bus);
    if (v.changes != s.changes()) restart(v, s);
    const float group = mixer ? mixer->groupGain(s.mixerGroup) : 1.0f;
    const float gain = std::clamp(std::isfinite(s.volume) ? s.volume : 0.0f, 0.0f, 4.0f) * group * listenerGain;
    if (gain != v.gain) {
        alSourcef(v.source, AL_GAIN, gain);
        v.gain = gain;
    }
    const float pitch = std::clamp(std::isfinite(s.pitch) ? s.pitch : 1.0f, 0.1f, 4.0f);
    if (pitch != v.pitch) {
        alSourcef(v.source, AL_PITCH, pitch);
        v.pitch = pitch;
    }
    if (s.spatial) {
        const Vec3 p = s.object().position();
        alSource3f(v.source, AL_POSITION, alX(p), alY(p), alZ(p));
    }
    // Rendered even while silent, so the voice keeps its place in the clip.
    if (playing) ++buses_[static_cast<size_t>(bus)].playing;
}

// The source started, stopped, paused, went on or jumped: the voice takes its clip and place again.
void AudioOutput::restart(Voice& v, AudioSource& s) {
    v.changes = s.changes();
    alSourceStop(v.source);
    alSourcei(v.source, AL_BUFFER, 0);
    const unsigned buffer = bufferFor(v.bus, s.clip);
    if (!buffer) return;  // plays silent, keeping its timing
    alSourcei(v.source, AL_BUFFER, static_cast<ALint>(buffer));
    alSourcei(v.source, AL_LOOPING, s.loop ? AL_TRUE : AL_FALSE);
    alSourcei(v.source, AL_SOURCE_RELATIVE, s.spatial ? AL_FALSE : AL_TRUE);
    if (s.spatial) {
        const float near = std::max(0.1f, std::isfinite(s.minDistance) ? s.minDistance : 8.0f);
        const float far = std::max(near, std::isfinite(s.maxDistance) ? s.maxDistance : 150.0f);
        alSourcef(v.source, AL_REFERENCE_DISTANCE, near);
        alSourcef(v.source, AL_MAX_DISTANCE, far);
        alSourcef(v.source, AL_ROLLOFF_FACTOR, 1.0f);
    } else {
        alSource3f(v.source, AL_POSITION, 0, 0, 0);
        alSourcef(v.source, AL_ROLLOFF_FACTOR, 0.0f);
    }
    alSourcef(v.source, AL_SEC_OFFSET, s.time());
    if (s.isPlaying()) alSourcePlay(v.source);
}

int AudioOutput::takeVoice(int bus, AudioSource& owner) {
    int index;
    if (!freeVoices_.empty()) {
        index = freeVoices_.back();
        freeVoices_.pop_back();
    } else {
        if (voices_.size() >= kMaxVoices) return -1;
        voices_.emplace_back();
        index = static_cast<int>(voices_.size()) - 1;
    }
    Voice& v = voices_[static_cast<size_t>(index)];
    useBus(bus);
    alGetError();
    ALuint source = 0;
    alGenSources(1, &source);
    if (alGetError() != AL_NO_ERROR || !source) {
        freeVoices_.push_back(index);
        return -1;
    }
    v = Voice{};
    v.source = source;
    v.bus = bus;
    v.owner = &owner;
    v.clip = owner.clip;
    v.changes = owner.changes() - 1;  // restarts at its first follow
    return index;
}

void AudioOutput::freeVoice(int index) {
    Voice& v = voices_[static_cast<size_t>(index)];
    if (!v.source) return;
    useBus(v.bus);
    alSourceStop(v.source);
    alDeleteSources(1, &v.source);
    v = Voice{};
    freeVoices_.push_back(index);
}

void AudioOutput::release(AudioSource& source) {
    if (source.voice >= 0 && static_cast<size_t>(source.voice) < voices_.size() &&
        voices_[static_cast<size_t>(source.voice)].owner == &source)
        freeVoice(source.voice);
    source.voice = -1;
}

int AudioOutput::voicesPlaying() const {
    int n = 0;
    for (const Bus& b : buses_) n += b.playing;
    return n;
}

// ----- clips -----

const WavSound* AudioOutput::soundOf(const std::string& clip) {
    if (auto it = sounds_.find(clip); it != sounds_.end()) return it->second.get();
    std::shared_ptr<WavSound> sound;
    const std::string file = AudioClips::get().file(clip);
    if (!file.empty()) {
        std::string error;
        if (auto read = readWav(file, error))
            sound = std::make_shared<WavSound>(std::move(*read));
        else
            logError("sound: clip \"" + clip + "\" plays silent: " + error);
    }
    return (sounds_[clip] = std::move(sound)).get();
}

unsigned AudioOutput::bufferFor(int bus, const std::string& clip) {
    Bus& b = buses_[static_cast<size_t>(bus)];
    if (auto it = b.buffers.find(clip); it != b.buffers.end()) return it->second;
    unsigned buffer = 0;
    if (const WavSound* sound = soundOf(clip); sound && !sound->samples.empty()) {
        useBus(bus);
        alGetError();
        alGenBuffers(1, &buffer);
        alBufferData(buffer, sound->channels == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16, sound->samples.data(),
                     static_cast<ALsizei>(sound->samples.size() * sizeof(int16_t)), sound->rate);
        if (alGetError() != AL_NO_ERROR) {
            if (buffer) alDeleteBuffers(1, &buffer);
            buffer = 0;
            logError("sound: clip \"" + clip + "\" could not be given to the sound output; it plays silent");
        }
    }
    b.buffers[clip] = buffer;
    return buffer;
}

// ----- the mix in memory -----

void AudioOutput::render(double realSeconds) {
    if (!(realSeconds > 0)) return;
    pendingSamples_ += std::min(realSeconds, kMaxRenderSeconds) * kMemoryRate;
    // A hair under a whole sample counts as one, so 1/60 s is always 400 samples.
    const size_t n = static_cast<size_t>(std::floor(pendingSamples_ + 1e-6));
    if (n == 0) return;
    pendingSamples_ = std::max(0.0, pendingSamples_ - static_cast<double>(n));
    scratch_.resize(n);
    for (Bus& b : buses_) {
        // A bus with nothing sounding is silence without asking the library.
        const bool sounding = b.playing > 0;
        if (sounding) g_renderSamples(deviceOf(b.device), scratch_.data(), static_cast<ALCsizei>(n));
        // The newest samples go into the meter's ring, in at most two runs.
        const size_t size = b.meter.size();
        const size_t keep = std::min(n, size);
        const float* from = scratch_.data() + (n - keep);
        size_t done = 0;
        while (done < keep) {
            const size_t run = std::min(keep - done, size - b.meterAt);
            float* to = b.meter.data() + b.meterAt;
            if (sounding)
                std::copy(from + done, from + done + run, to);
            else
                std::fill(to, to + run, 0.0f);
            done += run;
            b.meterAt = (b.meterAt + run) % size;
        }
    }
}

// Oldest first; the master is the sum of every bus.
std::vector<float> AudioOutput::meterOf(MixGroup group) const {
    if (!measures()) return {};
    const size_t size = buses_[0].meter.size();
    std::vector<float> out(size, 0.0f);
    auto add = [&](const Bus& b) {
        for (size_t i = 0; i < size; ++i) out[i] += b.meter[(b.meterAt + i) % size];
    };
    switch (group) {
        case MixGroup::Music: add(buses_[kMusicBus]); break;
        case MixGroup::SFX: add(buses_[kSfxBus]); break;
        case MixGroup::Master:
            for (const Bus& b : buses_) add(b);
            break;
    }
    return out;
}

float AudioOutput::level(MixGroup group) const {
    const std::vector<float> s = meterOf(group);
    if (s.empty()) return 0;
    double sum = 0;
    for (float v : s) sum += double(v) * v;
    return static_cast<float>(std::sqrt(sum / static_cast<double>(s.size())));
}

// The lag of the strongest self-similarity past the first dip, by normalised autocorrelation: the
// fundamental of a tone rich in harmonics, such as the engine's.
float AudioOutput::frequency(MixGroup group) const {
    std::vector<float> s = meterOf(group);
    if (s.empty() || level(group) < 1e-4f) return 0;
    double mean = 0;
    for (float v : s) mean += v;
    mean /= static_cast<double>(s.size());
    for (float& v : s) v = static_cast<float>(v - mean);
    const size_t minLag = kMemoryRate / 1000, maxLag = kMemoryRate / 30;
    const size_t n = s.size() - maxLag;
    auto correlation = [&](size_t lag) {
        double xy = 0, xx = 0, yy = 0;
        for (size_t i = 0; i < n; ++i) {
            xy += double(s[i]) * s[i + lag];
            xx += double(s[i]) * s[i];
            yy += double(s[i + lag]) * s[i + lag];
        }
        return xx > 0 && yy > 0 ? xy / std::sqrt(xx * yy) : 0.0;
    };
    std::vector<double> r(maxLag + 1, 0.0);
    for (size_t lag = minLag; lag <= maxLag; ++lag) r[lag] = correlation(lag);
    size_t lag = minLag;
    while (lag < maxLag && r[lag] > 0) ++lag;  // past the first dip
    double best = 0;
    size_t bestLag = 0;
    for (; lag <= maxLag; ++lag)
        if (r[lag] > best) best = r[lag], bestLag = lag;
    // The first peak within a tenth of the best stands for the period (not one of its multiples).
    for (size_t l = minLag + 1; l < bestLag; ++l)
        if (r[l] > 0.9 * best && r[l] >= r[l - 1] && r[l] >= r[l + 1]) {
            bestLag = l;
            break;
        }
    if (bestLag == 0 || best < 0.3) return 0;
    return static_cast<float>(kMemoryRate) / static_cast<float>(bestLag);
}

}  // namespace th
