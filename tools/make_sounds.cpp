// Makes the game's sound clips: short 16-bit mono WAV files built from tones, envelopes and filtered
// noise, the same bytes on every run.
//
//   make_sounds OUTPUT_DIR [NAME...]
//
// writes OUTPUT_DIR/NAME.wav for each name (every clip when none is given); an unknown name is an error,
// so the build's list of clips and this file cannot drift apart.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace {

constexpr int kRate = 22050;
constexpr double kTau = 6.283185307179586;

using Samples = std::vector<double>;

Samples silence(double seconds) { return Samples(static_cast<size_t>(seconds * kRate), 0.0); }
double timeOf(size_t i) { return static_cast<double>(i) / kRate; }

// A fixed-seed generator, so the noise is the same on every run and every machine.
class Noise {
public:
    explicit Noise(uint32_t seed) : state_(seed) {}
    double next() {  // -1 .. 1
        state_ = state_ * 1664525u + 1013904223u;
        return static_cast<double>(state_ >> 8) / 8388608.0 - 1.0;
    }
    double unit() { return (next() + 1.0) * 0.5; }

private:
    uint32_t state_;
};

// One-pole low-pass filter; `cutoff` in Hz.
class LowPass {
public:
    explicit LowPass(double cutoff) : a_(1.0 - std::exp(-kTau * cutoff / kRate)) {}
    double operator()(double x) { return y_ += a_ * (x - y_); }

private:
    double a_;
    double y_ = 0;
};

double noteHz(int semitonesFromA4) { return 440.0 * std::pow(2.0, semitonesFromA4 / 12.0); }
double triangle(double phase) { return 2.0 * std::fabs(2.0 * (phase - std::floor(phase + 0.5))) - 1.0; }

// Attack, then exponential decay at `decayRate` per second.
double pluck(double t, double attack, double decayRate) {
    if (t < 0) return 0;
    return (t < attack ? t / attack : 1.0) * std::exp(-decayRate * t);
}

// Adds a note starting at `start` seconds.
void addNote(Samples& s, double start, double length, double hz, double gain, double decayRate,
             const std::function<double(double)>& wave) {
    size_t from = static_cast<size_t>(start * kRate);
    size_t to = std::min(s.size(), static_cast<size_t>((start + length) * kRate));
    for (size_t i = from; i < to; ++i) {
        double t = timeOf(i - from);
        double release = std::min(1.0, (length - t) / 0.01);  // a short release, so notes never click
        s[i] += gain * pluck(t, 0.005, decayRate) * release * wave(hz * t);
    }
}

void normalize(Samples& s, double peak) {
    double most = 0;
    for (double v : s) most = std::max(most, std::fabs(v));
    if (most > 0)
        for (double& v : s) v *= peak / most;
}

// Blends the tail past `loopSeconds` into the head, so the clip loops without a seam.
Samples closeLoop(const Samples& s, double loopSeconds) {
    size_t n = static_cast<size_t>(loopSeconds * kRate);
    Samples out(s.begin(), s.begin() + static_cast<std::ptrdiff_t>(n));
    size_t fade = s.size() - n;
    for (size_t i = 0; i < fade; ++i) {
        double w = static_cast<double>(i) / fade;
        out[i] = out[i] * w + s[n + i] * (1.0 - w);
    }
    return out;
}

// ----- the clips -----

Samples buttonClick() {
    Samples s = silence(0.06);
    Noise noise(1);
    for (size_t i = 0; i < s.size(); ++i) {
        double t = timeOf(i);
        s[i] = std::sin(kTau * 1800 * t) * std::exp(-t * 90) + 0.5 * noise.next() * std::exp(-t * 400);
    }
    return s;
}

Samples typingTick() {
    Samples s = silence(0.03);
    Noise noise(2);
    double previous = 0;
    for (size_t i = 0; i < s.size(); ++i) {
        double t = timeOf(i);
        double n = noise.next();
        s[i] = (n - previous) * std::exp(-t * 350) + 0.3 * std::sin(kTau * 3200 * t) * std::exp(-t * 250);
        previous = n;  // the difference of successive samples: a bright, dry tick
    }
    return s;
}

Samples winJingle() {
    Samples s = silence(1.4);
    const int rising[] = {3, 7, 10, 15};  // C5 E5 G5 C6
    for (int k = 0; k < 4; ++k) addNote(s, 0.13 * k, 0.3, noteHz(rising[k]), 0.8, 6, triangle);
    for (int semis : {3, 7, 10, 15}) addNote(s, 0.55, 0.85, noteHz(semis), 0.45, 3, triangle);
    return s;
}

Samples fireworksCrackle() {
    Samples s = silence(1.6);
    Noise noise(3);
    LowPass boom(180);
    for (size_t i = 0; i < s.size(); ++i) {
        double t = timeOf(i);
        s[i] = 1.2 * boom(noise.next()) * std::exp(-t * 5);
    }
    // Sparse pops, thinning out as the sparks burn down.
    Noise when(4);
    for (int pop = 0; pop < 90; ++pop) {
        double start = 0.1 + 1.4 * std::pow(when.unit(), 1.6);
        size_t from = static_cast<size_t>(start * kRate);
        for (size_t j = 0; j < 180 && from + j < s.size(); ++j)
            s[from + j] += 0.6 * noise.next() * std::exp(-timeOf(j) * 600);
    }
    return s;
}

Samples failSting() {
    Samples s = silence(1.1);
    auto hollow = [](double phase) { return std::sin(kTau * phase) + 0.3 * std::sin(3 * kTau * phase); };
    const int falling[] = {-2, -3, -4};  // G4 F#4 F4
    for (int k = 0; k < 3; ++k) addNote(s, 0.22 * k, 0.24, noteHz(falling[k]), 0.7, 4, hollow);
    addNote(s, 0.66, 0.44, noteHz(-5), 0.8, 3, hollow);  // E4, held
    return s;
}

Samples timeAlarm() {
    Samples s = silence(0.45);
    auto square = [](double phase) { return phase - std::floor(phase) < 0.5 ? 0.6 : -0.6; };
    addNote(s, 0.0, 0.12, 880, 0.7, 2, square);
    addNote(s, 0.2, 0.12, 880, 0.7, 2, square);
    return s;
}

Samples mudSplash() {
    Samples s = silence(0.55);
    Noise noise(5);
    LowPass muddy(700);
    double phase = 0;
    for (size_t i = 0; i < s.size(); ++i) {
        double t = timeOf(i);
        phase += (80 + 140 * std::exp(-t * 12)) / kRate;  // a plop falling from 220 Hz
        s[i] = muddy(noise.next()) * 3.0 * pluck(t, 0.01, 7) + 0.5 * std::sin(kTau * phase) * std::exp(-t * 14);
    }
    return s;
}

Samples rainLoop() {
    Samples s = silence(2.1);
    Noise noise(6);
    LowPass hiss(2500), body(400);
    for (double& v : s) {
        double n = noise.next();
        v = 0.5 * hiss(n) + 0.8 * body(n);
    }
    Noise drops(7);
    for (int d = 0; d < 40; ++d) {
        size_t from = static_cast<size_t>(drops.unit() * (s.size() - 400));
        double hz = 1500 + 2500 * drops.unit();
        for (size_t j = 0; j < 400; ++j)
            s[from + j] += 0.15 * std::sin(kTau * hz * timeOf(j)) * std::exp(-timeOf(j) * 120);
    }
    return closeLoop(s, 2.0);
}

Samples engineLoop() {
    // Whole numbers of cycles of every tone in one second: the loop closes by itself.
    Samples s = silence(1.0);
    for (size_t i = 0; i < s.size(); ++i) {
        double t = timeOf(i);
        double firing = 0;
        for (int h = 1; h <= 8; ++h) firing += std::sin(kTau * 55 * h * t + h * 0.7) / h;
        double throb = 0.75 + 0.25 * std::sin(kTau * 11 * t);
        s[i] = firing * throb;
    }
    return s;
}

// Eight seconds at 120 beats a minute: bass on each beat, an arpeggio in eighths over four chords.
Samples musicLoop(const int (&chords)[4][3], int bassOctave, double leadDecay) {
    Samples s = silence(8.0);
    const double beat = 0.5;
    for (int bar = 0; bar < 4; ++bar) {
        const int* chord = chords[bar];
        for (int b = 0; b < 4; ++b) {
            double at = (bar * 4 + b) * beat;
            addNote(s, at, beat, noteHz(chord[0] + bassOctave), 0.5, 3, [](double p) { return std::sin(kTau * p); });
            for (int half = 0; half < 2; ++half) {
                int note = chord[(b * 2 + half) % 3];
                addNote(s, at + half * beat / 2, beat / 2, noteHz(note), 0.25, leadDecay, triangle);
            }
        }
    }
    return s;
}

Samples menuMusic() {
    const int chords[4][3] = {{3, 7, 10}, {-2, 2, 5}, {0, 3, 7}, {-4, 0, 3}};  // C G Am F
    return musicLoop(chords, -24, 5);
}

Samples gameplayMusic() {
    const int chords[4][3] = {{0, 3, 7}, {-4, 0, 3}, {-9, -5, -2}, {-2, 2, 5}};  // Am F D G
    return musicLoop(chords, -24, 9);
}

struct Clip {
    const char* name;
    Samples (*make)();
};

const Clip kClips[] = {
    {"button_click", buttonClick}, {"typing_tick", typingTick}, {"win_jingle", winJingle},
    {"fireworks", fireworksCrackle}, {"fail_sting", failSting},   {"time_alarm", timeAlarm},
    {"mud_splash", mudSplash},       {"rain_loop", rainLoop},     {"engine_loop", engineLoop},
    {"music_menu", menuMusic},       {"music_gameplay", gameplayMusic},
};

void put16(std::ofstream& out, uint16_t v) {
    const char b[2] = {static_cast<char>(v & 0xff), static_cast<char>(v >> 8)};
    out.write(b, 2);
}
void put32(std::ofstream& out, uint32_t v) {
    put16(out, static_cast<uint16_t>(v & 0xffff));
    put16(out, static_cast<uint16_t>(v >> 16));
}

bool writeWav(const std::filesystem::path& path, Samples samples) {
    normalize(samples, 0.8);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (!out) return false;
    const uint32_t dataBytes = static_cast<uint32_t>(samples.size() * 2);
    out.write("RIFF", 4);
    put32(out, 36 + dataBytes);
    out.write("WAVE", 4);
    out.write("fmt ", 4);
    put32(out, 16);
    put16(out, 1);  // integer PCM
    put16(out, 1);  // mono
    put32(out, kRate);
    put32(out, kRate * 2);  // bytes a second
    put16(out, 2);          // bytes a sample frame
    put16(out, 16);         // bits a sample
    out.write("data", 4);
    put32(out, dataBytes);
    for (double v : samples) {
        auto q = static_cast<int16_t>(std::lround(std::clamp(v, -1.0, 1.0) * 32767.0));
        put16(out, static_cast<uint16_t>(q));
    }
    return static_cast<bool>(out);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: make_sounds OUTPUT_DIR [NAME...]\n");
        return 1;
    }
    std::filesystem::path dir = argv[1];
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    if (ec) {
        std::fprintf(stderr, "make_sounds: cannot create %s: %s\n", dir.c_str(), ec.message().c_str());
        return 1;
    }
    std::vector<const Clip*> wanted;
    for (int i = 2; i < argc; ++i) {
        const Clip* found = nullptr;
        for (auto& c : kClips)
            if (argv[i] == std::string(c.name)) found = &c;
        if (!found) {
            std::fprintf(stderr, "make_sounds: no clip named %s\n", argv[i]);
            return 1;
        }
        wanted.push_back(found);
    }
    if (wanted.empty())
        for (auto& c : kClips) wanted.push_back(&c);
    for (const Clip* c : wanted) {
        std::filesystem::path file = dir / (std::string(c->name) + ".wav");
        if (!writeWav(file, c->make())) {
            std::fprintf(stderr, "make_sounds: cannot write %s\n", file.c_str());
            return 1;
        }
    }
    return 0;
}
