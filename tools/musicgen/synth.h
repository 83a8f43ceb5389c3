#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace musicgen {

// A stereo piece of music, interleaved left/right, samples in -1..1.
struct Audio {
    int sampleRate = 44100;
    std::vector<float> samples;  // L, R, L, R, ...
    std::size_t frames() const { return samples.size() / 2; }
    double seconds() const { return double(frames()) / sampleRate; }
};

struct SongOptions {
    int sampleRate = 44100;
    double tempo = 116;  // beats per minute
    int repeats = 1;     // how many times the 16-bar song is written out
};

// The background music: a bright sixteen-bar song in C major (plucked arpeggios, a soft pad, a
// bass, an electric-piano melody, light drums) rendered as one seamless loop: every note that
// rings past the end continues at the start, so the loop has no click and no gap.
Audio renderSong(const SongOptions& options = {});

// Writes the audio as Ogg Vorbis; returns "" or why it failed.
std::string writeOggVorbis(const Audio& audio, const std::string& path, float quality = 0.45f);

}  // namespace musicgen
