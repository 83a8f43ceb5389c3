// The desktop backends that need SDL: music through SDL2_mixer on SDL's silent "dummy" audio
// driver, and the link opener's refusals (allowed links would start the system's browser).

#include <SDL.h>
#include <SDL_mixer.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <thread>

#include "platform/desktop/desktop_services.h"
#include "platform/desktop/sdl_link_opener.h"
#include "platform/desktop/sdl_sound.h"
#include "platform/desktop/threaded_image_decoder.h"
#include "platform/temp_folder.h"
#include "runtime/clock.h"
#include "runtime/log.h"
#include "runtime/render/png.h"
#include "runtime/stage.h"

namespace zp {
namespace {

// Half a second of a quiet tone as 16-bit mono PCM WAV.
void writeTone(const std::string& path) {
    // Half of 8000 samples per second is 4000 samples, and at two bytes each that makes 8000 data
    // bytes. The lambdas below copy integers in the host's byte order, so the header is right only
    // on a little-endian machine.
    const std::uint32_t rate = 8000, samples = rate / 2, dataBytes = samples * 2;
    std::ofstream out(path, std::ios::binary);
    auto u32 = [&out](std::uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); };
    auto u16 = [&out](std::uint16_t v) { out.write(reinterpret_cast<const char*>(&v), 2); };
    out.write("RIFF", 4);
    // This size counts what follows it: 36 bytes of remaining header plus the samples, here 8036.
    u32(36 + dataBytes);
    out.write("WAVEfmt ", 8);
    u32(16);
    u16(1);  // PCM
    u16(1);  // mono
    u32(rate);
    u32(rate * 2);
    u16(2);
    u16(16);
    out.write("data", 4);
    u32(dataBytes);
    // A square wave with a period of 40 samples, which at 8000 Hz is a 200 Hz tone.
    for (std::uint32_t i = 0; i < samples; ++i)
        u16(static_cast<std::uint16_t>((i % 40 < 20) ? 800 : -800));
}

// Opens a fresh mixer for each test and closes it afterwards, with log echo off in between.
class SdlSoundTest : public ::testing::Test {
  protected:
    void SetUp() override {
        zr::Log::setEcho(false);
        zr::Log::clear();
        // Must be set before open(), because SDL picks its audio driver from the environment when
        // audio starts.
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        sound = SdlMixerSound::open();
        // A skip here leaves out the test body, but TearDown still runs, then with a null sound.
        if (!sound) GTEST_SKIP() << "SDL has no dummy audio driver here";
    }
    void TearDown() override {
        // Members are destroyed in reverse order, folder before sound, so the explicit reset
        // closes the mixer while the folder still exists.
        sound.reset();
        zr::Log::setEcho(true);
    }
    std::unique_ptr<SdlMixerSound> sound;
    TempFolder folder;
};

TEST_F(SdlSoundTest, PlaysChangesVolumeAndStops) {
    const std::string tone = folder.file("tone.wav");
    writeTone(tone);
    ASSERT_TRUE(sound->playMusic(tone, 1000, 0.2));
    EXPECT_TRUE(sound->musicPlaying());
    // Passing -1 asks for the volume without changing it. 0.2 * 128 is 25.6 and 0.6 * 128 is 76.8,
    // so 26 and 77 also show that the backend rounds; truncation would give 25 and 76.
    EXPECT_EQ(Mix_VolumeMusic(-1), 26);  // 0.2 of 128
    sound->setMusicVolume(0.6);
    EXPECT_EQ(Mix_VolumeMusic(-1), 77);
    sound->setMusicVolume(7);  // out of range: clamped
    EXPECT_EQ(Mix_VolumeMusic(-1), MIX_MAX_VOLUME);
    sound->stopMusic();
    EXPECT_FALSE(sound->musicPlaying());
    // Starting again plays from the beginning (the same file stays loaded).
    ASSERT_TRUE(sound->playMusic(tone, 0, 1.0));
    EXPECT_TRUE(sound->musicPlaying());
}

TEST_F(SdlSoundTest, AFileThatCannotBePlayedIsLoggedAndNothingPlays) {
    EXPECT_FALSE(sound->playMusic(folder.file("missing.ogg"), 1, 1.0));
    EXPECT_TRUE(zr::Log::contains("Sound: cannot play"));
    // The file exists and starts with the Ogg signature, so the failure has to come from reading
    // its content, unlike the missing file above.
    TempFolder::write(folder.file("noise.ogg"), "OggS but not really a vorbis stream");
    EXPECT_FALSE(sound->playMusic(folder.file("noise.ogg"), 1, 1.0));
    EXPECT_FALSE(sound->musicPlaying());
}

TEST(SdlLinkOpenerTest, RefusedAddressesNeverReachTheSystem) {
    zr::Log::setEcho(false);
    SdlLinkOpener opener;
    // The https entry is refused for its trailing line break, so an accepted scheme is not enough.
    // The others have a different scheme, no scheme or no text.
    for (const char* url : {"file:///etc/passwd", "javascript:alert(1)", "https://a.test/\n",
                            "sh -c reboot", "itms://x", ""}) {
        // Cleared on each pass, or the message for an earlier address would satisfy the check for
        // this one.
        zr::Log::clear();
        EXPECT_FALSE(opener.open(url)) << url;
        EXPECT_TRUE(zr::Log::contains("Link refused (")) << url;
    }
    zr::Log::setEcho(true);
}

// Both frontends build their services through these; a refusal here is the game's exit 2.
TEST(ServicesSettingsFileTest, BothFrontendsRefuseABadPathAndASettingsFileInUse) {
    zr::Log::setEcho(false);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    TempFolder folder;
    zr::VirtualClock clock;
    auto stage = zr::Stage::create(320, 480, clock);
    using Make = std::unique_ptr<Services> (*)(const ServiceOptions&, zr::Stage&, std::string&);
    // One function pointer type for both factories lets the loops below pair each frontend with
    // each.
    const std::pair<const char*, Make> frontends[] = {{"desktop", makeDesktopServices},
                                                      {"headless", makeHeadlessServices}};
    for (const auto& [name, make] : frontends) {
        SCOPED_TRACE(name);
        ServiceOptions options;
        std::string error;
        // An empty path, a folder and a device file: none can serve as a settings file, and each
        // must give no services and an error text.
        for (const std::string& bad :
             {std::string(), folder.path().string(), std::string("/dev/zero")}) {
            options.store = bad;
            EXPECT_EQ(make(options, *stage, error), nullptr) << bad;
            EXPECT_NE(error.find("settings"), std::string::npos) << error;
        }
        options.store = folder.file(std::string(name) + ".json");
        // Keeping first alive holds the settings file in use during the inner loop. That loop
        // tries both frontends, so a second copy of the same one is refused as well as the other
        // kind. The file name includes the frontend, so the two outer passes do not share a file.
        auto first = make(options, *stage, error);
        ASSERT_NE(first, nullptr) << error;
        for (const auto& [other, makeOther] : frontends) {
            EXPECT_EQ(makeOther(options, *stage, error), nullptr) << other;
            EXPECT_NE(error.find("another game is running"), std::string::npos) << error;
        }
    }
    zr::Log::setEcho(true);
}

TEST(ThreadedImageDecoderTest, DecodesOffTheGameThreadAndAnswersFromTheLoop) {
    zr::Log::setEcho(false);
    zr::Log::clear();
    auto source = zr::PixelBuffer::create(4, 2);
    source->setPixel32(1, 1, 0xff336699);
    ThreadedImageDecoder decoder;
    const auto game = std::this_thread::get_id();
    std::vector<std::shared_ptr<zr::PixelBuffer>> answers;
    int answered = 0;
    // The first input is a valid PNG, the second three bytes that are no picture, so the answers
    // should be one buffer and one null, in that order.
    for (const auto& bytes : {zr::encodePng(*source), std::vector<std::uint8_t>{1, 2, 3}})
        decoder.decodeLater(bytes, [&](std::shared_ptr<zr::PixelBuffer> p) {
            // The callback has to run on the thread that calls pump(), not on the decoding thread.
            EXPECT_EQ(std::this_thread::get_id(), game);
            answers.push_back(std::move(p));
            ++answered;
        });
    // Nothing is answered inside the call; the answers come from pump(), in order.
    EXPECT_EQ(answered, 0);
    // The turn limit, at least 20 seconds of sleeping, makes a stuck decoder fail at the size
    // check below instead of hanging the test.
    for (int turns = 0; decoder.inFlight() > 0 && turns < 20000; ++turns) {
        decoder.pump();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_EQ(answers.size(), 2u);
    ASSERT_TRUE(answers[0]);
    EXPECT_EQ(answers[0]->getPixel32(1, 1), 0xff336699u);
    EXPECT_FALSE(answers[1]);
    EXPECT_TRUE(zr::Log::contains("Picture not loaded: not a PNG or JPEG picture"));
    // Work still queued when the decoder goes is dropped unanswered.
    auto late = std::make_unique<ThreadedImageDecoder>();
    // Fifty jobs make it likely that some are still waiting when the decoder is destroyed. No
    // pump() follows, so answered must stay at 2.
    for (int i = 0; i < 50; ++i)
        late->decodeLater(zr::encodePng(*source),
                          [&](std::shared_ptr<zr::PixelBuffer>) { ++answered; });
    late.reset();
    EXPECT_EQ(answered, 2);
    zr::Log::setEcho(true);
}

}  // namespace
}  // namespace zp
