/*
 * Saves files by staging and renaming, and reads them whole. StagedFile::Stage resolves the
 * target, fills a temporary file next to it and verifies the content; Commit then renames it into
 * place, and until that moment the target is untouched. CommitWithCompanion orders two such
 * commits so that the first can be undone when the second fails. The calls that write, read and
 * rename go through FileOps::Current, which a Scope can swap, while file status checks and the
 * folder flush call the system directly.
 */
#include "scenario/SafeFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <random>

namespace vask {

namespace fs = std::filesystem;

// These defaults forward directly, so a failure is a negative or nonzero result with the reason in
// errno. An override has to follow the same convention, because the callers build their messages
// from errno.
int FileOps::Open(const char* path, int flags, mode_t mode) {
    return ::open(path, flags, mode);
}
ssize_t FileOps::Write(int fd, const void* data, size_t size) {
    return ::write(fd, data, size);
}
ssize_t FileOps::Read(int fd, void* data, size_t size) {
    return ::read(fd, data, size);
}
int FileOps::Fsync(int fd) {
    return ::fsync(fd);
}
int FileOps::Fchmod(int fd, mode_t mode) {
    return ::fchmod(fd, mode);
}
int FileOps::Close(int fd) {
    return ::close(fd);
}
int FileOps::Rename(const char* from, const char* to) {
    return ::rename(from, to);
}
int FileOps::Link(const char* from, const char* to) {
    return ::link(from, to);
}
int FileOps::Unlink(const char* path) {
    return ::unlink(path);
}

namespace {

// Returns a reference to the pointer itself so that Scope can exchange it. Function statics are
// set up on first use, which makes this work even during static initialisation.
FileOps*& InUse() {
    static FileOps system;
    static FileOps* current = &system;
    return current;
}

std::string Quoted(const std::string& path) {
    return "\"" + path + "\"";
}

std::string SystemError(int err) {
    return std::strerror(err);
}

// Follows symbolic links so the rename replaces the file they name.
fs::path ResolveTarget(const std::string& path) {
    fs::path target(path);
    std::error_code ec;
    // The hop limit ends a ring of links. A relative link counts from the folder that holds it, so
    // /a/b/link naming ../x gives /a/b/../x. A link to a missing file yields that file's path, and
    // the save creates it there.
    for (int hops = 0; hops < 40 && fs::is_symlink(target, ec); ++hops) {
        fs::path next = fs::read_symlink(target, ec);
        if (ec) break;
        target = next.is_absolute() ? next : target.parent_path() / next;
    }
    return target;
}

// Upper bound for a single write and for the buffer that reads the file back.
constexpr size_t kChunk = size_t(1) << 20;

// A write may accept fewer bytes than offered, so the loop advances by what was taken. On false,
// errno holds the reason.
bool WriteAll(FileOps& ops, int fd, const uint8_t* data, size_t size) {
    while (size > 0) {
        ssize_t n = ops.Write(fd, data, size < kChunk ? size : kChunk);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        if (n == 0) {
            // A write that returns zero sets no errno and would loop forever, so it is reported as
            // a full disk.
            errno = ENOSPC;
            return false;
        }
        data += n;
        size -= size_t(n);
    }
    return true;
}

// Reads the temporary file back and compares it with what was written, so a
// disk that lost or changed bytes never replaces a good file.
bool ReadBack(FileOps& ops, const std::string& path, const uint8_t* data, size_t size, std::string& problem) {
    int fd = ops.Open(path.c_str(), O_RDONLY | O_CLOEXEC, 0);
    if (fd < 0) {
        problem = "cannot read the written file back: " + SystemError(errno);
        return false;
    }
    // For small data the buffer has one spare byte, so a file that is too long shows up in the
    // first read: 10 bytes saved and 11 read fails the length test below.
    std::vector<uint8_t> buffer(size < kChunk ? size + 1 : kChunk);
    size_t done = 0;
    bool same = true;
    for (;;) {
        ssize_t n = ops.Read(fd, buffer.data(), buffer.size());
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            problem = "cannot read the written file back: " + SystemError(errno);
            ops.Close(fd);
            return false;
        }
        if (n == 0) break;
        // The length is tested first, which keeps memcmp inside `data` and keeps `size - done`
        // from wrapping.
        if (size_t(n) > size - done || std::memcmp(buffer.data(), data + done, size_t(n)) != 0) {
            same = false;
            break;
        }
        done += size_t(n);
    }
    // Any doubt about what is on the disk keeps the old file.
    if (ops.Close(fd) != 0) {
        problem = "cannot read the written file back: " + SystemError(errno);
        return false;
    }
    // Catches a file that matched but ended early.
    if (!same || done != size) {
        problem = "the written file reads back different from what was saved";
        return false;
    }
    return true;
}

// The rename is recorded in the folder, so the folder needs its own flush for the new name to
// survive a crash.
void SyncFolder(const fs::path& dir) {
    int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);  // best effort: the rename itself already happened
    ::close(fd);
}

}  // namespace

FileOps& FileOps::Current() {
    return *InUse();
}

// The previous operations are restored at the end, so nested scopes must end in reverse order.
// `ops` is not owned and must outlive the scope.
FileOps::Scope::Scope(FileOps& ops) : saved_(InUse()) {
    InUse() = &ops;
}

FileOps::Scope::~Scope() {
    InUse() = saved_;
}

std::string TemporaryName(const std::string& name, const std::string& suffix, size_t limit) {
    // Room for the stem after the leading dot and the suffix. Stage's 13-byte suffix leaves 255 -
    // 13 - 1 = 241 bytes. If nothing is left, the name is just the dot and the suffix.
    size_t room = limit > suffix.size() + 1 ? limit - suffix.size() - 1 : 0;
    size_t keep = name.size() < room ? name.size() : room;
    // Never split a UTF-8 sequence.
    while (keep > 0 && keep < name.size() && (uint8_t(name[keep]) & 0xC0) == 0x80) --keep;
    std::string temp;
    temp.reserve(1 + keep + suffix.size());
    temp += '.';
    temp.append(name, 0, keep);
    temp += suffix;
    return temp;
}

StagedFile::~StagedFile() {
    Discard();
}

// An empty temp_ means nothing is staged, so repeated calls do nothing. Unlink may change errno,
// so callers save it first.
void StagedFile::Discard() {
    if (!temp_.empty()) FileOps::Current().Unlink(temp_.c_str());
    temp_.clear();
}

bool StagedFile::Stage(const std::string& path, const uint8_t* data, size_t size, std::string& error) {
    // Lets one object be staged again without leaving its earlier temporary file behind.
    Discard();
    FileOps& ops = FileOps::Current();
    path_ = path;
    const fs::path target = ResolveTarget(path);
    target_ = target.string();
    const std::string fail = "Unable to save " + Quoted(path) + ": ";
    if (target.filename().empty()) {
        error = fail + "no file name";
        return false;
    }
    struct stat old {};
    const bool replacing = ::stat(target.c_str(), &old) == 0;
    if (replacing && !S_ISREG(old.st_mode)) {
        error = fail + "a folder or other non-file is in the way";
        return false;
    }
    // The temporary file shares the target's folder because a rename cannot cross file systems.
    fs::path dir = target.parent_path();
    if (dir.empty()) dir = ".";

    // O_EXCL keeps us from ever opening someone else's file; the kernel
    // applies the umask to the mode.
    std::random_device seed;
    std::mt19937 random(seed());
    static const char kLetters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    int fd = -1;
    // Only a name collision is worth another try; any other error ends the loop with errno intact
    // for the message.
    for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
        std::string suffix = ".";
        // sizeof counts the closing null of the letters, hence the minus one.
        for (int i = 0; i < 8; ++i) suffix += kLetters[random() % (sizeof kLetters - 1)];
        suffix += ".tmp";
        const std::string candidate = (dir / TemporaryName(target.filename().string(), suffix)).string();
        fd = ops.Open(candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        // Recorded as soon as the file exists, so every later failure, or the destructor, removes
        // it.
        if (fd >= 0) temp_ = candidate;
        if (fd < 0 && errno != EEXIST) break;
    }
    if (fd < 0) {
        error = fail + SystemError(errno);
        return false;
    }
    // Holds the first failure. Later steps are then skipped, except Close, which must run anyway
    // and whose own error counts only if nothing failed before it.
    int err = 0;
    // Set explicitly because the umask has cut the mode given at creation. The mask drops the file
    // type: 0100640 becomes 0640.
    if (replacing && ops.Fchmod(fd, old.st_mode & 07777) != 0) err = errno;
    if (!err && !WriteAll(ops, fd, data, size)) err = errno;
    if (!err && ops.Fsync(fd) != 0) err = errno;
    if (ops.Close(fd) != 0 && !err) err = errno;
    std::string problem;
    if (err) {
        problem = SystemError(err);
    } else if (!ReadBack(ops, temp_, data, size, problem)) {
        // Only marks the failure; the text shown comes from `problem`.
        err = EIO;
    }
    if (err) {
        Discard();
        error = fail + problem;
        return false;
    }
    return true;
}

bool StagedFile::Commit(std::string& error) {
    if (temp_.empty()) {
        error = "Unable to save " + Quoted(path_) + ": nothing was written";
        return false;
    }
    if (FileOps::Current().Rename(temp_.c_str(), target_.c_str()) != 0) {
        const int err = errno;
        Discard();
        error = "Unable to save " + Quoted(path_) + ": " + SystemError(err);
        return false;
    }
    // The temporary name is gone after the rename, and clearing it keeps Discard from unlinking
    // that path.
    temp_.clear();
    fs::path dir = fs::path(target_).parent_path();
    SyncFolder(dir.empty() ? fs::path(".") : dir);
    return true;
}

// Both files must already be staged, so the slow and failure-prone writing is over before either
// target changes.
bool CommitWithCompanion(StagedFile& main, StagedFile& companion, std::string& error) {
    FileOps& ops = FileOps::Current();
    const fs::path side = companion.Target();
    std::string backup;
    struct stat info {};
    if (::lstat(side.c_str(), &info) == 0 && S_ISREG(info.st_mode)) {
        std::random_device seed;
        std::string suffix = ".";
        suffix += std::to_string(seed() % 100000000u);
        suffix += ".old";
        fs::path dir = side.parent_path();
        backup =
            ((dir.empty() ? fs::path(".") : dir) / TemporaryName(side.filename().string(), suffix)).string();
        // A hard link gives the old companion a second name without copying it. The original name
        // stays valid until the commit replaces it, and a failure here has changed neither target.
        if (ops.Link(side.c_str(), backup.c_str()) != 0) {
            error = "Unable to save " + Quoted(companion.Target()) + ": cannot keep its old version aside (" +
                    SystemError(errno) + ")";
            main.Discard();
            companion.Discard();
            return false;
        }
    }
    if (!companion.Commit(error)) {
        if (!backup.empty()) ops.Unlink(backup.c_str());
        main.Discard();
        return false;
    }
    // A failed Commit has already discarded its own temporary file, so only the companion needs
    // undoing. Without a backup it is removed; otherwise the backup is renamed over it, and if
    // that fails too, the message names where the old content is.
    if (!main.Commit(error)) {
        // The new companion would disagree with the old main file.
        if (backup.empty()) {
            ops.Unlink(side.c_str());
        } else if (ops.Rename(backup.c_str(), side.c_str()) != 0) {
            ops.Unlink(side.c_str());
            error += "; " + Quoted(side.string()) + " was removed, its old version is " + Quoted(backup);
        }
        return false;
    }
    if (!backup.empty()) ops.Unlink(backup.c_str());
    return true;
}

bool WriteFileSafely(const std::string& path, const uint8_t* data, size_t size, std::string& error) {
    StagedFile file;
    // Commit is skipped when Stage fails, which preserves Stage's message.
    return file.Stage(path, data, size, error) && file.Commit(error);
}

bool ReadWholeFile(const std::string& path, size_t maxSize, std::vector<uint8_t>& out, std::string& error) {
    out.clear();
    FileOps& ops = FileOps::Current();
    const std::string fail = "Unable to open " + Quoted(path) + ": ";
    // Without O_NONBLOCK, opening a FIFO waits for a writer forever.
    int fd = ops.Open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY, 0);
    if (fd < 0) {
        error = fail + SystemError(errno);
        return false;
    }
    struct stat info {};
    // Checks the open descriptor and not the path, so the answer is about the very file that will
    // be read.
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ops.Close(fd);
        error = fail + "not a regular file";
        return false;
    }
    // Tested before the buffer is sized, so an oversized file costs no memory.
    if (uint64_t(info.st_size) > maxSize) {
        ops.Close(fd);
        error = fail + "the file is too large (" + std::to_string(info.st_size) + " bytes)";
        return false;
    }
    // The size seen here is the limit; bytes appended later are not read.
    out.resize(size_t(info.st_size));
    size_t done = 0;
    while (done < out.size()) {
        ssize_t n = ops.Read(fd, out.data() + done, out.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            int err = errno;
            ops.Close(fd);
            out.clear();
            error = fail + SystemError(err);
            return false;
        }
        if (n == 0) break;  // the file shrank while we read it
        done += size_t(n);
    }
    // A file that shrank is returned as far as it went: 60 bytes read of 100 expected gives 60
    // bytes and success.
    out.resize(done);
    ops.Close(fd);
    return true;
}

}  // namespace vask
