// Makes the game's sound clips: 16-bit mono WAV files built from tones, plucked strings, envelopes and
// filtered noise (music, the engine, the interface, the weather), the same bytes on every run.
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

// ----- instruments -----

// Adds `voice(t)` (t in seconds from the note's start) for `length` seconds from `start`, wrapping past
// the end of the buffer: a loop's last notes ring on into its first bar, so it loops without a seam.
template <class Voice>
void addWrapped(Samples& s, double start, double length, double gain, Voice voice) {
    const size_t from = static_cast<size_t>(start * kRate);
    const size_t count = static_cast<size_t>(length * kRate);
    for (size_t i = 0; i < count; ++i) s[(from + i) % s.size()] += gain * voice(timeOf(i));
}

double fadeOut(double t, double length, double release) { return std::clamp((length - t) / release, 0.0, 1.0); }

// A plucked string (Karplus-Strong): a burst of noise through a tuned, damped delay line.
void addPluck(Samples& s, double start, double length, double hz, double gain, uint32_t seed, double damping = 0.996) {
    const size_t period = std::max<size_t>(2, static_cast<size_t>(kRate / hz));
    std::vector<double> line(period);
    Noise noise(seed);
    LowPass soft(3500);
    for (double& v : line) v = soft(noise.next());
    size_t at = 0;
    addWrapped(s, start, length, gain, [&](double t) {
        const double out = line[at];
        const size_t next = (at + 1) % period;
        line[at] = damping * 0.5 * (line[at] + line[next]);
        at = next;
        return out * fadeOut(t, length, 0.02);
    });
}

// A bass note: a sine with its octave, plucked.
void addBass(Samples& s, double start, double length, double hz, double gain) {
    addWrapped(s, start, length, gain, [=](double t) {
        const double env = pluck(t, 0.006, 3.0) * fadeOut(t, length, 0.03);
        return env * (std::sin(kTau * hz * t) + 0.35 * std::sin(2 * kTau * hz * t) + 0.1 * std::sin(3 * kTau * hz * t));
    });
}

// A soft pad: three slightly detuned triangles that swell in and fade out.
void addPad(Samples& s, double start, double length, double hz, double gain) {
    addWrapped(s, start, length, gain, [=](double t) {
        const double env = std::min(1.0, t / 0.25) * fadeOut(t, length, 0.3);
        return env * (triangle(hz * t) + triangle(hz * 1.004 * t + 0.3) + triangle(hz * 0.996 * t + 0.6)) / 3;
    });
}

// A singing lead: a rounded square with a gentle vibrato that comes in as the note is held.
void addLead(Samples& s, double start, double length, double hz, double gain) {
    addWrapped(s, start, length, gain, [=](double t) {
        const double vibrato = 1 + 0.004 * std::min(1.0, t * 3) * std::sin(kTau * 5.5 * t);
        const double p = hz * vibrato * t;
        const double tone = std::sin(kTau * p) + 0.3 * std::sin(3 * kTau * p) + 0.12 * std::sin(5 * kTau * p);
        return pluck(t, 0.015, 1.2) * fadeOut(t, length, 0.05) * tone;
    });
}

// A bell: two inharmonic partials ringing down.
void addBell(Samples& s, double start, double length, double hz, double gain) {
    addWrapped(s, start, length, gain, [=](double t) {
        return fadeOut(t, length, 0.05) * (std::sin(kTau * hz * t) * std::exp(-t * 3) +
                                           0.5 * std::sin(kTau * hz * 2.76 * t) * std::exp(-t * 6) +
                                           0.25 * std::sin(kTau * hz * 5.4 * t) * std::exp(-t * 10));
    });
}

// A brass note: harmonics that open up after the attack.
void addBrass(Samples& s, double start, double length, double hz, double gain) {
    addWrapped(s, start, length, gain, [=](double t) {
        const double open = std::min(1.0, t / 0.08);
        double tone = 0;
        for (int h = 1; h <= 7; ++h) tone += std::sin(kTau * hz * h * t) * std::pow(0.62 + 0.2 * open, h - 1) / h;
        return std::min(1.0, t / 0.03) * fadeOut(t, length, 0.08) * tone;
    });
}

void addKick(Samples& s, double start, double gain) {
    double phase = 0;
    addWrapped(s, start, 0.35, gain, [&](double t) {
        phase += (45 + 110 * std::exp(-t * 30)) / kRate;
        return std::sin(kTau * phase) * std::exp(-t * 9) * fadeOut(t, 0.35, 0.02);
    });
}

void addSnare(Samples& s, double start, double gain, uint32_t seed) {
    Noise noise(seed);
    LowPass body(5000);
    addWrapped(s, start, 0.22, gain, [&](double t) {
        return body(noise.next()) * std::exp(-t * 22) + 0.4 * std::sin(kTau * 185 * t) * std::exp(-t * 30);
    });
}

void addHat(Samples& s, double start, double gain, uint32_t seed, double decay = 70) {
    Noise noise(seed);
    LowPass low(6000);
    addWrapped(s, start, 0.08, gain, [&](double t) {
        const double n = noise.next();
        return (n - low(n)) * std::exp(-t * decay);
    });
}

// ----- music -----

// One chord a bar: its root (semitones from A4) and whether it is minor.
struct Chord {
    int root;
    bool minor;
};

struct Song {
    double bpm;
    Chord chords[4];  // played twice: eight bars
    int bassOctave;   // semitones added to the root for the bass
    uint32_t seed;    // picks the melody
    bool drums;       // kick and snare, not only hats
    bool swing;       // hats on a lilt
    int lead;         // 0: plucked strings, 1: singing lead, 2: bells
    double melodyRest;  // share of the melody's eighths left out
};

int chordTone(const Chord& c, int step) {  // step 0, 1, 2: root, third, fifth; 3: the octave
    const int intervals[] = {0, c.minor ? 3 : 4, 7, 12};
    return c.root + intervals[step % 4] + 12 * (step / 4);
}

// Eight bars of 4/4: bass on the beats, a pad on each chord, an arpeggio, a melody drawn from the chord
// tones and their neighbours in the key, and the drums.
Samples makeSong(const Song& song) {
    const double beat = 60.0 / song.bpm;
    Samples s = silence(32 * beat);
    Noise pick(song.seed);
    int melody = 1;  // index into the chord's tones, drifting by steps
    for (int bar = 0; bar < 8; ++bar) {
        const Chord& c = song.chords[bar % 4];
        const double barStart = bar * 4 * beat;
        for (int step = 0; step < 3; ++step) addPad(s, barStart, 4 * beat, noteHz(chordTone(c, step) - 12), 0.16);
        for (int b = 0; b < 4; ++b) {
            const double at = barStart + b * beat;
            const int bassNote = c.root + song.bassOctave + (b == 2 ? 7 : 0);
            addBass(s, at, beat * 0.9, noteHz(bassNote), 0.55);
            if (song.drums) {
                if (b == 0 || b == 2) addKick(s, at, 0.9);
                if (b == 1 || b == 3) addSnare(s, at, 0.35, song.seed + bar * 4 + b);
            } else if (b == 0) {
                addKick(s, at, 0.5);
            }
            for (int half = 0; half < 2; ++half) {
                const double lilt = song.swing && half == 1 ? beat * 0.16 : 0;
                addHat(s, at + half * beat / 2 + lilt, half ? 0.12 : 0.2, song.seed * 31 + bar * 8 + b * 2 + half);
            }
            // The arpeggio: chord tones in eighths, an octave up.
            for (int half = 0; half < 2; ++half) {
                const int tone = chordTone(c, (b * 2 + half) % 4);
                addPluck(s, at + half * beat / 2, beat * 0.9, noteHz(tone + 12), 0.16, song.seed + bar * 100 + b * 2 + half);
            }
        }
        // The melody: eighths, held or left out now and then, moving by a step of the chord at a time;
        // the last bar of each half comes home to the root.
        for (int e = 0; e < 8; ++e) {
            if (pick.unit() < song.melodyRest && e != 0) continue;
            const bool home = (bar % 4 == 3) && e >= 6;
            melody = home ? 4 : std::clamp(melody + static_cast<int>(pick.unit() * 3) - 1, 1, 6);
            const int note = chordTone(c, melody);
            const double at = barStart + e * beat / 2;
            const double length = (home ? 2.0 : (pick.unit() < 0.3 ? 1.0 : 0.5)) * beat;
            switch (song.lead) {
                case 0: addPluck(s, at, length, noteHz(note), 0.3, song.seed * 7 + bar * 16 + e, 0.998); break;
                case 1: addLead(s, at, length, noteHz(note), 0.2); break;
                default: addBell(s, at, length * 1.5, noteHz(note), 0.22); break;
            }
        }
    }
    return s;
}

Samples menuMusic() {  // C G Am F, unhurried
    return makeSong({100, {{3, false}, {-2, false}, {0, true}, {-4, false}}, -24, 11, false, false, 1, 0.35});
}

Samples levelSelectMusic() {  // G D Em C, bright and plucked
    return makeSong({112, {{-2, false}, {5, false}, {7, true}, {3, false}}, -36, 23, true, false, 0, 0.3});
}

Samples storeMusic() {  // F Em Dm C, on a lilt, with bells
    return makeSong({96, {{-4, false}, {7, true}, {5, true}, {3, false}}, -36, 37, false, true, 2, 0.45});
}

Samples gameplayMusic() {  // Am F C G, driving
    return makeSong({124, {{0, true}, {-4, false}, {3, false}, {-2, false}}, -24, 53, true, false, 0, 0.2});
}

// The way to a level, under the loading screen: toms rolling faster and higher, then one hit, over a
// swelling chord. Plays once.
Samples loadingMusic() {
    Samples s = silence(6.5);
    double at = 0;
    for (int k = 0; at < 5.2; ++k) {
        const double gap = 0.42 * std::pow(0.9, k) + 0.07;
        const double hz = 90 + 8 * k;
        addWrapped(s, at, 0.3, 0.6, [=](double t) { return std::sin(kTau * hz * t * (1 - 0.1 * t)) * std::exp(-t * 12); });
        addHat(s, at, 0.08, 900 + static_cast<uint32_t>(k));
        at += gap;
    }
    for (int tone : {-9, -5, -2, 3}) addPad(s, 0.0, 5.3, noteHz(tone), 0.25 * 0.6);
    addKick(s, 5.3, 1.0);
    for (int tone : {-9, -2, 3, 7}) addBrass(s, 5.3, 1.1, noteHz(tone), 0.22);
    return s;
}

// ----- the interface -----

Samples buttonClick() {  // a short wooden tock
    Samples s = silence(0.07);
    Noise noise(1);
    for (size_t i = 0; i < s.size(); ++i) {
        const double t = timeOf(i);
        s[i] = std::sin(kTau * 1250 * t) * std::exp(-t * 110) + 0.5 * std::sin(kTau * 2900 * t) * std::exp(-t * 180) +
               0.25 * noise.next() * std::exp(-t * 500);
    }
    return s;
}

Samples typingTick() {
    Samples s = silence(0.03);
    Noise noise(2);
    double previous = 0;
    for (size_t i = 0; i < s.size(); ++i) {
        const double t = timeOf(i);
        const double n = noise.next();
        s[i] = (n - previous) * std::exp(-t * 350) + 0.3 * std::sin(kTau * 3200 * t) * std::exp(-t * 250);
        previous = n;  // the difference of successive samples: a bright, dry tick
    }
    return s;
}

Samples pauseChime() {  // two bells stepping down: the world holds its breath
    Samples s = silence(1.0);
    addBell(s, 0.0, 0.9, noteHz(10), 0.5);
    addBell(s, 0.14, 0.85, noteHz(3), 0.5);
    return s;
}

Samples pickupChime() {  // a quick rising sparkle
    Samples s = silence(0.9);
    const int rising[] = {3, 7, 10, 15, 19};
    for (int k = 0; k < 5; ++k) addBell(s, 0.06 * k, 0.8 - 0.06 * k, noteHz(rising[k] + 12), 0.4);
    return s;
}

// ----- a level's end -----

Samples winFanfare() {  // brass: a triplet up to the tonic, then the chord held
    Samples s = silence(2.2);
    const int rising[] = {-2, 3, 7};
    for (int k = 0; k < 3; ++k) addBrass(s, 0.12 * k, 0.14, noteHz(rising[k]), 0.6);
    for (int tone : {3, 7, 10, 15}) addBrass(s, 0.38, 1.7, noteHz(tone), 0.35);
    addKick(s, 0.38, 0.6);
    addPluck(s, 0.38, 1.8, noteHz(-21), 0.6, 77, 0.999);
    return s;
}

Samples fireworksCrackle() {
    Samples s = silence(1.6);
    Noise noise(3);
    LowPass boom(180);
    for (size_t i = 0; i < s.size(); ++i) {
        const double t = timeOf(i);
        s[i] = 1.2 * boom(noise.next()) * std::exp(-t * 5);
    }
    // Sparse pops, thinning out as the sparks burn down.
    Noise when(4);
    for (int pop = 0; pop < 90; ++pop) {
        const double start = 0.1 + 1.4 * std::pow(when.unit(), 1.6);
        const size_t from = static_cast<size_t>(start * kRate);
        for (size_t j = 0; j < 180 && from + j < s.size(); ++j) s[from + j] += 0.6 * noise.next() * std::exp(-timeOf(j) * 600);
    }
    return s;
}

Samples failSting() {  // a muted trombone sliding down, the last note sagging
    Samples s = silence(1.7);
    const int falling[] = {-2, -3, -4};
    for (int k = 0; k < 3; ++k) addBrass(s, 0.28 * k, 0.26, noteHz(falling[k] - 12), 0.6);
    addWrapped(s, 0.84, 0.8, 0.6, [](double t) {
        const double hz = noteHz(-17) * (1 - 0.03 * t) * (1 + 0.012 * std::sin(kTau * 6 * t));
        double tone = 0;
        for (int h = 1; h <= 5; ++h) tone += std::sin(kTau * hz * h * t) * std::pow(0.55, h - 1);
        return std::min(1.0, t / 0.03) * fadeOut(t, 0.8, 0.25) * tone;
    });
    return s;
}

// Ten seconds of beeps, quickening: the clock's last ten seconds.
Samples timeAlarm() {
    Samples s = silence(10.0);
    auto square = [](double phase) { return phase - std::floor(phase) < 0.5 ? 0.6 : -0.6; };
    for (double at = 0; at < 9.9;) {
        addNote(s, at, 0.11, 880, 0.7, 2, square);
        addNote(s, at, 0.11, 1320, 0.25, 2, square);
        at += at < 5 ? 0.5 : at < 8 ? 0.33 : 0.2;
    }
    return s;
}

// ----- the world -----

Samples mudSplash() {
    Samples s = silence(0.55);
    Noise noise(5);
    LowPass muddy(700);
    double phase = 0;
    for (size_t i = 0; i < s.size(); ++i) {
        const double t = timeOf(i);
        phase += (80 + 140 * std::exp(-t * 12)) / kRate;  // a plop falling from 220 Hz
        s[i] = muddy(noise.next()) * 3.0 * pluck(t, 0.01, 7) + 0.5 * std::sin(kTau * phase) * std::exp(-t * 14);
    }
    return s;
}

Samples rainLoop() {  // a hiss with a body, and drops landing near
    Samples s = silence(3.1);
    Noise noise(6);
    LowPass hiss(3000), body(450), gust(0.6);
    Noise wind(60);
    for (double& v : s) {
        const double n = noise.next();
        const double swell = 0.8 + 0.6 * gust(wind.next());
        v = swell * (0.45 * (n - body(n)) * 0.6 + 0.5 * hiss(n) + 0.5 * body(n));
    }
    Noise drops(7);
    for (int d = 0; d < 140; ++d) {
        const size_t from = static_cast<size_t>(drops.unit() * (s.size() - 300));
        const double hz = 1800 + 3000 * drops.unit();
        const double loud = 0.05 + 0.15 * drops.unit();
        for (size_t j = 0; j < 300; ++j) s[from + j] += loud * std::sin(kTau * hz * timeOf(j)) * std::exp(-timeOf(j) * 160);
    }
    return closeLoop(s, 3.0);
}

Samples riverLoop() {  // water over stones: bands of noise bubbling at their own slow rates
    Samples s = silence(4.1);
    Noise noise(8), bubbles(9);
    LowPass lowA(300), lowB(900), lowC(2200), wobble(3);
    double prevB = 0, prevC = 0;
    for (size_t i = 0; i < s.size(); ++i) {
        const double t = timeOf(i);
        const double n = noise.next();
        const double a = lowA(n), b = lowB(n), c = lowC(n);
        const double mid = b - a, high = c - b;
        const double burble = 0.6 + 0.5 * std::fabs(wobble(bubbles.next() * 4));
        s[i] = 1.3 * a + mid * (0.9 + 0.4 * std::sin(kTau * 1.3 * t)) * burble + 0.6 * high * burble +
               0.15 * (mid - prevB) + 0.1 * (high - prevC);
        prevB = mid;
        prevC = high;
    }
    Noise plinks(10);
    for (int k = 0; k < 60; ++k) {
        const size_t from = static_cast<size_t>(plinks.unit() * (s.size() - 900));
        const double hz = 500 + 900 * plinks.unit();
        double phase = 0;
        for (size_t j = 0; j < 900; ++j) {
            phase += hz * (1 + 0.8 * timeOf(j) * 10) / kRate;  // a bubble's pitch rises as it closes
            s[from + j] += 0.12 * std::sin(kTau * phase) * std::exp(-timeOf(j) * 40);
        }
    }
    return closeLoop(s, 4.0);
}

Samples tyresInMud() {  // tread churning mud: a low rumble that squelches four times a second
    Samples s = silence(2.1);
    Noise noise(11);
    LowPass rumble(260), squish(900);
    for (size_t i = 0; i < s.size(); ++i) {
        const double t = timeOf(i);
        const double n = noise.next();
        const double beat = 0.5 + 0.5 * std::pow(std::fabs(std::sin(kTau * 2 * t)), 3);
        s[i] = 1.6 * rumble(n) + 0.7 * (squish(n) - rumble(n)) * beat;
    }
    return closeLoop(s, 2.0);
}

Samples menuAmbience() {  // wind over an open valley, a bird now and then
    Samples s = silence(8.1);
    Noise noise(12), gustNoise(13);
    LowPass wind(500), gust(0.3), air(1800);
    for (size_t i = 0; i < s.size(); ++i) {
        const double n = noise.next();
        const double swell = 0.5 + 0.9 * std::fabs(gust(gustNoise.next() * 6));
        s[i] = swell * (wind(n) * 1.5 + 0.2 * (air(n) - wind(n)));
    }
    for (double at : {1.2, 4.6, 6.1}) {
        addWrapped(s, at, 0.16, 0.25, [](double t) {
            return std::sin(kTau * (3200 * t + 900 * t * t * 6)) * std::sin(3.14159 * t / 0.16);
        });
    }
    return closeLoop(s, 8.0);
}

Samples birdCall() {  // three rising chirps and a trill
    Samples s = silence(1.3);
    for (int k = 0; k < 3; ++k) {
        addWrapped(s, 0.18 * k, 0.12, 0.6, [k](double t) {
            const double hz = 2600 + 400 * k + 9000 * t;
            return std::sin(kTau * hz * t) * std::sin(3.14159 * t / 0.12);
        });
    }
    addWrapped(s, 0.62, 0.55, 0.45, [](double t) {
        const double hz = 3400 + 500 * std::sin(kTau * 28 * t);
        return std::sin(kTau * hz * t) * std::sin(3.14159 * t / 0.55) * (0.6 + 0.4 * std::sin(kTau * 28 * t));
    });
    return s;
}

Samples horn() {  // two honks of a truck's air horn
    Samples s = silence(1.0);
    for (double at : {0.0, 0.45}) {
        addWrapped(s, at, 0.34, 0.5, [](double t) {
            double tone = 0;
            for (int h = 1; h <= 6; ++h) tone += (std::sin(kTau * 311 * h * t) + std::sin(kTau * 392 * h * t)) / h;
            return std::min(1.0, t / 0.02) * fadeOut(t, 0.34, 0.04) * tone;
        });
    }
    return s;
}

// The engine turning, its cylinders firing: a fundamental of 60 Hz with its harmonics and a throb. Whole
// numbers of cycles in one second, so the loop closes by itself; the truck bends its pitch with the rpm.
double engineAt(double t) {
    double firing = 0;
    const double weights[] = {1.0, 0.7, 0.55, 0.45, 0.3, 0.28, 0.18, 0.12, 0.1, 0.08, 0.06, 0.05};
    for (int h = 1; h <= 12; ++h) firing += weights[h - 1] * std::sin(kTau * 60 * h * t + h * h * 0.37);
    const double throb = 0.8 + 0.2 * std::sin(kTau * 15 * t);
    return firing * throb;
}

Samples engineLoop() {
    Samples s = silence(1.0);
    Noise noise(14);
    LowPass breath(700);
    for (size_t i = 0; i < s.size(); ++i) {
        const double t = timeOf(i);
        s[i] = engineAt(t) + 0.25 * breath(noise.next()) * (0.6 + 0.4 * std::sin(kTau * 60 * t));
    }
    return s;
}

Samples engineStart() {  // the starter cranking, then the engine catching and settling to idle
    Samples s = silence(1.9);
    Noise noise(15);
    LowPass grit(1200);
    for (size_t i = 0; i < s.size(); ++i) {
        const double t = timeOf(i);
        if (t < 0.9) {
            const double crank = std::pow(std::fabs(std::sin(3.14159 * 7 * t)), 4);
            s[i] = crank * (0.6 * std::sin(kTau * 140 * t) + 0.6 * grit(noise.next()));
        } else {
            const double u = t - 0.9;
            const double rev = 1 + 0.6 * std::exp(-u * 4) * std::min(1.0, u * 8);  // a blip, then idle
            s[i] = 0.9 * std::min(1.0, u * 10) * engineAt(u * rev * 0.8);
        }
    }
    return s;
}

struct Clip {
    const char* name;
    Samples (*make)();
};

const Clip kClips[] = {
    {"button_click", buttonClick},     {"typing_tick", typingTick},      {"pause_chime", pauseChime},
    {"pickup_chime", pickupChime},     {"win_jingle", winFanfare},       {"fireworks", fireworksCrackle},
    {"fail_sting", failSting},         {"time_alarm", timeAlarm},        {"mud_splash", mudSplash},
    {"rain_loop", rainLoop},           {"river_loop", riverLoop},        {"tyres_mud", tyresInMud},
    {"menu_ambience", menuAmbience},   {"bird_call", birdCall},          {"horn", horn},
    {"engine_loop", engineLoop},       {"engine_start", engineStart},    {"music_menu", menuMusic},
    {"music_level_select", levelSelectMusic}, {"music_store", storeMusic}, {"music_gameplay", gameplayMusic},
    {"music_loading", loadingMusic},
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
