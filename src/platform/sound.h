#pragma once

#include <string>

namespace zp {

// Background music: one piece at a time, started from its beginning.
class SoundPlayer {
  public:
    virtual ~SoundPlayer() = default;
    // Plays the music file (a path the caller resolved) `timesToPlay` times through (below 1:
    // without end) at a volume from 0 to 1, replacing whatever plays. False (after a log line)
    // when the file cannot be played.
    virtual bool playMusic(const std::string& path, int timesToPlay, double volume) = 0;
    // Changes the volume of what plays now (and of nothing else).
    virtual void setMusicVolume(double volume) = 0;
    virtual void stopMusic() = 0;
    virtual bool musicPlaying() const = 0;
};

}  // namespace zp
