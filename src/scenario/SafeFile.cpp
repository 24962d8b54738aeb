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

namespace {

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
    for (int hops = 0; hops < 40 && fs::is_symlink(target, ec); ++hops) {
        fs::path next = fs::read_symlink(target, ec);
        if (ec) break;
        target = next.is_absolute() ? next : target.parent_path() / next;
    }
    return target;
}

bool WriteAll(int fd, const uint8_t* data, size_t size) {
    while (size > 0) {
        ssize_t n = ::write(fd, data, size);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        data += n;
        size -= size_t(n);
    }
    return true;
}

// Creates a new, unused file beside the target. O_EXCL keeps us from ever
// opening someone else's file; the kernel applies the umask to the mode.
int CreateTemporary(const fs::path& dir, const std::string& name, std::string& tempPath) {
    std::random_device seed;
    std::mt19937 random(seed());
    static const char kLetters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::string suffix;
        for (int i = 0; i < 8; ++i) suffix += kLetters[random() % (sizeof kLetters - 1)];
        fs::path candidate = dir / ("." + name + "." + suffix + ".tmp");
        int fd = ::open(candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0) {
            tempPath = candidate.string();
            return fd;
        }
        if (errno != EEXIST) return -1;
    }
    errno = EEXIST;
    return -1;
}

void SyncFolder(const fs::path& dir) {
    int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);  // best effort: the rename itself already happened
    ::close(fd);
}

}  // namespace

bool WriteFileSafely(const std::string& path, const uint8_t* data, size_t size, std::string& error) {
    const fs::path target = ResolveTarget(path);
    const std::string fail = "Unable to save " + Quoted(path) + ": ";
    if (target.filename().empty()) {
        error = fail + "no file name";
        return false;
    }
    struct stat old {};
    bool replacing = ::stat(target.c_str(), &old) == 0;
    if (replacing && !S_ISREG(old.st_mode)) {
        error = fail + "a folder or other non-file is in the way";
        return false;
    }
    fs::path dir = target.parent_path();
    if (dir.empty()) dir = ".";

    std::string tempPath;
    int fd = CreateTemporary(dir, target.filename().string(), tempPath);
    if (fd < 0) {
        error = fail + SystemError(errno);
        return false;
    }
    bool ok = true;
    int err = 0;
    if (replacing && ::fchmod(fd, old.st_mode & 07777) != 0) {
        ok = false;
        err = errno;
    }
    if (ok && !WriteAll(fd, data, size)) {
        ok = false;
        err = errno;
    }
    if (ok && ::fsync(fd) != 0) {
        ok = false;
        err = errno;
    }
    if (::close(fd) != 0 && ok) {
        ok = false;
        err = errno;
    }
    if (ok && ::rename(tempPath.c_str(), target.c_str()) != 0) {
        ok = false;
        err = errno;
    }
    if (!ok) {
        ::unlink(tempPath.c_str());
        error = fail + SystemError(err);
        return false;
    }
    SyncFolder(dir);
    return true;
}

bool ReadWholeFile(const std::string& path, size_t maxSize, std::vector<uint8_t>& out, std::string& error) {
    out.clear();
    const std::string fail = "Unable to open " + Quoted(path) + ": ";
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        error = fail + SystemError(errno);
        return false;
    }
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        error = fail + "not a regular file";
        return false;
    }
    if (uint64_t(info.st_size) > maxSize) {
        ::close(fd);
        error = fail + "the file is too large (" + std::to_string(info.st_size) + " bytes)";
        return false;
    }
    out.resize(size_t(info.st_size));
    size_t done = 0;
    while (done < out.size()) {
        ssize_t n = ::read(fd, out.data() + done, out.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            int err = errno;
            ::close(fd);
            out.clear();
            error = fail + SystemError(err);
            return false;
        }
        if (n == 0) break;  // the file shrank while we read it
        done += size_t(n);
    }
    out.resize(done);
    ::close(fd);
    return true;
}

}  // namespace vask
