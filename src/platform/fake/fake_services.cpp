#include "platform/fake/fake_services.h"

namespace zp {

std::unique_ptr<FakeServices> makeFakeServices(zr::Stage& stage, const DeviceProfile& profile,
                                               AdSimConfig ads, std::uint64_t seed) {
    auto f = std::make_unique<FakeServices>();
    auto& s = f->services;
    // With no forced and no system languages, the device reports the profile's own.
    s.device = DeviceInfo::make(profile, std::nullopt, {});
    auto settings = std::make_unique<MemorySettingsStorage>();
    f->settings = settings.get();
    s.settings = std::move(settings);
    auto http = std::make_unique<FakeHttp>(stage.scheduler());
    f->http = http.get();
    s.http = std::move(http);
    s.images = std::make_unique<LibraryImageDecoder>();
    auto sound = std::make_unique<RecordingSound>();
    f->sound = sound.get();
    s.sound = std::move(sound);
    auto links = std::make_unique<RecordingLinkOpener>();
    f->links = links.get();
    s.links = std::move(links);
    auto sharer = std::make_unique<RecordingLinkSharer>();
    f->sharer = sharer.get();
    s.sharer = std::move(sharer);
    auto network =
        std::make_unique<SimulatedAdNetwork>(stage, profile.pixelsPerSdkUnit(), ads, seed);
    f->ads = network.get();
    s.ads = std::move(network);
    return f;
}

}  // namespace zp
