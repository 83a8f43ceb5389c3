/*
 * Plays one piece of music at a time through SDL_mixer. open() is the only way to get a player,
 * and the destructor undoes its steps in reverse. In between, the last loaded piece is kept, so
 * that playing it again needs no loading.
 */
#include "platform/desktop/sdl_sound.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>

#include "runtime/log.h"

namespace zp {

std::unique_ptr<SdlMixerSound> SdlMixerSound::open() {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        zr::Log::write(std::string("Sound: no audio (") + SDL_GetError() + "); playing silently");
        return nullptr;
    }
    Mix_Init(MIX_INIT_OGG);
    if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 2048) != 0) {
        // From here on a failure must also undo the audio subsystem started above, since no object
        // exists yet whose destructor would.
        zr::Log::write(std::string("Sound: no audio device (") + Mix_GetError() +
                       "); playing silently");
        Mix_Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    return std::unique_ptr<SdlMixerSound>(new SdlMixerSound);
}

SdlMixerSound::~SdlMixerSound() {
    // Music is stopped and freed before the mixer it plays through is closed.
    Mix_HaltMusic();
    if (music_) Mix_FreeMusic(static_cast<Mix_Music*>(music_));
    Mix_CloseAudio();
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

bool SdlMixerSound::playMusic(const std::string& path, int timesToPlay, double volume) {
    // Whatever was playing stops even if the new piece then fails to load.
    Mix_HaltMusic();
    if (!music_ || loadedPath_ != path) {
        if (music_) Mix_FreeMusic(static_cast<Mix_Music*>(music_));
        music_ = Mix_LoadMUS(path.c_str());
        loadedPath_ = music_ ? path : "";
        if (!music_) {
            zr::Log::write("Sound: cannot play " + path + " (" + Mix_GetError() + ")");
            return false;
        }
    }
    setMusicVolume(volume);
    // SDL_mixer counts plays through the piece the same way; -1 is without end.
    const int loops = timesToPlay < 1 ? -1 : timesToPlay;
    if (Mix_PlayMusic(static_cast<Mix_Music*>(music_), loops) != 0) {
        zr::Log::write("Sound: cannot play " + path + " (" + Mix_GetError() + ")");
        return false;
    }
    return true;
}

void SdlMixerSound::setMusicVolume(double volume) {
    // NaN and infinities become silence, as std::clamp would let NaN through to lround; 0.5
    // becomes 64 of MIX_MAX_VOLUME's 128.
    const double v = std::clamp(std::isfinite(volume) ? volume : 0.0, 0.0, 1.0);
    Mix_VolumeMusic(static_cast<int>(std::lround(v * MIX_MAX_VOLUME)));
}

void SdlMixerSound::stopMusic() {
    Mix_HaltMusic();
}

bool SdlMixerSound::musicPlaying() const {
    return Mix_PlayingMusic() != 0;
}

}  // namespace zp
