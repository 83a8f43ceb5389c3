/*
 * Hands a web address to the system's opener once linkRefusal has found nothing against it. Each
 * outcome is logged through printableUrl, and true means only that SDL accepted the request.
 */
#include "platform/desktop/sdl_link_opener.h"

#include <SDL.h>

#include "platform/url_policy.h"
#include "runtime/log.h"

namespace zp {

bool SdlLinkOpener::open(const std::string& url) {
    if (auto why = linkRefusal(url); !why.empty()) {
        zr::Log::write("Link refused (" + why + "): " + printableUrl(url));
        return false;
    }
    if (SDL_OpenURL(url.c_str()) != 0) {
        zr::Log::write("Link not opened: " + printableUrl(url) + " (" + SDL_GetError() + ")");
        return false;
    }
    zr::Log::write("Link opened: " + printableUrl(url));
    return true;
}

}  // namespace zp
