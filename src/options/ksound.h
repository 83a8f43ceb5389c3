#pragma once

#include <memory>
#include <string>

namespace zv {

// The background music: on and off with the player's choice and the application, at the
// player's volume step.
class KSound {
  public:
    static KSound& getInstance();
    static void dropInstance();

    void play(const std::string& sound);
    bool getState() const;
    void setState(bool on);
    bool toogle();
    int increaseVolume();
    int decreaseVolume();
    void on();
    void off();

    double volume() const { return volume_; }
    bool channelOpen() const { return channel_; }

  private:
    KSound();
    int changeVolume(int delta);
    double volume_ = 0.6;
    bool channel_ = false;  // the music has been started and not stopped since
};

}  // namespace zv
