// The sound output's mix in memory: what each group sounds like as sources play, pause and stop, at
// the mixer's volumes, the listener volume and the mute; and the WAV files it reads.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <fstream>
#include <memory>

#include "platform/audio/audio_clips.h"
#include "platform/audio/audio_mixer.h"
#include "platform/audio/audio_output.h"
#include "platform/audio/audio_source.h"
#include "platform/audio/wav_file.h"
#include "platform/core/log.h"
#include "platform/visual/camera.h"
#include "tests/test_support.h"

namespace th {
namespace {

constexpr double kTau = 6.283185307179586;

// Low byte first, as WAV requires, whatever the byte order of the machine: 1000 is 0x03E8 and
// becomes E8 03.
std::string u16(uint16_t v) { return {char(v & 0xff), char(v >> 8)}; }
std::string u32(uint32_t v) { return u16(uint16_t(v & 0xffff)) + u16(uint16_t(v >> 16)); }

std::string wavFile(uint16_t format, uint16_t channels, uint32_t rate, uint16_t bits, const std::string& data) {
    // Bytes for one sample across all channels: 16-bit stereo gives 2 * 16 / 8 = 4.
    const uint16_t block = static_cast<uint16_t>(channels * bits / 8);
    std::string fmt = u16(format) + u16(channels) + u32(rate) + u32(rate * block) + u16(block) + u16(bits);
    // The 16 is the size of fmt: 2 + 2 + 4 + 4 + 2 + 2 bytes. The RIFF size below counts from
    // "WAVE" on, so it is 36 more than the data.
    std::string body = "WAVE" + std::string("fmt ") + u32(16) + fmt + "data" + u32(uint32_t(data.size())) + data;
    return "RIFF" + u32(uint32_t(body.size())) + body;
}

// A sine of `hz` at full scale `amplitude`, 16-bit mono.
std::string sineWav(double hz, double seconds, double amplitude, uint32_t rate = 22050) {
    std::string data;
    // One second at the default rate is 22050 samples. A tone with a whole number of cycles in
    // that time, such as 220 or 440 Hz, loops without a jump at the seam.
    const size_t n = static_cast<size_t>(seconds * rate);
    for (size_t i = 0; i < n; ++i)
        data += u16(static_cast<uint16_t>(static_cast<int16_t>(std::lround(amplitude * 32767 * std::sin(kTau * hz * i / rate)))));
    return wavFile(1, 1, rate, 16, data);
}

// The temporary stream closes at the end of the statement, so the file is complete before anyone
// reads it. Binary mode keeps bytes that look like line ends unchanged.
void writeFile(const std::string& path, const std::string& bytes) { std::ofstream(path, std::ios::binary) << bytes; }

TEST(WavFile, ReadsEveryPlainLayoutAsSixteenBitSamples) {
    test::TempDir dir;
    float half = 0.5f;
    std::string floatBytes(4, '\0');
    std::memcpy(floatBytes.data(), &half, 4);
    struct Case {
        const char* name;
        std::string bytes;
        int channels;
        std::vector<int16_t> samples;  // empty: refused
    };
    // Expected samples follow from each layout. 8-bit data is unsigned with silence at 128, so 255
    // becomes 127 * 256. 24-bit data keeps its upper two bytes, so 00 10 20 becomes 0x2010. The
    // float 0.5 becomes 0.5 * 32768 = 16384.
    const Case cases[] = {
        {"16-bit mono", wavFile(1, 1, 8000, 16, u16(1000) + u16(uint16_t(-1000))), 1, {1000, -1000}},
        {"8-bit", wavFile(1, 1, 8000, 8, std::string{char(128), char(255)}), 1, {0, 127 << 8}},
        {"24-bit", wavFile(1, 1, 8000, 24, std::string{0, 0x10, 0x20}), 1, {0x2010}},
        {"float", wavFile(3, 1, 8000, 32, floatBytes), 1, {16384}},
        {"stereo", wavFile(1, 2, 8000, 16, u16(7) + u16(9)), 2, {7, 9}},
        {"three channels", wavFile(1, 3, 8000, 16, u16(1) + u16(2) + u16(3)), 0, {}},
        {"compressed", wavFile(2, 1, 8000, 4, "ab"), 0, {}},
        {"not a wav", "RIFF....nothing", 0, {}},
    };
    for (const Case& c : cases) {
        const std::string path = dir.file(std::string(c.name) + ".wav");
        writeFile(path, c.bytes);
        std::string error;
        std::optional<WavSound> sound = readWav(path, error);
        // No expected samples means the file must be refused with a reason; the loop then moves on
        // before the result is dereferenced.
        if (c.samples.empty()) {
            EXPECT_FALSE(sound) << c.name;
            EXPECT_FALSE(error.empty()) << c.name;
            continue;
        }
        ASSERT_TRUE(sound) << c.name << ": " << error;
        EXPECT_EQ(sound->channels, c.channels) << c.name;
        EXPECT_EQ(sound->rate, 8000) << c.name;
        EXPECT_EQ(sound->samples, c.samples) << c.name;
    }
}

// A live runtime whose frames end in the mix in memory, with a 220 Hz tone and a 440 Hz one as clips.
class MemoryMix : public ::testing::Test {
protected:
    MemoryMix() : output(AudioOutput::openMemory()) {
        writeFile(dir.file("low.wav"), sineWav(220, 1.0, 0.5));
        writeFile(dir.file("high.wav"), sineWav(440, 1.0, 0.5));
        AudioClips::get().add("low_tone", 1.0, dir.file("low.wav"));
        AudioClips::get().add("high_tone", 1.0, dir.file("high.wav"));
        // Each live frame passes its seconds to the output, so running frames is what fills the
        // mix that the meters read.
        live.runtime.setAudioHook([this](double seconds) { output->update(seconds); });
    }
    // Members are destroyed in reverse order, so the output goes before the runtime. Clearing the
    // hook first keeps the runtime from calling into an output that is gone.
    ~MemoryMix() override { live.runtime.setAudioHook({}); }

    AudioSource& source(const std::string& clip, const std::string& group, bool loop = true) {
        SceneObject& o = live.object(clip + group);
        // The object is inactive while the fields are set, so activating it finds playOnAwake
        // already false and the source stays silent until Play().
        o.setActive(false);
        AudioSource& s = o.addComponent<AudioSource>();
        s.playOnAwake = false;
        s.clip = clip;
        s.loop = loop;
        s.mixerGroup = group;
        o.setActive(true);
        return s;
    }
    AudioMixer& mixer() {
        AudioMixer& m = live.object("Mixer").addComponent<AudioMixer>();
        // Each pair is a group and the name of its volume parameter. The two can differ: SFX is
        // set through "BG_Sound".
        m.groups = {{"Music", "Music"}, {"SFX", "BG_Sound"}};
        return m;
    }
    float level(MixGroup g) const { return output->level(g); }

    test::TempDir dir;
    test::LiveRuntime live;
    std::unique_ptr<AudioOutput> output;
};

// A sine of amplitude a has an RMS of a / sqrt(2).
constexpr float kToneLevel = 0.5f / 1.41421356f;

TEST_F(MemoryMix, EachGroupSoundsOnItsOwnAndTheMasterIsTheirSum) {
    ASSERT_TRUE(output->measures());
    AudioSource& music = source("low_tone", "Music");
    AudioSource& effect = source("high_tone", "SFX");
    live.frames(10);
    // Exactly 0, with no tolerance: sources that exist but have not been played add nothing to the
    // mix.
    EXPECT_EQ(level(MixGroup::Music), 0) << "nothing plays yet";
    music.Play();
    live.frames(10);
    EXPECT_NEAR(level(MixGroup::Music), kToneLevel, 0.02);
    EXPECT_EQ(level(MixGroup::SFX), 0);
    EXPECT_NEAR(output->frequency(MixGroup::Music), 220, 5);
    effect.Play();
    live.frames(10);
    EXPECT_NEAR(level(MixGroup::SFX), kToneLevel, 0.02);
    // Two tones of different pitch add their powers.
    EXPECT_NEAR(level(MixGroup::Master), kToneLevel * std::sqrt(2.0f), 0.03);
    EXPECT_EQ(output->voicesPlaying(), 2);
}

TEST_F(MemoryMix, VolumesScaleWhatIsHeard) {
    AudioMixer& m = mixer();
    AudioSource& music = source("low_tone", "Music");
    AudioSource& effect = source("high_tone", "SFX");
    music.Play();
    effect.Play();
    struct Case {
        const char* what;
        float musicDb, effectsDb, listener, sourceVolume;
        bool muted;
        float musicShare, effectsShare;  // of the tone's full level
    };
    // Decibels become a factor of 10^(dB / 20): -20 gives 0.1 and -6 gives 0.501. At -80 the
    // factor is 0.0001, which the tolerance cannot tell from silence.
    const Case cases[] = {
        {"full", 0, 0, 1, 1, false, 1, 1},
        {"music at -20 dB", -20, 0, 1, 1, false, 0.1f, 1},
        {"music at the bottom of its slider", -80, 0, 1, 1, false, 0, 1},
        {"effects at -6 dB", 0, -6, 1, 1, false, 1, 0.501f},
        {"half the listener volume", 0, 0, 0.5f, 1, false, 0.5f, 0.5f},
        {"listener volume 0, as the pause sets it", 0, 0, 0, 1, false, 0, 0},
        {"a quarter of the source's own volume", 0, 0, 1, 0.25f, false, 0.25f, 0.25f},
        {"muted", 0, 0, 1, 1, true, 0, 0},
    };
    for (const Case& c : cases) {
        // Each case sets all five controls, so nothing carries over from the one before and the
        // order of the cases does not matter.
        m.SetFloat("Music", c.musicDb);
        m.SetFloat("BG_Sound", c.effectsDb);
        live.runtime.setListenerVolume(c.listener);
        music.volume = effect.volume = c.sourceVolume;
        output->setMuted(c.muted);
        live.frames(8);  // more than the 0.1 s the meters hear
        EXPECT_NEAR(level(MixGroup::Music), kToneLevel * c.musicShare, 0.01) << c.what;
        EXPECT_NEAR(level(MixGroup::SFX), kToneLevel * c.effectsShare, 0.01) << c.what;
    }
}

TEST_F(MemoryMix, PauseHoldsTheSoundAndStopOrLeavingEndsIt) {
    AudioSource& music = source("low_tone", "Music");
    music.Play();
    live.frames(10);
    music.Pause();
    // Ten frames are about 0.17 s, longer than the 0.1 s the meters hear, so no sound from before
    // the pause is left in the reading.
    live.frames(10);
    EXPECT_EQ(level(MixGroup::Music), 0);
    music.UnPause();
    live.frames(10);
    EXPECT_NEAR(level(MixGroup::Music), kToneLevel, 0.02);
    music.Stop();
    live.frames(10);
    EXPECT_EQ(level(MixGroup::Music), 0);
    // A stopped source gives up its voice as well as falling silent.
    EXPECT_EQ(output->voicesPlaying(), 0);

    // A clip that ends falls silent; a source destroyed while playing takes its voice with it.
    AudioSource& once = source("high_tone", "SFX", false);
    once.Play();
    // 70 frames are about 1.17 s: the clip ends after 1 s and the rest empties the meters.
    live.frames(70);
    EXPECT_EQ(level(MixGroup::SFX), 0);
    once.Play();
    // Five frames are about 0.08 s, less than the meters hear, so the reading still includes
    // silence and is checked only against a low bound.
    live.frames(5);
    EXPECT_GT(level(MixGroup::SFX), 0.1f);
    // The reference "once" is dead after this, so the checks below ask the output alone.
    live.runtime.destroy(once.object());
    live.frames(10);
    EXPECT_EQ(level(MixGroup::SFX), 0);
    EXPECT_EQ(output->voicesPlaying(), 0);
}

TEST_F(MemoryMix, PitchMovesTheFrequencyHeard) {
    AudioSource& engine = source("low_tone", "SFX");
    engine.Play();
    for (float pitch : {0.5f, 1.0f, 1.5f, 2.0f}) {
        // Pitch is changed while the sound plays, without another Play(), and the mix must follow:
        // 0.5 gives 110 Hz and 2 gives 440 Hz, each within 3 percent.
        engine.pitch = pitch;
        live.frames(10);
        EXPECT_NEAR(output->frequency(MixGroup::SFX), 220 * pitch, 220 * pitch * 0.03) << "pitch " << pitch;
    }
}

TEST_F(MemoryMix, ASpatialSourceFadesWithItsDistanceFromTheCamera) {
    live.object("Camera").addComponent<Camera>();
    AudioSource& river = source("low_tone", "SFX");
    river.spatial = true;
    river.minDistance = 5;
    river.Play();
    // Higher than any level the tone can reach, so the first distance passes its comparison and
    // sets the mark for the next.
    float previous = 1;
    // 2 m lies inside minDistance, where the level is not reduced; 10 m is twice that distance and
    // should halve it.
    for (float metres : {2.0f, 10.0f, 40.0f}) {
        river.object().setPosition({0, 0, metres});
        live.frames(10);
        const float heard = level(MixGroup::SFX);
        EXPECT_LT(heard, previous) << metres << " m";
        previous = heard;
    }
    // Inverse distance past the reference: at 40 m, an eighth of the level at 5 m.
    EXPECT_NEAR(previous, kToneLevel * 5 / 40, 0.01);
}

TEST_F(MemoryMix, ACutToAnotherCameraMovesTheListenerAtOnce) {
    SceneObject& far = live.object("FarCamera");
    far.addComponent<Camera>();
    far.setPosition({0, 0, 400});
    SceneObject& near = live.object("NearCamera");
    near.addComponent<Camera>();
    near.setPosition({200, 0, 0});
    // Leaves the far camera as the only active one, so it must be the listener at first.
    near.setActive(false);
    AudioSource& engine = source("low_tone", "SFX");
    engine.object().setPosition({200, 0, 0});
    engine.spatial = true;
    engine.minDistance = 5;
    engine.Play();
    live.frames(10);
    // The far camera is about 447 m from the engine, which leaves 5 / 447 of the level, or about 1
    // percent. The near camera stands at the engine's own position and hears it in full.
    EXPECT_LT(level(MixGroup::SFX), kToneLevel * 0.05f);  // heard from far away
    far.setActive(false);
    near.setActive(true);
    live.frames(8);  // the last 0.1 s of the mix, well within the half second a search for a camera waits
    EXPECT_NEAR(level(MixGroup::SFX), kToneLevel, 0.02);
}

TEST_F(MemoryMix, AClipWithoutSoundPlaysSilentOnItsTimingAndSaysSoOnce) {
    const uint64_t start = Log::get().nextSerial();
    writeFile(dir.file("broken.wav"), "not a sound at all");
    // The clip's length is given here and not read from the file, so playback can keep time
    // although the file has no sound to offer.
    AudioClips::get().add("broken_clip", 0.5, dir.file("broken.wav"));
    AudioSource& a = source("broken_clip", "SFX", false);
    AudioSource& b = source("broken_clip", "Music", false);
    a.Play();
    b.Play();
    live.frames(10);
    // About 0.17 s into a clip of 0.5 s, the source still counts as playing.
    EXPECT_TRUE(a.isPlaying());
    EXPECT_EQ(level(MixGroup::Master), 0);
    // Two sources in different groups share the broken clip, yet there is one error: it is
    // reported for the clip, not for each source or each frame.
    EXPECT_EQ(test::errorsSince(start).size(), 1u);
}

}  // namespace
}  // namespace th
