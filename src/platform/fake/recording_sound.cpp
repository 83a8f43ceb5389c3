/*
 * Plays nothing: each call is appended to a request log and updates the state that the getters
 * report. Volumes are clamped to 0..1 before they are logged or kept, so 1.5 is recorded as 1.
 */
#include "platform/fake/recording_sound.h"

#include <algorithm>

namespace zp {

bool RecordingSound::playMusic(const std::string& path, int timesToPlay, double volume) {
    volume = std::clamp(volume, 0.0, 1.0);
    requests_.push_back({Request::Kind::Play, path, timesToPlay, volume});
    playing_ = true;
    path_ = path;
    volume_ = volume;
    times_ = timesToPlay;
    return true;
}

void RecordingSound::setMusicVolume(double volume) {
    volume = std::clamp(volume, 0.0, 1.0);
    requests_.push_back({Request::Kind::Volume, "", 0, volume});
    // With no music playing, the request is logged but the current volume stays as it was.
    if (playing_) volume_ = volume;
}

void RecordingSound::stopMusic() {
    requests_.push_back({Request::Kind::Stop, "", 0, 0});
    playing_ = false;
}

}  // namespace zp
