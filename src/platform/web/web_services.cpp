/*
 * Puts together the set of platform services for the browser. The steps that can fail, the screen
 * size and the ad option, come before any service is created, so a failure returns nullptr with
 * `error` set and leaves nothing half built. The rest joins the browser's own backends with the
 * shared image decoder and the simulated ads.
 */
#include "platform/web/web_services.h"

#include <algorithm>
#include <cmath>
#include <sstream>

#include "platform/simulated_ad_network.h"
#include "platform/web/web_http_client.h"
#include "platform/web/web_link_opener.h"
#include "platform/web/web_link_sharer.h"
#include "platform/web/web_photo_saver.h"
#include "platform/web/web_settings_storage.h"
#include "platform/web/web_sound.h"

namespace zp {
namespace {

// Keeps the order of the list and drops empty codes and codes longer than 35 characters:
// "en-US,,de" gives "en-US" and "de".
std::vector<std::string> splitLanguages(const std::string& list) {
    std::vector<std::string> out;
    std::stringstream in(list);
    std::string code;
    while (std::getline(in, code, ','))
        if (!code.empty() && code.size() <= 35) out.push_back(code);
    return out;
}

}  // namespace

std::unique_ptr<Services> makeWebServices(const ServiceOptions& options, const WebDevice& device,
                                          zr::Stage& stage, std::string& error) {
    if (device.width <= 0 || device.height <= 0) {
        error = "the page reported no screen size";
        return nullptr;
    }
    // Browsers count CSS pixels as Android counts dp: 160 to the inch at a pixel ratio of 1.
    const int dpi = std::max(1, static_cast<int>(std::lround(160 * device.pixelRatio)));
    // Size and density belong together here: both count device pixels. A pixel ratio of 2.625
    // gives 420 to the inch, and a ratio of 0 still gives 1.
    const DeviceProfile profile =
        DeviceProfile::custom(device.width, device.height, dpi, device.platform);
    const auto ads = AdSimConfig::parse(options.ads, error);
    if (!ads) return nullptr;

    auto s = std::make_unique<Services>();
    s->device = DeviceInfo::make(profile, options.lang, splitLanguages(device.languages));
    s->settings = std::make_unique<WebSettingsStorage>();
    WebHttpClient::Limits limits;
    // The size cap and the time limit stay at the client's defaults; the option changes only this
    // rule.
    limits.allowLoopbackHttp = options.allowLoopbackHttp;
    s->http = std::make_unique<WebHttpClient>(limits);
    s->images = std::make_unique<LibraryImageDecoder>();
    s->sound = std::make_unique<WebSound>();
    s->links = std::make_unique<WebLinkOpener>();
    s->photos = std::make_unique<WebPhotoSaver>();
    s->sharer = std::make_unique<WebLinkSharer>();
    s->ads =
        std::make_unique<SimulatedAdNetwork>(stage, profile.pixelsPerSdkUnit(), *ads, options.seed);
    return s;
}

}  // namespace zp
