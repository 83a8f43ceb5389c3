// musicgen: writes the game's background music, a seamless loop, as Ogg Vorbis.
//
//   musicgen --out build/assets/background.ogg [--tempo 116]
#include <cstdio>
#include <cstdlib>
#include <string>

#include "synth.h"

int main(int argc, char** argv) {
    std::string out;
    musicgen::SongOptions options;
    // Options are read as pairs of name and value; a name without a value at the end is not read,
    // and unknown pairs are passed over.
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string a = argv[i];
        if (a == "--out")
            out = argv[i + 1];
        else if (a == "--tempo")
            options.tempo = std::atof(argv[i + 1]);
    }
    // atof gives 0 for text that is no number, so the lower bound catches that too.
    if (out.empty() || options.tempo < 40 || options.tempo > 240) {
        std::fprintf(stderr, "usage: musicgen --out FILE.ogg [--tempo BPM]\n");
        return 2;
    }
    const musicgen::Audio audio = musicgen::renderSong(options);
    // An empty string means success.
    if (const std::string error = musicgen::writeOggVorbis(audio, out); !error.empty()) {
        std::fprintf(stderr, "musicgen: %s\n", error.c_str());
        return 1;
    }
    return 0;
}
