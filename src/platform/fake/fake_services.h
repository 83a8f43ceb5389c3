#pragma once

#include <memory>

#include "platform/fake/fake_http.h"
#include "platform/fake/memory_settings_storage.h"
#include "platform/fake/recording_link_opener.h"
#include "platform/fake/recording_link_sharer.h"
#include "platform/fake/recording_sound.h"
#include "platform/services.h"
#include "platform/simulated_ad_network.h"

namespace zp {

// A bundle of stand-ins for tests, with typed handles to each so a test can script and read
// them: settings in memory, answers from a table, silent recorded sound, recorded links and the
// simulated ads, all on the stage's clock.
struct FakeServices {
    Services services;
    MemorySettingsStorage* settings = nullptr;
    FakeHttp* http = nullptr;
    RecordingSound* sound = nullptr;
    RecordingLinkOpener* links = nullptr;
    RecordingLinkSharer* sharer = nullptr;
    SimulatedAdNetwork* ads = nullptr;
};

std::unique_ptr<FakeServices> makeFakeServices(
    zr::Stage& stage, const DeviceProfile& profile = DeviceProfile::defaultProfile(),
    AdSimConfig ads = {}, std::uint64_t seed = 1);

}  // namespace zp
