#include "platform/web/web_link_sharer.h"

#include <emscripten.h>

#include "platform/url_policy.h"
#include "runtime/log.h"

// Either may be missing (an insecure page, an old browser) or refused by the player; the game
// has already said what it offered, so a refusal is only noted in the console.
// clang-format off
EM_JS(int, zv_share_link, (const char* url, const char* title), {
    const u = UTF8ToString(url), t = UTF8ToString(title);
    let offered = 0;
    if (navigator.clipboard && navigator.clipboard.writeText) {
        navigator.clipboard.writeText(u).catch(function (e) { console.log("clipboard: " + e); });
        offered = 1;
    }
    if (navigator.share) {
        navigator.share({ title: t, url: u }).catch(function (e) { console.log("share: " + e); });
        offered = 2;
    }
    return offered;
});
// clang-format on

namespace zp {

bool WebLinkSharer::share(const std::string& url, const std::string& title) {
    if (auto why = linkRefusal(url); !why.empty()) {
        zr::Log::write("Share refused (" + why + "): " + printableUrl(url));
        return false;
    }
    const int offered = zv_share_link(url.c_str(), title.c_str());
    if (offered == 0) {
        zr::Log::write("Share: this browser has neither clipboard nor share sheet");
        return false;
    }
    zr::Log::write(std::string(offered == 2 ? "Share: share sheet and clipboard offered "
                                            : "Share: copied to the clipboard: ") +
                   printableUrl(url));
    return true;
}

}  // namespace zp
