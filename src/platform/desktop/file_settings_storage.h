#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/desktop/file_ops.h"
#include "platform/settings_storage.h"

namespace zp {

// The settings document in one file, saved so that a crash or power cut at any moment leaves a
// good copy: the new text goes to "<file>.tmp" and is flushed to disk, the current file becomes
// "<file>.bak", the temporary file is renamed into place and the folder is flushed. A load that
// finds the file missing or damaged sets the damaged one aside under a new name (it is never
// deleted: it may hold the player's diamonds) and falls back to the backup.
class FileSettingsStorage final : public SettingsStorage {
  public:
    explicit FileSettingsStorage(std::string path,
                                 std::unique_ptr<FileOps> ops = std::make_unique<FileOps>());

    Loaded load() override;
    bool save(const Json& document) override;
    std::string where() const override { return path_; }

    const std::string& backupPath() const { return backupPath_; }
    const std::string& tempPath() const { return tempPath_; }
    FileOps& ops() { return *ops_; }

    // The settings file in SDL's per-user data folder; empty (after a log line) when the
    // system offers none.
    static std::string defaultPath();

  private:
    enum class Copy { Good, Missing, Damaged };
    Copy readCopy(const std::string& path, Json& out);
    void setAside(const std::string& path, const std::string& why);
    bool failSave(const std::string& step, const std::string& error);
    bool mainIsGood();

    std::string path_, backupPath_, tempPath_, folder_;
    std::unique_ptr<FileOps> ops_;
    // Whether the file at path_ is a good copy (known after a load or a save).
    std::optional<bool> mainGood_;
};

}  // namespace zp
