#include "platform/web/web_link_opener.h"

#include <emscripten.h>

#include "platform/url_policy.h"
#include "runtime/log.h"

// A new tab that cannot reach back into the game's page. (With "noopener" the browser never says
// whether a pop-up blocker stopped it.)
// clang-format off
EM_JS(void, zv_open_link, (const char* url),
      { window.open(UTF8ToString(url), "_blank", "noopener,noreferrer"); });
// clang-format on

namespace zp {

bool WebLinkOpener::open(const std::string& url) {
    if (const std::string why = linkRefusal(url); !why.empty()) {
        zr::Log::write("Link refused (" + why + "): " + printableUrl(url));
        return false;
    }
    zv_open_link(url.c_str());
    zr::Log::write("Link opened: " + printableUrl(url));
    return true;
}

}  // namespace zp
