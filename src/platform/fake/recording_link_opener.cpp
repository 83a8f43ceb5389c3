/*
 * Refuses or accepts an address by linkRefusal's answer, logs it in printable form and files it in
 * one of two lists; nothing is opened.
 */
#include "platform/fake/recording_link_opener.h"

#include "platform/url_policy.h"
#include "runtime/log.h"

namespace zp {

bool RecordingLinkOpener::open(const std::string& url) {
    if (auto why = linkRefusal(url); !why.empty()) {
        zr::Log::write("Link refused (" + why + "): " + printableUrl(url));
        refused_.push_back(url);
        return false;
    }
    zr::Log::write("Link opened: " + printableUrl(url));
    opened_.push_back(url);
    return true;
}

}  // namespace zp
