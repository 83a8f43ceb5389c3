#pragma once

#include <cstddef>
#include <optional>
#include <string>

#include "platform/settings_storage.h"

namespace zp {

// Settings kept in memory, in the same encoded form a file would hold, so a test can damage
// them, make saves fail and count them.
class MemorySettingsStorage final : public SettingsStorage {
  public:
    MemorySettingsStorage() = default;
    explicit MemorySettingsStorage(const Json& initial) { save(initial); }

    Loaded load() override;
    bool save(const Json& document) override;
    std::string where() const override { return "memory"; }

    // The next `count` saves fail (and keep the previous copy).
    void failSaves(std::size_t count) { failures_ = count; }
    std::size_t saveCount() const { return saves_; }
    // The document as a load would now return it (nullopt when nothing good is stored).
    std::optional<Json> stored() const;
    // Raw access to the stored bytes, to damage them.
    std::string& bytes() { return bytes_; }

  private:
    std::string bytes_;
    std::size_t failures_ = 0;
    std::size_t saves_ = 0;
};

}  // namespace zp
