#include "platform/web/web_settings_storage.h"

#include <emscripten.h>

#include <cstdlib>
#include <optional>

#include "platform/settings_file.h"
#include "runtime/log.h"

// Local storage holds text; the settings bytes are UTF-8 JSON with an ASCII trailer, so they
// pass through the page's UTF-8 conversions unchanged. A storage the browser refuses (private
// modes, a full quota) reads as missing and fails the save, with the reason in the log.
// clang-format off
EM_JS(char*, zv_storage_get, (const char* key), {
    var v = Module.zorvine.storageGet(UTF8ToString(key));
    if (v === null) return 0;
    var n = lengthBytesUTF8(v) + 1;
    var p = _malloc(n);
    stringToUTF8(v, p, n);
    return p;
});
EM_JS(int, zv_storage_set, (const char* key, const char* value),
      { return Module.zorvine.storageSet(UTF8ToString(key), UTF8ToString(value)) ? 1 : 0; });
// clang-format on

namespace zp {
namespace {

std::optional<std::string> read(const std::string& key) {
    char* raw = zv_storage_get(key.c_str());
    if (!raw) return std::nullopt;
    std::string out(raw);
    std::free(raw);
    return out;
}

}  // namespace

WebSettingsStorage::WebSettingsStorage(std::string key)
    : key_(std::move(key)), backupKey_(key_ + ".bak"), damagedKey_(key_ + ".damaged") {}

SettingsStorage::Loaded WebSettingsStorage::load() {
    Loaded result;
    const auto main = read(key_);
    if (main) {
        auto decoded = SettingsFile::decode(*main);
        if (decoded.ok()) {
            result.document = std::move(decoded.document);
            result.source = Source::Main;
            return result;
        }
        // Kept for a person to look at; the next save must not replace the only evidence.
        if (zv_storage_set(damagedKey_.c_str(), main->c_str()))
            zr::Log::write("Settings: " + where() + " is damaged (" + decoded.error +
                           "); kept as '" + damagedKey_ + "'");
        else
            zr::Log::write("Settings: " + where() + " is damaged (" + decoded.error + ")");
    }
    if (const auto backup = read(backupKey_)) {
        auto decoded = SettingsFile::decode(*backup);
        if (decoded.ok()) {
            result.document = std::move(decoded.document);
            result.source = Source::Backup;
            zr::Log::write("Settings: loaded the previous copy '" + backupKey_ + "'");
            return result;
        }
    }
    zr::Log::write(main
                       ? "Settings: no good copy of the settings in " + where() + "; starting fresh"
                       : "Settings: no settings yet in " + where() + "; starting fresh");
    return result;
}

bool WebSettingsStorage::save(const Json& document) {
    const std::string bytes = SettingsFile::encode(document);
    if (bytes.size() > SettingsFile::kMaxBytes) {
        zr::Log::write("Settings: not saved, the document is " + std::to_string(bytes.size()) +
                       " bytes");
        return false;
    }
    // The current copy becomes the backup when it is a good one, as on the desktop.
    if (const auto current = read(key_); current && SettingsFile::decode(*current).ok())
        zv_storage_set(backupKey_.c_str(), current->c_str());
    if (!zv_storage_set(key_.c_str(), bytes.c_str())) {
        zr::Log::write("Settings: could not save " + where());
        return false;
    }
    return true;
}

}  // namespace zp
