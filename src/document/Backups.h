// Numbered backups of the file a save replaces: NAME.1 is the newest, NAME.2
// the one before, up to the count the user keeps. The old file is held under
// a hidden name while the save runs and becomes NAME.1 only when the save
// succeeded, so a failed save leaves the file and every backup as they were.
#pragma once

#include <string>

namespace vask {

// The backup count a new setting starts with.
inline constexpr int kDefaultBackupCount = 3;

// "NAME.k".
std::string BackupPath(const std::string& path, int k);

class BackupRotation {
public:
    BackupRotation() = default;
    ~BackupRotation() { Abandon(); }
    BackupRotation(const BackupRotation&) = delete;
    BackupRotation& operator=(const BackupRotation&) = delete;

    // Before the save: holds on to the file at `path` (a hard link, or a copy
    // where the folder allows no links). Nothing to do, and true, when
    // `count` is 0 or there is no file yet. False with a message when the
    // old file cannot be held; the save should not go on then.
    bool Prepare(const std::string& path, int count, std::string& error);
    // After a successful save: NAME.k becomes NAME.k+1 for k < count and the
    // held file becomes NAME.1. False with a message when a rename fails; the
    // new file is saved all the same.
    bool Commit(std::string& error);
    // After a failed save: lets go of the held file.
    void Abandon();

private:
    std::string path_;
    std::string held_;
    int count_ = 0;
};

}  // namespace vask
