// Sound sources' timing, the mixer's named parameters and the clip library's reading of WAV files.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>

#include "platform/audio/audio_clips.h"
#include "platform/audio/audio_mixer.h"
#include "platform/audio/audio_source.h"
#include "platform/core/reflection.h"
#include "tests/test_support.h"

namespace th {
namespace {

// Sources are stepped frame by frame in a live runtime, at 60 frames to the second, and asked what
// they play, how far in they are and how often they started. The clips are only names with a
// length in seconds, so no sound has to be heard. The mixer case sets the same parameters by
// operation, by named value and by direct call, and checks that these agree. The library cases
// write small WAV files into a temporary folder for the length reader, then load the build's own
// sounds and hold each to a range of lengths.
class AudioSources : public ::testing::Test {
protected:
    void SetUp() override {
        AudioClips::get().add("half", 0.5);
        AudioClips::get().add("long", 10);
    }
    // Each call adds a new source, so a loop over cases starts from a play count of zero. With
    // playOnAwake left on, showing the object would start the clip and put the count one too high.
    AudioSource& source(const std::string& clip, bool loop = false) {
        // Set up before its object is shown, as a scene file does.
        SceneObject& o = live.object("Speaker");
        o.setActive(false);
        AudioSource& s = o.addComponent<AudioSource>();
        s.playOnAwake = false;
        s.clip = clip;
        s.loop = loop;
        o.setActive(true);
        return s;
    }
    test::LiveRuntime live;
};

TEST_F(AudioSources, ClipPlaysForItsLengthInRealTimeWhateverTheTimeScale) {
    // Scale 0 is the telling case: scaled time stands still, yet the clip must still end after 30
    // frames.
    for (float scale : {1.0f, 0.0f, 0.25f, 3.0f}) {
        live.clock().setTimeScale(scale);
        AudioSource& s = source("half");
        s.Play();
        live.frames(29);  // 29/60 s
        EXPECT_TRUE(s.isPlaying()) << "time scale " << scale;
        live.frames(1);  // 0.5 s
        EXPECT_FALSE(s.isPlaying()) << "time scale " << scale;
        EXPECT_EQ(s.playCount(), 1);
    }
}

// The two runs add up to 49 frames, 0.82 s, more than the clip's half second. It can still be
// playing at the end only if the second Play went back to zero.
TEST_F(AudioSources, PlayStartsAgainFromTheBeginning) {
    AudioSource& s = source("half");
    s.Play();
    live.frames(20);
    s.Play();
    live.frames(29);
    EXPECT_TRUE(s.isPlaying());
    EXPECT_NEAR(s.time(), 29.0 / 60, 1e-4);
    EXPECT_EQ(s.playCount(), 2);
}

TEST_F(AudioSources, LoopingClipPlaysOnAndWrapsItsTime) {
    AudioSource& s = source("half", true);
    s.Play();
    live.frames(100);  // 1 2/3 s: into the fourth pass
    EXPECT_TRUE(s.isPlaying());
    // Three whole passes of 0.5 s come off the 1.667 s, which leaves 0.167 s.
    EXPECT_NEAR(s.time(), 100.0 / 60 - 1.5, 1e-4);
}

// The two seconds spent paused do not count: 0.5 s before and 0.5 s after make 1.0 s. The
// ten-second clip cannot run out meanwhile, and UnPause is not counted as a new play.
TEST_F(AudioSources, PauseHoldsThePosition) {
    AudioSource& s = source("long");
    s.Play();
    live.frames(30);
    s.Pause();
    live.frames(120);
    EXPECT_FALSE(s.isPlaying());
    EXPECT_NEAR(s.time(), 0.5, 1e-4);
    s.UnPause();
    live.frames(30);
    EXPECT_TRUE(s.isPlaying());
    EXPECT_NEAR(s.time(), 1.0, 1e-4);
    EXPECT_EQ(s.playCount(), 1);
}

// The source is already playing a good clip when the name changes. The failed Play leaves it
// silent, and the count stays at the 1 of the first Play.
TEST_F(AudioSources, PlayWithoutAKnownClipDoesNothing) {
    for (const char* clip : {"", "no_such_clip"}) {
        AudioSource& s = source("long");
        s.Play();
        s.clip = clip;
        s.Play();
        EXPECT_FALSE(s.isPlaying()) << '"' << clip << '"';
        EXPECT_EQ(s.playCount(), 1) << '"' << clip << '"';
    }
}

TEST_F(AudioSources, PlaysOnFirstEnableAndStopsWithItsObject) {
    SceneObject& speaker = live.object("Speaker");
    speaker.setActive(false);
    AudioSource& s = speaker.addComponent<AudioSource>();
    s.clip = "long";
    s.Play();  // on an inactive object: nothing
    EXPECT_FALSE(s.isPlaying());
    speaker.setActive(true);
    EXPECT_TRUE(s.isPlaying());
    speaker.setActive(false);
    EXPECT_FALSE(s.isPlaying());
    speaker.setActive(true);  // plays on its first enable only
    EXPECT_FALSE(s.isPlaying());
    EXPECT_EQ(s.playCount(), 1);
    // The object is active but silent here, so it is started by hand. That way the next line shows
    // that disabling the component alone stops the sound, with its object still active.
    s.Play();
    s.setEnabled(false);
    EXPECT_FALSE(s.isPlaying());
}

TEST_F(AudioSources, MixerParametersAreNamedValues) {
    AudioMixer& mixer = live.object("Mixer").addComponent<AudioMixer>();
    mixer.parameters = {{"Music", 0}, {"SFX", -10}};
    const ComponentType& type = *mixer.type().namedValuesOwner();
    // Gives nullopt for a name the mixer does not have, which keeps it apart from a parameter
    // whose value is 0.
    auto named = [&](const char* name) -> std::optional<float> {
        OpArg out;
        if (!type.getNamed(mixer, name, out)) return std::nullopt;
        return std::get<float>(out);
    };

    EXPECT_EQ(named("Music"), 0.0f);
    EXPECT_EQ(named("SFX"), -10.0f);
    EXPECT_EQ(named("Voices"), std::nullopt);

    // The argument is written as an integer, and the parameter still reads back as a float.
    ASSERT_TRUE(callOperation(mixer, "SetFloat", {std::string("Music"), -80}));
    EXPECT_EQ(named("Music"), -80.0f);
    // Setting a name that was not declared creates it; a value that is not a number is refused
    // below.
    ASSERT_TRUE(type.setNamed(mixer, "Voices", OpArg{-3.5f}));
    float voices = 0;
    EXPECT_TRUE(mixer.GetFloat("Voices", voices));
    EXPECT_FLOAT_EQ(voices, -3.5f);
    EXPECT_FALSE(type.setNamed(mixer, "Voices", OpArg{std::string("loud")}));

    // Cleared, a declared parameter returns to its default and any other is gone.
    EXPECT_TRUE(mixer.ClearFloat("Music"));
    EXPECT_TRUE(mixer.ClearFloat("Voices"));
    EXPECT_EQ(named("Music"), 0.0f);
    EXPECT_EQ(named("Voices"), std::nullopt);
    // The parameter is in decibels and the gain is an amplitude factor: 10^(-10/20) = 0.316228.
    EXPECT_NEAR(mixer.gain("SFX"), 0.316228f, 1e-5);
}

// ----- the clip library -----

// A WAV header with the given chunks between the format and the data.
std::string wavBytes(uint32_t sampleRate, uint16_t channels, uint32_t dataBytes, const std::string& extraChunks = {},
                     uint32_t declaredData = 0) {
    // WAV numbers are little-endian, so the low byte goes first: 16 becomes the bytes 16, 0, 0, 0.
    auto u32 = [](uint32_t v) { return std::string{char(v), char(v >> 8), char(v >> 16), char(v >> 24)}; };
    auto u16 = [](uint16_t v) { return std::string{char(v), char(v >> 8)}; };
    // PCM in 16-bit samples, hence the 2 bytes per sample in the byte rate and the block size. The
    // fields add up to the 16 bytes that the chunk's header declares.
    std::string fmt = u16(1) + u16(channels) + u32(sampleRate) + u32(sampleRate * channels * 2) +
                      u16(static_cast<uint16_t>(channels * 2)) + u16(16);
    // A declaredData of 0 means the header tells the true size; any other value lets it claim more
    // or less than the bytes that follow.
    std::string body = "WAVE" + std::string("fmt ") + u32(16) + fmt + extraChunks + "data" +
                       u32(declaredData ? declaredData : dataBytes) + std::string(dataBytes, '\0');
    return "RIFF" + u32(static_cast<uint32_t>(body.size())) + body;
}

void writeFile(const std::string& path, const std::string& bytes) {
    // The stream is a temporary, so the file is flushed and closed when the statement ends, before
    // it is read back.
    std::ofstream(path, std::ios::binary) << bytes;
}

TEST(AudioClipLibrary, LengthComesFromTheHeader) {
    test::TempDir dir;
    // Without a value in seconds, the file must be refused with a message.
    struct Case {
        const char* name;
        std::string bytes;
        std::optional<double> seconds;
    };
    // The declared size is 5 but the chunk takes up 6 bytes. A reader that forgot the padding
    // would look for the data chunk one byte too early.
    const std::string listChunk = std::string("LIST") + std::string{5, 0, 0, 0} + "abcde" + '\0';  // odd size, padded
    // Length is data bytes over rate * channels * 2: 22050 / 44100 = 0.5 s for the mono file. The
    // one cut short declares 160000 bytes, or 10 s, but holds 8000, and the bytes present decide:
    // 0.5 s. The last case keeps 12 bytes of RIFF header and 24 of format chunk, so it ends just
    // where the data chunk would begin.
    const Case cases[] = {
        {"mono", wavBytes(22050, 1, 22050), 0.5},
        {"stereo", wavBytes(44100, 2, 44100 * 4), 1.0},
        {"chunk before the data", wavBytes(8000, 1, 16000, listChunk), 1.0},
        {"cut short", wavBytes(8000, 1, 8000, {}, 160000), 0.5},
        {"not a wav", "hello, this is not a sound", std::nullopt},
        {"empty", "", std::nullopt},
        {"no data", wavBytes(8000, 1, 0).substr(0, 36), std::nullopt},
    };
    for (const Case& c : cases) {
        std::string path = dir.file(std::string(c.name) + ".wav");
        writeFile(path, c.bytes);
        std::string error;
        std::optional<double> seconds = wavLength(path, error);
        if (c.seconds) {
            ASSERT_TRUE(seconds) << c.name << ": " << error;
            EXPECT_NEAR(*seconds, *c.seconds, 1e-9) << c.name;
        } else {
            EXPECT_FALSE(seconds) << c.name;
            EXPECT_FALSE(error.empty()) << c.name;
        }
    }
    std::string error;
    EXPECT_FALSE(wavLength(dir.file("missing.wav"), error));
}

TEST(AudioClipLibrary, ReadsTheSoundsTheBuildMakes) {
    // A library of its own, so clips registered by other tests cannot stand in for a missing
    // sound.
    AudioClips clips;
    size_t added = clips.loadFolder(TRAILHAUL_GENERATED_SOUNDS);
    // The table below has 22 names; the folder may hold more.
    EXPECT_GE(added, 22u);
    // The alarm sounds through the clock's last ten seconds; the loading music ends before the level
    // opens, seven seconds after the player's Next.
    const std::pair<const char*, std::pair<double, double>> expected[] = {
        {"button_click", {0.01, 0.2}}, {"typing_tick", {0.005, 0.1}}, {"win_jingle", {0.5, 3}},
        {"fireworks", {0.5, 3}},       {"fail_sting", {0.5, 3}},      {"time_alarm", {9.5, 10.5}},
        {"mud_splash", {0.1, 1.5}},    {"rain_loop", {1, 10}},        {"engine_loop", {0.2, 5}},
        {"music_menu", {8, 60}},       {"music_gameplay", {8, 60}},   {"music_level_select", {8, 60}},
        {"music_store", {8, 60}},      {"music_loading", {3, 6.9}},   {"pause_chime", {0.2, 2}},
        {"pickup_chime", {0.2, 2}},    {"river_loop", {1, 10}},       {"tyres_mud", {0.5, 5}},
        {"menu_ambience", {2, 30}},    {"bird_call", {0.3, 3}},       {"horn", {0.3, 2}},
        {"engine_start", {0.5, 3}},
    };
    for (auto& [name, range] : expected) {
        std::optional<double> length = clips.length(name);
        ASSERT_TRUE(length) << name;
        EXPECT_GE(*length, range.first) << name;
        EXPECT_LE(*length, range.second) << name;
    }
}

}  // namespace
}  // namespace th
