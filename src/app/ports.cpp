/*
 * Copies raw, non-owning pointers out of the platform's services into a Ports, leaving wallClock,
 * allowLoopbackHttp and parentalGate at their defaults for the caller to set.
 */
#include "app/ports.h"

#include "platform/services.h"

namespace zv {

Ports Ports::from(zp::Services& s, std::uint64_t seed) {
    Ports p;
    p.settings = s.settings.get();
    p.http = s.http.get();
    p.pictures = s.images.get();
    p.music = s.sound.get();
    p.links = s.links.get();
    p.sharer = s.sharer.get();
    p.ads = s.ads.get();
    p.photos = s.photos.get();
    p.device = s.device;
    p.seed = seed;
    return p;
}

}  // namespace zv
