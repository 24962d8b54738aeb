/*
 * Keeps the old file under a held name while a save runs, then turns it into the newest numbered
 * backup. Prepare comes before the save, then Commit after success or Abandon after failure. A
 * non-empty held_ marks a file still waiting, and the destructor abandons it.
 */
#include "document/Backups.h"

#include <filesystem>
#include <system_error>

namespace vask {
namespace fs = std::filesystem;

namespace {

// A hidden name beside the file, short enough for a 255-byte name limit.
fs::path HeldPath(const fs::path& file) {
    std::string name = file.filename().native();
    if (name.size() > 200) name.resize(200);
    return file.parent_path() / ("." + name + ".vask-old");
}

}  // namespace

std::string BackupPath(const std::string& path, int k) {
    return path + "." + std::to_string(k);
}

bool BackupRotation::Prepare(const std::string& path, int count, std::string& error) {
    Abandon();
    std::error_code ec;
    const fs::path file(path);
    if (count <= 0 || !fs::exists(file, ec)) return true;
    // A link names the file it points at; the backups sit beside the link.
    const fs::path real = fs::is_symlink(file, ec) ? fs::canonical(file, ec) : file;
    if (ec) {
        error = "Unable to keep a backup of " + path + ": " + ec.message() + ".";
        return false;
    }
    const fs::path held = HeldPath(file);
    // A leftover held name would make the link call fail. The error of this removal does not
    // matter, since the next call resets ec.
    fs::remove(held, ec);
    fs::create_hard_link(real, held, ec);
    if (ec) {
        ec.clear();
        fs::copy_file(real, held, fs::copy_options::overwrite_existing, ec);
    }
    if (ec) {
        fs::remove(held, ec);
        error = "Unable to keep a backup of " + path + ": " + ec.message() + ".";
        return false;
    }
    path_ = path;
    held_ = held.native();
    count_ = count;
    return true;
}

bool BackupRotation::Commit(std::string& error) {
    if (held_.empty()) return true;
    std::error_code ec;
    // Highest number first, so no backup lands on one not yet moved. With count_ 3, NAME.2
    // replaces NAME.3, NAME.1 becomes NAME.2, and the held file then takes NAME.1.
    for (int k = count_ - 1; k >= 1; --k) {
        const fs::path from(BackupPath(path_, k));
        if (!fs::exists(from, ec)) continue;
        fs::rename(from, BackupPath(path_, k + 1), ec);
        if (ec) break;
    }
    if (!ec) fs::rename(held_, BackupPath(path_, 1), ec);
    if (ec) {
        error = "The file was saved, but its backup could not be kept: " + ec.message() + ".";
        Abandon();
        return false;
    }
    // The held name is gone after the rename, so Abandon has nothing to remove.
    held_.clear();
    return true;
}

void BackupRotation::Abandon() {
    if (held_.empty()) return;
    std::error_code ec;
    fs::remove(held_, ec);
    held_.clear();
}

}  // namespace vask
