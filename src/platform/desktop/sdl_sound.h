#pragma once

#include <memory>
#include <string>

#include "platform/sound.h"

namespace zp {

// Music through SDL2_mixer.
class SdlMixerSound final : public SoundPlayer {
  public:
    // nullptr (after a log line) when no audio device can be opened; the caller then uses
    // the silent RecordingSound.
    static std::unique_ptr<SdlMixerSound> open();
    ~SdlMixerSound() override;

    bool playMusic(const std::string& path, int timesToPlay, double volume) override;
    void setMusicVolume(double volume) override;
    void stopMusic() override;
    bool musicPlaying() const override;

  private:
    SdlMixerSound() = default;
    void* music_ = nullptr;  // Mix_Music*
    std::string loadedPath_;
};

}  // namespace zp
