/*
 * Assembles the backends a run plays on, once for a desktop game and once for a headless run. Both
 * builders first call common(), which reads the device and ad options and fills the parts that
 * depend on them, then add settings, network, sound, links, photos and sharing. An option that
 * does not read, or a settings file that cannot be opened, ends the build with nullptr and the
 * reason in `error`; what was built so far is destroyed with the half-filled Services.
 */
#include "platform/desktop/desktop_services.h"

#include <SDL.h>

#include "platform/desktop/curl_http_client.h"
#include "platform/desktop/file_settings_storage.h"
#include "platform/desktop/sdl_link_opener.h"
#include "platform/desktop/sdl_link_sharer.h"
#include "platform/desktop/sdl_sound.h"
#include "platform/desktop/threaded_image_decoder.h"
#include "platform/desktop/threaded_photo_saver.h"
#include "platform/fake/fake_http.h"
#include "platform/fake/memory_settings_storage.h"
#include "platform/fake/recording_link_opener.h"
#include "platform/fake/recording_link_sharer.h"
#include "platform/fake/recording_sound.h"
#include "platform/simulated_ad_network.h"
#include "runtime/log.h"

namespace zp {
namespace {

// The parts both kinds of run share; false with `error` set when an option does not read.
bool common(const ServiceOptions& options, zr::Stage& stage, Services& s,
            const std::vector<std::string>& systemLanguages, bool headless, std::string& error) {
    const auto profile = DeviceProfile::byName(options.device);
    if (!profile) {
        error = "unknown device '" + options.device + "' (known: " + DeviceProfile::names() + ")";
        return false;
    }
    auto ads = AdSimConfig::parse(options.ads, error);
    // parse() has been handed `error`, so the reason is not written again here.
    if (!ads) return false;
    // Headless, nobody is there to close an ad: it closes itself unless the options say how.
    if (headless && !ads->autoCloseMs) ads->autoCloseMs = 1000;
    s.device = DeviceInfo::make(*profile, options.lang, systemLanguages);
    // Only headless runs keep this decoder; makeDesktopServices puts a threaded one in its place.
    s.images = std::make_unique<LibraryImageDecoder>();
    s.ads = std::make_unique<SimulatedAdNetwork>(stage, profile->pixelsPerSdkUnit(), *ads,
                                                 options.seed);
    return true;
}

}  // namespace

std::vector<std::string> systemPreferredLanguages() {
    std::vector<std::string> out;
    SDL_Locale* locales = SDL_GetPreferredLocales();
    if (!locales) return out;
    // SDL ends the array with an entry whose language is null. The country may be null too: "en"
    // with "US" gives "en-US", "en" alone stays "en".
    for (const SDL_Locale* l = locales; l->language; ++l) {
        std::string code = l->language;
        if (l->country) code += std::string("-") + l->country;
        out.push_back(std::move(code));
    }
    // One call frees the whole list, so the texts must have been copied out before it.
    SDL_free(locales);
    return out;
}

std::unique_ptr<Services> makeDesktopServices(const ServiceOptions& options, zr::Stage& stage,
                                              std::string& error) {
    auto s = std::make_unique<Services>();
    if (!common(options, stage, *s, systemPreferredLanguages(), false, error)) return nullptr;
    const std::string path = options.store ? *options.store : FileSettingsStorage::defaultPath();
    // Memory is the fallback only when the system offers no data folder. An explicitly empty store
    // path goes on to openForGame, which refuses it with an error.
    if (path.empty() && !options.store) {
        s->settings = std::make_unique<MemorySettingsStorage>();
    } else {
        // The storage keeps its lock on the file until it is destroyed, so the lock lasts as long
        // as these Services own it.
        s->settings = FileSettingsStorage::openForGame(path, error);
        if (!s->settings) return nullptr;
    }
    HttpOptions http;
    http.allowLoopbackHttp = options.allowLoopbackHttp;
    http.caFile = options.caFile;
    s->http = std::make_unique<CurlHttpClient>(http);
    s->images = std::make_unique<ThreadedImageDecoder>();
    // A null mixer is not an error: the game then runs on the recording sound.
    if (auto mixer = SdlMixerSound::open())
        s->sound = std::move(mixer);
    else
        s->sound = std::make_unique<RecordingSound>();
    s->links = std::make_unique<SdlLinkOpener>();
    s->photos = std::make_unique<ThreadedPhotoSaver>(picturesFolder());
    s->sharer = std::make_unique<SdlLinkSharer>();
    return s;
}

std::unique_ptr<Services> makeHeadlessServices(const ServiceOptions& options, zr::Stage& stage,
                                               std::string& error) {
    auto s = std::make_unique<Services>();
    // The empty language list keeps the machine's own locale from changing a headless run.
    if (!common(options, stage, *s, {}, true, error)) return nullptr;
    // The default path is not consulted here, so a run without a store leaves the player's own
    // settings file alone.
    if (options.store) {
        s->settings = FileSettingsStorage::openForGame(*options.store, error);
        if (!s->settings) return nullptr;
    } else
        s->settings = std::make_unique<MemorySettingsStorage>();
    if (options.realNetwork) {
        HttpOptions http;
        http.allowLoopbackHttp = options.allowLoopbackHttp;
        http.caFile = options.caFile;
        s->http = std::make_unique<CurlHttpClient>(http);
    } else {
        s->http = std::make_unique<FakeHttp>(stage.scheduler());
    }
    s->sound = std::make_unique<RecordingSound>();
    s->links = std::make_unique<RecordingLinkOpener>();
    s->photos = std::make_unique<FolderPhotoSaver>(options.photoFolder);
    s->sharer = std::make_unique<RecordingLinkSharer>();
    return s;
}

}  // namespace zp
