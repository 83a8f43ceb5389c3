/*
 * Keeps settings in memory as bytes encoded by SettingsFile, so that loading goes through decoding
 * as well. Damaged bytes load like empty ones, apart from a log line.
 */
#include "platform/fake/memory_settings_storage.h"

#include "platform/settings_file.h"
#include "runtime/log.h"

namespace zp {

SettingsStorage::Loaded MemorySettingsStorage::load() {
    Loaded r;
    if (bytes_.empty()) return r;
    auto decoded = SettingsFile::decode(bytes_);
    if (!decoded.ok()) {
        zr::Log::write("Settings: the stored settings are damaged (" + decoded.error +
                       "); starting fresh");
        return r;
    }
    r.document = std::move(decoded.document);
    r.source = Source::Main;
    return r;
}

bool MemorySettingsStorage::save(const Json& document) {
    // Each requested failure is used up by one save, which leaves bytes_ and saves_ as they were.
    if (failures_ > 0) {
        --failures_;
        zr::Log::write(
            "Settings: could not save memory (a failure was asked for); the previous copy stays");
        return false;
    }
    bytes_ = SettingsFile::encode(document);
    ++saves_;
    return true;
}

// Gives nullopt when bytes_ does not decode, without the log line that load() writes.
std::optional<Json> MemorySettingsStorage::stored() const {
    auto decoded = SettingsFile::decode(bytes_);
    if (!decoded.ok()) return std::nullopt;
    return decoded.document;
}

}  // namespace zp
