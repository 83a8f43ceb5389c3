/*
 * Logs each address offered for sharing and remembers those that linkRefusal accepts; a refused
 * one leaves only a log line, and the title is ignored.
 */
#include "platform/fake/recording_link_sharer.h"

#include "platform/url_policy.h"
#include "runtime/log.h"

namespace zp {

bool RecordingLinkSharer::share(const std::string& url, const std::string&) {
    if (auto why = linkRefusal(url); !why.empty()) {
        zr::Log::write("Share refused (" + why + "): " + printableUrl(url));
        return false;
    }
    zr::Log::write("Share: offered " + printableUrl(url));
    shared_.push_back(url);
    return true;
}

}  // namespace zp
