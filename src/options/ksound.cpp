/*
 * Keeps one background music player, created on first use, and ties it to two stored settings: the
 * on/off state and the volume step. Switching on restarts the music through on() and play();
 * switching off stops it. channel_ remembers whether there is music to stop or to adjust when the
 * volume changes.
 */
#include "options/ksound.h"

#include <algorithm>

#include "app/env.h"
#include "app/global.h"
#include "runtime/log.h"

namespace zv {
namespace {
std::unique_ptr<KSound>& slot() {
    static std::unique_ptr<KSound> s;
    return s;
}
}  // namespace

KSound& KSound::getInstance() {
    if (!slot()) slot().reset(new KSound());
    return *slot();
}

void KSound::dropInstance() {
    slot().reset();
}

KSound::KSound() {
    volume_ = Global::getIntVal("volume", 6) / 10.0;
}

void KSound::play(const std::string& sound) {
    if (sound != "background") return;
    if (!getState() || Global::_game_paused) return;
    auto* music = Env::ports().music;
    const std::string* path = Env::installed() ? Env::library().assetPath("background") : nullptr;
    if (!path) {
        zr::Log::write("KSound: the art has no sound 'background'");
        return;
    }
    if (!music) return;
    channel_ = music->playMusic(*path, 1000, volume_);
}

bool KSound::getState() const {
    return Global::getBoolVal("sound_state", false);
}

void KSound::setState(bool on) {
    // Stored before on() runs, because play() reads the state back and would refuse to start on
    // the old value.
    Global::setVal("sound_state", on);
    if (on)
        this->on();
    else
        off();
}

bool KSound::toogle() {
    const bool next = !getState();
    setState(next);
    return next;
}

int KSound::changeVolume(int delta) {
    // Held to 0 to 10: step 6 with delta 1 gives 7, played at 0.7, while step 10 stays 10.
    const int step = std::clamp(Global::getIntVal("volume", 6) + delta, 0, 10);
    Global::setVal("volume", step);
    volume_ = step / 10.0;
    if (channel_)
        if (auto* music = Env::ports().music) music->setMusicVolume(volume_);
    return step;
}

int KSound::increaseVolume() {
    return changeVolume(1);
}
int KSound::decreaseVolume() {
    return changeVolume(-1);
}

void KSound::on() {
    // Stops what is playing first, so a repeated on() starts the music afresh.
    off();
    play("background");
}

void KSound::off() {
    if (!channel_) return;
    if (auto* music = Env::ports().music) music->stopMusic();
    channel_ = false;
}

}  // namespace zv
