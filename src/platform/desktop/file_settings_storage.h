#pragma once

#include <memory>
#include <optional>
#include <set>
#include <string>

#include "platform/desktop/file_ops.h"
#include "platform/settings_storage.h"

namespace zp {

// The settings document in one file, saved so that a crash or power cut at any moment leaves a
// good copy: the new text goes to "<file>.tmp" and is flushed to disk, the current file becomes
// "<file>.bak", the temporary file is renamed into place and the folder is flushed. A load that
// finds the file missing or damaged sets the damaged one aside under a new name (it is never
// deleted: it may hold the player's diamonds) and falls back to the backup. A copy that exists
// but cannot be read is set aside the same way; if even that fails it is left in place and
// nothing is saved over it.
class FileSettingsStorage final : public SettingsStorage {
  public:
    explicit FileSettingsStorage(std::string path,
                                 std::unique_ptr<FileOps> ops = std::make_unique<FileOps>());
    ~FileSettingsStorage() override;
    FileSettingsStorage(const FileSettingsStorage&) = delete;
    FileSettingsStorage& operator=(const FileSettingsStorage&) = delete;

    // The storage a game runs on: the path checked (refusePath) and the file locked for this
    // process, so that a second game on the same file cannot run. nullptr with `error` set
    // otherwise.
    static std::unique_ptr<FileSettingsStorage> openForGame(const std::string& path,
                                                            std::string& error);
    // Why `path` cannot hold the settings, or "": only a regular file, or nothing yet, is
    // used (a folder, device, pipe, socket or link is refused, and so is an empty path).
    static std::string refusePath(const std::string& path);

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
    // Renames a bad copy out of the way; when that fails the copy stays and saves stop.
    void setAside(const std::string& path, const std::string& label, const std::string& why);
    bool failSave(const std::string& step, const std::string& error);
    bool mainIsGood();
    bool backupMayBeReplaced();
    bool lock(std::string& error);

    std::string path_, backupPath_, tempPath_, lockPath_, folder_;
    std::unique_ptr<FileOps> ops_;
    // Whether the file at path_ is a good copy (known after a load or a save).
    std::optional<bool> mainGood_;
    bool backupChecked_ = false;
    int setAsideCount_ = 0;
    // Copies that could be neither used nor moved away: nothing is saved over them.
    std::set<std::string> stuck_;
    int lockFd_ = -1;
};

}  // namespace zp
