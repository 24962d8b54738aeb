// File operations that fail on purpose: the Nth call of one kind fails with
// a chosen error, returns corrupted bytes, or kills the process, so a test
// can walk a save through every way it can break.
#pragma once

#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <string>

#include "scenario/SafeFile.h"

namespace vask::test {

enum class FileOp { Open, Write, Read, Fsync, Fchmod, Close, Rename, Link, Count };

enum class Fault {
    Error,    // the call fails with `error`
    Corrupt,  // a read returns its bytes with one changed, or one too many
    Kill,     // a write puts half its bytes down, then the process dies
};

class FaultyFileOps : public FileOps {
public:
    FaultyFileOps() = default;
    FaultyFileOps(FileOp op, int at, Fault fault = Fault::Error, int error = EIO)
        : op_(op), at_(at), fault_(fault), error_(error) {}

    int Calls(FileOp op) const { return calls_[size_t(op)]; }
    bool Struck() const { return struck_; }

    int Open(const char* path, int flags, mode_t mode) override {
        if (Hit(FileOp::Open)) return Fail();
        return FileOps::Open(path, flags, mode);
    }
    ssize_t Write(int fd, const void* data, size_t size) override {
        if (Hit(FileOp::Write)) {
            if (fault_ == Fault::Kill) {
                FileOps::Write(fd, data, size / 2);
                raise(SIGKILL);
            }
            return Fail();
        }
        return FileOps::Write(fd, data, size);
    }
    ssize_t Read(int fd, void* data, size_t size) override {
        if (Hit(FileOp::Read)) {
            if (fault_ != Fault::Corrupt) return Fail();
            ssize_t n = FileOps::Read(fd, data, size);
            if (n > 0) static_cast<uint8_t*>(data)[n / 2] ^= 0x20;
            // At the end: a byte more than there should be.
            if (n == 0 && size > 0) static_cast<uint8_t*>(data)[n++] = 0;
            return n;
        }
        return FileOps::Read(fd, data, size);
    }
    int Fsync(int fd) override { return Hit(FileOp::Fsync) ? Fail() : FileOps::Fsync(fd); }
    int Fchmod(int fd, mode_t mode) override {
        return Hit(FileOp::Fchmod) ? Fail() : FileOps::Fchmod(fd, mode);
    }
    int Close(int fd) override {
        // The descriptor is closed either way, as the system does.
        const int r = FileOps::Close(fd);
        return Hit(FileOp::Close) ? Fail() : r;
    }
    int Rename(const char* from, const char* to) override {
        return Hit(FileOp::Rename) ? Fail() : FileOps::Rename(from, to);
    }
    int Link(const char* from, const char* to) override {
        return Hit(FileOp::Link) ? Fail() : FileOps::Link(from, to);
    }

private:
    bool Hit(FileOp op) {
        const int n = ++calls_[size_t(op)];
        if (op != op_ || n != at_) return false;
        struck_ = true;
        return true;
    }
    int Fail() {
        errno = error_;
        return -1;
    }

    FileOp op_ = FileOp::Count;
    int at_ = 0;
    Fault fault_ = Fault::Error;
    int error_ = EIO;
    bool struck_ = false;
    std::array<int, size_t(FileOp::Count)> calls_{};
};

// One kind of fault to inject at every call of its operation.
struct FaultKind {
    const char* name;
    FileOp op;
    Fault fault;
    int error;
};

inline const FaultKind kFaultKinds[] = {
    {"disk full on write", FileOp::Write, Fault::Error, ENOSPC},
    {"permission denied on open", FileOp::Open, Fault::Error, EACCES},
    {"failing rename", FileOp::Rename, Fault::Error, EACCES},
    {"failing read-back", FileOp::Read, Fault::Error, EIO},
    {"read-back with changed bytes", FileOp::Read, Fault::Corrupt, 0},
    {"failing flush", FileOp::Fsync, Fault::Error, EIO},
    {"failing close", FileOp::Close, Fault::Error, EIO},
    {"permission bits refused", FileOp::Fchmod, Fault::Error, EPERM},
    {"old side file cannot be kept aside", FileOp::Link, Fault::Error, EPERM},
};

}  // namespace vask::test
