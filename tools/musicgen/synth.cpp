/*
 * Composes and renders a short looping tune from chord and melody tables. renderSong walks the
 * bars and calls the Renderer's voices, which add their samples to one LoopBuffer; the echo then
 * runs over the finished mix, and the result is limited and interleaved as floats. Times are in
 * seconds, pitches are MIDI note numbers. The noise voices share one generator, so the order of
 * their calls is part of the sound.
 */
#include "synth.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

namespace musicgen {

namespace {

constexpr double kTwoPi = 2 * std::numbers::pi;

// Note 69 is 440 Hz and twelve steps double the frequency, so note 81 is 880 Hz and note 60 about
// 261.6 Hz.
double midiToHz(int note) {
    return 440.0 * std::pow(2.0, (note - 69) / 12.0);
}

// A circular stereo buffer: what is written past the end wraps to the start, which makes the
// loop seamless by construction.
class LoopBuffer {
  public:
    explicit LoopBuffer(std::size_t frames) : left_(frames), right_(frames) {}
    std::size_t frames() const { return left_.size(); }
    // The buffer must have at least one frame, because the index is taken modulo its length.
    // Values are added to what is there, so voices can overlap and sums may go beyond 1 until the
    // final limiting.
    void add(std::size_t frame, double value, double pan) {
        const std::size_t i = frame % left_.size();
        // Constant-power panning, pan in -1 (left) .. 1 (right).
        const double angle = (pan + 1) * std::numbers::pi / 4;
        left_[i] += value * std::cos(angle);
        right_[i] += value * std::sin(angle);
    }
    std::vector<double>& left() { return left_; }
    std::vector<double>& right() { return right_; }

  private:
    std::vector<double> left_, right_;
};

// A small deterministic noise source, so that every build writes the same music.
class Noise {
  public:
    double next() {
        // The state wraps modulo 2^64 by unsigned arithmetic. The top 53 bits, as many as a double
        // holds exactly, are then scaled to a range from -1 up to but not including 1.
        state_ = state_ * 6364136223846793005ull + 1442695040888963407ull;
        return double(state_ >> 11) / double(1ull << 53) * 2 - 1;
    }

  private:
    std::uint64_t state_ = 0x5eed5eedull;
};

struct Renderer {
    int rate;
    double beat;  // seconds
    LoopBuffer out;
    Noise noise;

    std::size_t at(double seconds) const { return std::size_t(std::llround(seconds * rate)); }

    // Attack-release envelope around a held note, as a factor.
    static double envelope(double t, double hold, double attack, double release) {
        // Hold is counted from the start of the note and includes the attack; the release comes
        // after it. With hold 1 and release 0.25, the factor at 1.125 s is 0.5. That is why
        // callers render duration plus release.
        if (t < attack) return t / attack;
        if (t < hold) return 1;
        return std::max(0.0, 1 - (t - hold) / release);
    }

    // A plucked, marimba-like tone: a few partials that die away quickly.
    void pluck(double start, int note, double gain, double pan) {
        const double f = midiToHz(note), length = 1.2;
        for (std::size_t i = 0, n = at(length); i < n; ++i) {
            const double t = double(i) / rate;
            // The 4 ms ramp avoids a click at the start. After the full 1.2 s the decay is down to
            // about 1.4 percent, so the cut at the end is slight.
            const double env = std::min(1.0, t / 0.004) * std::exp(-t / 0.28);
            const double v = std::sin(kTwoPi * f * t) +
                             0.28 * std::sin(kTwoPi * 2 * f * t) * std::exp(-t / 0.1) +
                             0.08 * std::sin(kTwoPi * 4 * f * t) * std::exp(-t / 0.05);
            // Notes near the end of the song run past the buffer here and ring on over its
            // beginning.
            out.add(at(start) + i, gain * env * v, pan);
        }
    }

    // An electric-piano voice: a frequency-modulated sine whose brightness fades.
    void keys(double start, double duration, int note, double gain, double pan) {
        const double f = midiToHz(note), release = 0.25;
        for (std::size_t i = 0, n = at(duration + release); i < n; ++i) {
            const double t = double(i) / rate;
            // The modulation depth falls from 1.6 towards 0, so the tone begins rich in overtones
            // and settles to nearly a plain sine.
            const double index = 1.6 * std::exp(-t / 0.35);
            const double env =
                envelope(t, duration, 0.006, release) * (0.55 + 0.45 * std::exp(-t / 0.5));
            const double v = std::sin(kTwoPi * f * t + index * std::sin(kTwoPi * f * t)) +
                             0.12 * std::sin(kTwoPi * 3 * f * t) * std::exp(-t / 0.2);
            out.add(at(start) + i, gain * env * v, pan);
        }
    }

    // A soft pad: two slightly detuned voices of a mellow, odd-harmonic wave, left and right.
    void pad(double start, double duration, int note, double gain) {
        const double f = midiToHz(note), release = 0.6;
        for (int voice = 0; voice < 2; ++voice) {
            // The voices lie 0.17 percent below and above the note: for 440 Hz about 439.25 and
            // 440.75, which beat against each other some 1.5 times a second.
            const double fv = f * (voice == 0 ? 0.9983 : 1.0017);
            for (std::size_t i = 0, n = at(duration + release); i < n; ++i) {
                const double t = double(i) / rate;
                const double env = envelope(t, duration, 0.35, release);
                const double ph = kTwoPi * fv * t;
                // Odd partials at 1/9 and 1/25 are the strengths found in a triangle wave, which
                // keeps the sound soft.
                const double v = std::sin(ph) + std::sin(3 * ph) / 9 + std::sin(5 * ph) / 25;
                out.add(at(start) + i, gain * env * v, voice == 0 ? -0.7 : 0.7);
            }
        }
    }

    void bass(double start, double duration, int note, double gain) {
        const double f = midiToHz(note), release = 0.08;
        for (std::size_t i = 0, n = at(duration + release); i < n; ++i) {
            const double t = double(i) / rate;
            const double env =
                envelope(t, duration, 0.008, release) * (0.65 + 0.35 * std::exp(-t / 0.15));
            const double v = std::sin(kTwoPi * f * t) + 0.3 * std::sin(kTwoPi * 2 * f * t) +
                             0.1 * std::sin(kTwoPi * 3 * f * t);
            out.add(at(start) + i, gain * env * v, 0);
        }
    }

    void kick(double start, double gain) {
        double phase = 0;
        for (std::size_t i = 0, n = at(0.35); i < n; ++i) {
            const double t = double(i) / rate;
            const double f = 45 + 75 * std::exp(-t / 0.03);
            // The pitch drops from 120 Hz towards 45 Hz, so the phase is summed sample by sample.
            // Computing sin(kTwoPi * f * t) with a changing f would bend the pitch wrongly, as the
            // new f would apply to all the time already passed.
            phase += kTwoPi * f / rate;
            out.add(at(start) + i, gain * std::exp(-t / 0.11) * std::sin(phase), 0);
        }
    }

    // A soft clap: filtered noise in a few quick bursts with a little body.
    void clap(double start, double gain) {
        double prev = 0, hp = 0;
        for (std::size_t i = 0, n = at(0.3); i < n; ++i) {
            const double t = double(i) / rate;
            const double raw = noise.next();
            // A first-order high-pass filter: it passes on changes between samples and lets steady
            // levels die away. The hat uses the smaller factor 0.3, which thins out the low end
            // further.
            hp = 0.6 * (hp + raw - prev);
            prev = raw;
            // For the first 20 ms the level swings between 0.2 and 1 every 7 ms, with peaks at 0,
            // 7 and 14 ms that sound like several hands.
            const double bursts = t < 0.02 ? 0.6 + 0.4 * std::cos(kTwoPi * t / 0.007) : 1;
            const double env = bursts * std::exp(-t / 0.09);
            const double body = 0.3 * std::sin(kTwoPi * 190 * t) * std::exp(-t / 0.04);
            out.add(at(start) + i, gain * env * (hp + body), 0.1);
        }
    }

    void hat(double start, double gain, double pan) {
        double prev = 0, hp = 0;
        for (std::size_t i = 0, n = at(0.08); i < n; ++i) {
            const double t = double(i) / rate;
            const double raw = noise.next();
            hp = 0.3 * (hp + raw - prev);
            prev = raw;
            out.add(at(start) + i, gain * std::exp(-t / 0.018) * hp, pan);
        }
    }

    // A gentle echo on the whole mix, applied around the loop so the start hears the end.
    void echo(double delaySeconds, double feedback, double mix) {
        const std::size_t d = at(delaySeconds), n = out.frames();
        for (auto* ch : {&out.left(), &out.right()}) {
            // The wet signal has its own buffer, so the dry channel stays unchanged while delayed
            // samples are read from it.
            std::vector<double> wet(n, 0.0);
            // On the first pass the opening frames read the end of wet, which is still zero.
            // Further passes carry the echoes from the end round into the start; what is still
            // missing shrinks with each power of the feedback.
            for (int pass = 0; pass < 3; ++pass)
                for (std::size_t i = 0; i < n; ++i) {
                    // Adding n before subtracting keeps the unsigned value from going below zero.
                    // With n = 100 and d = 30, frame 10 reads frame 80.
                    const std::size_t j = (i + n - d % n) % n;
                    wet[i] = (*ch)[j] + feedback * wet[j];
                }
            for (std::size_t i = 0; i < n; ++i)
                (*ch)[i] += mix * wet[i];
        }
    }
};

struct Chord {
    int bass;
    std::array<int, 3> tones;
};

// Start and length are in beats, the start counted from the beginning of the bar.
struct Note {
    double beat, length;
    int pitch;
};

}  // namespace

Audio renderSong(const SongOptions& o) {
    // I  V  vi IV  I  V  IV V  |  IV V  iii vi  IV V  ii V  (the last bar leads back to the first)
    const int C = 60, D = 62, E = 64, F = 65, G = 67, A = 69, B = 71;
    const std::array<Chord, 16> chords = {{
        {36, {C, E, G}},
        {43, {B - 12, D, G}},
        {45, {A - 12, C, E}},
        {41, {A - 12, C, F}},
        {36, {C, E, G}},
        {43, {B - 12, D, G}},
        {41, {A - 12, C, F}},
        {43, {B - 12, D, G}},
        {41, {A - 12, C, F}},
        {43, {B - 12, D, G}},
        {40, {B - 12, E, G}},
        {45, {A - 12, C, E}},
        {41, {A - 12, C, F}},
        {43, {B - 12, D, G}},
        {38, {A - 12, D, F}},
        {43, {B - 12, D, G}},
    }};
    // The tune, bar by bar: (beat in bar, length in beats, pitch).
    const int c5 = 72, d5 = 74, e5 = 76, f5 = 77, g5 = 79, a5 = 81, b5 = 83, c6 = 84, b4 = 71;
    const std::array<std::vector<Note>, 16> tune = {{
        {{0, 1, e5}, {1, 0.5, d5}, {1.5, 0.5, e5}, {2, 1, g5}, {3, 1, e5}},
        {{0, 1.5, d5}, {1.5, 0.5, b4}, {2, 1, d5}, {3, 1, g5}},
        {{0, 1, c5}, {1, 0.5, e5}, {1.5, 0.5, a5}, {2, 1.5, g5}, {3.5, 0.5, e5}},
        {{0, 2, f5}, {2, 1, a5}, {3, 1, g5}},
        {{0, 1, e5}, {1, 0.5, g5}, {1.5, 0.5, a5}, {2, 1, g5}, {3, 1, c6}},
        {{0, 1.5, b5}, {1.5, 0.5, a5}, {2, 2, g5}},
        {{0, 1, a5}, {1, 1, f5}, {2, 1, c5}, {3, 1, d5}},
        {{0, 2, d5}, {2, 0.5, g5}, {2.5, 0.5, f5}, {3, 1, d5}},
        {{0, 1, c5}, {1, 1, f5}, {2, 1, a5}, {3, 0.5, g5}, {3.5, 0.5, f5}},
        {{0, 1.5, g5}, {1.5, 0.5, d5}, {2, 2, b4}},
        {{0, 1, e5}, {1, 1, g5}, {2, 1, b5}, {3, 1, g5}},
        {{0, 2, a5}, {2, 1, e5}, {3, 1, c5}},
        {{0, 1, f5}, {1, 0.5, g5}, {1.5, 0.5, a5}, {2, 1, c6}, {3, 1, a5}},
        {{0, 1, b5}, {1, 1, g5}, {2, 1, d5}, {3, 1, g5}},
        {{0, 1, f5}, {1, 1, a5}, {2, 1, d5}, {3, 1, f5}},
        {{0, 2, g5}, {2, 1, b4}, {3, 1, d5}},
    }};
    // The tempo must be positive. At 120 beats a minute a beat is 0.5 s, so sixteen bars of four
    // beats last 32 s.
    const double beat = 60.0 / o.tempo;
    const int bars = 16 * std::max(1, o.repeats);
    // The buffer is cut to a whole number of bars, so what wraps round lands in time with the
    // first bar.
    Renderer r{o.sampleRate,
               beat,
               LoopBuffer(std::size_t(std::llround(bars * 4 * beat * o.sampleRate))),
               {}};

    const std::array<int, 8> arp = {0, 1, 2, 3, 2, 1, 2, 1};  // 3 = the root an octave up
    for (int bar = 0; bar < bars; ++bar) {
        const Chord& ch = chords[std::size_t(bar % 16)];
        const double t0 = bar * 4 * beat;
        // True in the later eight bars of each sixteen and throughout every other repeat. It adds
        // a third kick and a light hat between the eighths.
        const bool second = (bar / 16) % 2 == 1 || bar % 16 >= 8;
        // The pads are held until 0.1 s before the bar ends, and their 0.6 s release blends into
        // the next chord.
        for (int tone : ch.tones)
            r.pad(t0, 4 * beat - 0.1, tone, 0.035);
        for (int k = 0; k < 8; ++k) {
            const int idx = arp[std::size_t(k)];
            // Index 3 stands for the chord's first tone an octave higher, and the call adds
            // another octave to all of them. For the first chord the notes are 72, 76, 79, 84, 79,
            // 76, 79, 76.
            const int pitch = idx == 3 ? ch.tones[0] + 12 : ch.tones[std::size_t(idx)];
            r.pluck(t0 + k * beat / 2, pitch + 12, k % 2 ? 0.07 : 0.09, -0.45);
        }
        r.bass(t0, 1.4 * beat, ch.bass, 0.22);
        r.bass(t0 + 2 * beat, 0.9 * beat, ch.bass, 0.2);
        // The last beat climbs a fifth and then an octave above the chord's bass note, leading
        // into the next bar.
        r.bass(t0 + 3 * beat, 0.45 * beat, ch.bass + 7, 0.16);
        r.bass(t0 + 3.5 * beat, 0.45 * beat, ch.bass + 12, 0.14);
        // Notes are held for 92 percent of their written length, so repeated pitches are struck
        // apart.
        for (const Note& n : tune[std::size_t(bar % 16)])
            r.keys(t0 + n.beat * beat, n.length * beat * 0.92, n.pitch, 0.16, 0.25);
        r.kick(t0, 0.55);
        r.kick(t0 + 2 * beat, 0.5);
        if (second) r.kick(t0 + 2.5 * beat, 0.3);
        r.clap(t0 + beat, 0.12);
        r.clap(t0 + 3 * beat, 0.12);
        for (int k = 0; k < 8; ++k)
            r.hat(t0 + k * beat / 2, k % 2 ? 0.09 : 0.05, 0.35);
        // k takes even values, so these hits fall on the odd sixteenths, between the eighths
        // played above.
        if (second)
            for (int k = 0; k < 16; k += 2)
                r.hat(t0 + (k + 1) * beat / 4, 0.03, -0.3);
    }
    // Has to follow the last voice, since it works on the finished mix. The delay of three
    // quarters of a beat keeps the echo in rhythm at any tempo.
    r.echo(0.75 * beat, 0.35, 0.22);

    // Gentle limiting, then a fixed headroom.
    Audio audio;
    audio.sampleRate = o.sampleRate;
    const std::size_t n = r.out.frames();
    // Starting just above zero keeps the division below defined for a silent mix. One peak for
    // both channels preserves the stereo balance.
    double peak = 1e-9;
    for (std::size_t i = 0; i < n; ++i)
        peak = std::max({peak, std::abs(r.out.left()[i]), std::abs(r.out.right()[i])});
    // The loudest sample becomes 1.3 before tanh and exactly 0.85 after scaling. Quiet samples,
    // where tanh is almost straight, end up about 1.5 times louder than plain scaling to 0.85
    // would make them.
    const double drive = 1.3 / peak, norm = 0.85 / std::tanh(1.3);
    audio.samples.resize(2 * n);
    for (std::size_t i = 0; i < n; ++i) {
        // Left and right alternate, the layout writeOggVorbis reads.
        audio.samples[2 * i] = float(norm * std::tanh(drive * r.out.left()[i]));
        audio.samples[2 * i + 1] = float(norm * std::tanh(drive * r.out.right()[i]));
    }
    return audio;
}

}  // namespace musicgen
