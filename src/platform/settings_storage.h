#pragma once

#include <string>

#include "platform/json_reader.h"

namespace zp {

// The medium under the game's settings store "default": one JSON document of groups, each a
// record of keys to values. The rules of keys and typed reads belong to the game; this only
// loads and saves the whole document.
class SettingsStorage {
  public:
    enum class Source {
        Fresh,   // nothing usable was found: an empty document
        Main,    // the current copy
        Backup,  // the current copy was missing or damaged; the previous good copy was used
    };
    struct Loaded {
        Json document = Json::object();
        Source source = Source::Fresh;
    };

    virtual ~SettingsStorage() = default;
    // Never fails: damage is reported in the log and the best good copy is returned.
    virtual Loaded load() = 0;
    // Writes the whole document. False (after a log line) when it could not be saved; the copy
    // saved before is then still the one a later load finds.
    virtual bool save(const Json& document) = 0;
    // Where the settings live, for log lines.
    virtual std::string where() const = 0;
};

}  // namespace zp
