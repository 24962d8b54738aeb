// Whole-file reads and writes for the editor's files. A write goes to a
// temporary file in the target's folder, is flushed to the disk, read back
// and compared, and only then renamed over the target, so a reader (or a
// crash) sees either the old file or the complete new one, never a mix and
// never stale bytes of a longer older file. A failed write leaves the old
// file untouched.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace vask {

// The system calls of the reads and writes below. Tests put their own in
// place to make any one of them fail; everything else uses the system's.
class FileOps {
public:
    virtual ~FileOps() = default;
    virtual int Open(const char* path, int flags, mode_t mode);
    virtual ssize_t Write(int fd, const void* data, size_t size);
    virtual ssize_t Read(int fd, void* data, size_t size);
    virtual int Fsync(int fd);
    virtual int Fchmod(int fd, mode_t mode);
    virtual int Close(int fd);
    virtual int Rename(const char* from, const char* to);
    virtual int Link(const char* from, const char* to);
    virtual int Unlink(const char* path);

    // The ones in use; never null.
    static FileOps& Current();
    // Puts `ops` in place until the scope ends.
    class Scope {
    public:
        explicit Scope(FileOps& ops);
        ~Scope();
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;

    private:
        FileOps* saved_;
    };
};

// A replacement for one file, written completely beside it and only renamed
// over it by Commit. An uncommitted replacement is removed on destruction.
class StagedFile {
public:
    StagedFile() = default;
    ~StagedFile();
    StagedFile(const StagedFile&) = delete;
    StagedFile& operator=(const StagedFile&) = delete;

    // Writes, flushes and reads back the temporary file. An existing target
    // keeps its permission bits; a symbolic link keeps pointing at the file
    // it names, which is the one replaced. False with a message for the user.
    bool Stage(const std::string& path, const uint8_t* data, size_t size, std::string& error);
    // Renames the temporary file over the target.
    bool Commit(std::string& error);
    // Removes the temporary file, leaving the target as it was.
    void Discard();

    // The file that Commit replaces (links followed).
    const std::string& Target() const { return target_; }

private:
    std::string path_;
    std::string target_;
    std::string temp_;
};

// Commits a file and the companion that must agree with it (a scenario and
// its side file): the companion first, its old version kept aside, so that
// when the main file cannot be committed the old pair is put back. On any
// failure both staged files are discarded and the message says what is left.
bool CommitWithCompanion(StagedFile& main, StagedFile& companion, std::string& error);

// Stages and commits in one step.
bool WriteFileSafely(const std::string& path, const uint8_t* data, size_t size, std::string& error);
inline bool WriteFileSafely(const std::string& path, const std::vector<uint8_t>& bytes, std::string& error) {
    return WriteFileSafely(path, bytes.data(), bytes.size(), error);
}

// Reads a regular file of at most `maxSize` bytes. Anything else (a folder,
// a FIFO, a device) is refused without waiting on it.
bool ReadWholeFile(const std::string& path, size_t maxSize, std::vector<uint8_t>& out, std::string& error);

// The name of a temporary file for `name` that fits in `limit` bytes: a
// hidden name with the given suffix, the stem shortened as needed.
std::string TemporaryName(const std::string& name, const std::string& suffix, size_t limit = 255);

}  // namespace vask
