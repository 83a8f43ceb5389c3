/*
 * Copies an address to the clipboard after linkRefusal has passed it; a refusal or an SDL error is
 * logged and returns false.
 */
#include "platform/desktop/sdl_link_sharer.h"

#include <SDL.h>

#include "platform/url_policy.h"
#include "runtime/log.h"

namespace zp {

// The title goes unused: only the address reaches the clipboard.
bool SdlLinkSharer::share(const std::string& url, const std::string&) {
    if (auto why = linkRefusal(url); !why.empty()) {
        zr::Log::write("Share refused (" + why + "): " + printableUrl(url));
        return false;
    }
    if (SDL_SetClipboardText(url.c_str()) != 0) {
        zr::Log::write("Share: the clipboard took nothing (" + std::string(SDL_GetError()) + ")");
        return false;
    }
    zr::Log::write("Share: copied to the clipboard: " + printableUrl(url));
    return true;
}

}  // namespace zp
