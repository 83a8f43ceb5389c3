/*
 * Passes the music calls on to the page's sound code and keeps volumes between 0 and 1. playing_
 * follows these calls: a successful start sets it, a failed start or a stop clears it. Without the
 * page's module a start counts as failed, while the other calls do nothing there.
 */
#include "platform/web/web_sound.h"

#include <emscripten.h>

#include <algorithm>

#include "runtime/log.h"

// clang-format off
EM_JS(int, zv_music_play, (const char* path, int times, double volume),
      { return Module.zorvine ? Module.zorvine.playMusic(UTF8ToString(path), times, volume) : 0; });
EM_JS(void, zv_music_volume, (double volume), {
    if (Module.zorvine) Module.zorvine.setMusicVolume(volume);
});
EM_JS(void, zv_music_stop, (), {
    if (Module.zorvine) Module.zorvine.stopMusic();
});
// clang-format on

namespace zp {

bool WebSound::playMusic(const std::string& path, int timesToPlay, double volume) {
    if (!zv_music_play(path.c_str(), timesToPlay, std::clamp(volume, 0.0, 1.0))) {
        zr::Log::write("Sound: cannot play " + path);
        playing_ = false;
        return false;
    }
    playing_ = true;
    return true;
}

void WebSound::setMusicVolume(double volume) {
    zv_music_volume(std::clamp(volume, 0.0, 1.0));
}

void WebSound::stopMusic() {
    zv_music_stop();
    playing_ = false;
}

}  // namespace zp
