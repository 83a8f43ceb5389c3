// The generated background music: long enough, lively but not clipped, seamless where it loops,
// the same on every build, and a valid Ogg Vorbis file.
#include <gtest/gtest.h>

#include <unistd.h>
#include <algorithm>
#include <cmath>
#include <filesystem>

#include <vorbis/vorbisfile.h>

#include "synth.h"

namespace {

const musicgen::Audio& song() {
    static const musicgen::Audio a = musicgen::renderSong();
    return a;
}

double rms(const std::vector<float>& s, std::size_t from, std::size_t to) {
    double sum = 0;
    for (std::size_t i = from; i < to; ++i)
        sum += double(s[i]) * s[i];
    return std::sqrt(sum / double(std::max<std::size_t>(1, to - from)));
}

TEST(Musicgen, LongLoudEnoughAndNeverClipped) {
    const auto& a = song();
    EXPECT_EQ(a.sampleRate, 44100);
    EXPECT_GE(a.seconds(), 30.0);
    EXPECT_LE(a.seconds(), 60.0);
    float peak = 0;
    for (float v : a.samples)
        peak = std::max(peak, std::abs(v));
    EXPECT_LE(peak, 0.9f);
    EXPECT_GE(peak, 0.5f);
    // Every half second has music in it: no gaps, no drop-outs.
    const std::size_t window = std::size_t(a.sampleRate);  // half a second of stereo samples
    for (std::size_t at = 0; at + window <= a.samples.size(); at += window) {
        const double level = rms(a.samples, at, at + window);
        EXPECT_GT(level, 0.03) << "quiet at " << double(at) / 2 / a.sampleRate << " s";
        EXPECT_LT(level, 0.5);
    }
}

TEST(Musicgen, LoopsWithoutAClick) {
    const auto& a = song();
    const std::size_t n = a.frames();
    for (int ch = 0; ch < 2; ++ch) {
        std::vector<double> steps;
        for (std::size_t i = 0; i + 1 < n; ++i)
            steps.push_back(std::abs(double(a.samples[2 * (i + 1) + ch]) - a.samples[2 * i + ch]));
        std::nth_element(steps.begin(), steps.begin() + steps.size() * 99 / 100, steps.end());
        const double typical = steps[steps.size() * 99 / 100];
        const double seam =
            std::abs(double(a.samples[std::size_t(ch)]) - a.samples[2 * (n - 1) + ch]);
        EXPECT_LE(seam, typical)
            << "the jump from the last sample to the first stands out, channel " << ch;
        // The end is not a fade to silence: the music runs on through the seam.
        EXPECT_GT(rms(a.samples, 2 * (n - 4410), 2 * n), 0.03);
        EXPECT_GT(rms(a.samples, 0, 2 * 4410), 0.03);
    }
}

TEST(Musicgen, TheSameOnEveryRun) {
    const auto again = musicgen::renderSong();
    EXPECT_EQ(again.samples, song().samples);
}

TEST(Musicgen, WritesAValidOggVorbisOfTheWholeLoop) {
    const auto path = std::filesystem::temp_directory_path() /
                      ("zorvine-music-" + std::to_string(::getpid()) + ".ogg");
    ASSERT_EQ(musicgen::writeOggVorbis(song(), path.string()), "");
    OggVorbis_File vf;
    ASSERT_EQ(ov_fopen(path.c_str(), &vf), 0);
    const vorbis_info* vi = ov_info(&vf, -1);
    ASSERT_NE(vi, nullptr);
    EXPECT_EQ(vi->channels, 2);
    EXPECT_EQ(vi->rate, 44100);
    EXPECT_EQ(ov_pcm_total(&vf, -1), ogg_int64_t(song().frames()))
        << "the decoded loop is exactly as long as the song";
    // The decoded start matches what was encoded (lossy, so loosely).
    float** pcm = nullptr;
    int section = 0;
    long got = 0;
    double diff = 0;
    while (got < 20000) {
        const long r = ov_read_float(&vf, &pcm, 4096, &section);
        if (r <= 0) break;
        for (long i = 0; i < r && got + i < 20000; ++i)
            diff += std::abs(pcm[0][i] - song().samples[2 * std::size_t(got + i)]);
        got += r;
    }
    EXPECT_GE(got, 20000);
    EXPECT_LT(diff / 20000, 0.02);
    ov_clear(&vf);
    std::filesystem::remove(path);
    EXPECT_NE(musicgen::writeOggVorbis(song(), "/nonexistent-folder/x.ogg"), "");
}

}  // namespace
