#pragma once

#include <string>

#include "platform/sound.h"

namespace zp {

// The music through Web Audio: the file is read from the page's file system, decoded by the
// browser (Ogg Vorbis) and played through one gain node. Browsers start sound only after the
// player's first touch; the page resumes the audio context then, so music asked for earlier
// starts with that touch.
class WebSound final : public SoundPlayer {
  public:
    bool playMusic(const std::string& path, int timesToPlay, double volume) override;
    void setMusicVolume(double volume) override;
    void stopMusic() override;
    bool musicPlaying() const override { return playing_; }

  private:
    bool playing_ = false;
};

}  // namespace zp
