#pragma once

#include <string>
#include <vector>

#include "platform/sound.h"

namespace zp {

// Silence that remembers what it was asked: the sound of headless runs, machines without an
// audio device, and tests.
class RecordingSound final : public SoundPlayer {
  public:
    struct Request {
        enum class Kind { Play, Volume, Stop } kind;
        std::string path;
        int timesToPlay = 0;
        double volume = 0;
    };

    bool playMusic(const std::string& path, int timesToPlay, double volume) override;
    void setMusicVolume(double volume) override;
    void stopMusic() override;
    bool musicPlaying() const override { return playing_; }

    const std::vector<Request>& requests() const { return requests_; }
    void clearRequests() { requests_.clear(); }
    // What would be heard now.
    const std::string& currentPath() const { return path_; }
    double currentVolume() const { return volume_; }
    int currentTimesToPlay() const { return times_; }

  private:
    std::vector<Request> requests_;
    bool playing_ = false;
    std::string path_;
    double volume_ = 0;
    int times_ = 0;
};

}  // namespace zp
