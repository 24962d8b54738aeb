// File operations that fail on purpose: the Nth call of one kind fails with
// a chosen error, returns corrupted bytes, or kills the process before or
// after the call, so a test can walk a save through every way it can break.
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
    Error,      // the call fails with `error`
    Corrupt,    // a read returns its bytes with one changed, or one too many
    Kill,       // the process dies instead of making the call (a write puts half its bytes down first)
    KillAfter,  // the call is made, then the process dies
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
        return After(FileOps::Open(path, flags, mode));
    }
    ssize_t Write(int fd, const void* data, size_t size) override {
        if (Hit(FileOp::Write)) {
            if (fault_ == Fault::Kill) FileOps::Write(fd, data, size / 2);
            return Fail();
        }
        return After(FileOps::Write(fd, data, size));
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
        return After(FileOps::Read(fd, data, size));
    }
    int Fsync(int fd) override { return Hit(FileOp::Fsync) ? Fail() : After(FileOps::Fsync(fd)); }
    int Fchmod(int fd, mode_t mode) override {
        return Hit(FileOp::Fchmod) ? Fail() : After(FileOps::Fchmod(fd, mode));
    }
    int Close(int fd) override {
        const bool hit = Hit(FileOp::Close);
        if (hit && fault_ == Fault::Kill) raise(SIGKILL);
        // The descriptor is closed either way, as the system does.
        const int r = FileOps::Close(fd);
        return hit ? Fail() : After(r);
    }
    int Rename(const char* from, const char* to) override {
        return Hit(FileOp::Rename) ? Fail() : After(FileOps::Rename(from, to));
    }
    int Link(const char* from, const char* to) override {
        return Hit(FileOp::Link) ? Fail() : After(FileOps::Link(from, to));
    }

private:
    // Counts the call; true when it is the one to fail. A call to fail
    // after it is made is made first.
    bool Hit(FileOp op) {
        const int n = ++calls_[size_t(op)];
        if (op != op_ || n != at_) return false;
        struck_ = true;
        if (fault_ == Fault::KillAfter) {
            dieAfter_ = true;
            return false;
        }
        return true;
    }
    template <class R>
    R After(R result) {
        if (dieAfter_) raise(SIGKILL);
        return result;
    }
    int Fail() {
        if (fault_ == Fault::Kill) raise(SIGKILL);
        errno = error_;
        return -1;
    }

    FileOp op_ = FileOp::Count;
    int at_ = 0;
    Fault fault_ = Fault::Error;
    int error_ = EIO;
    bool struck_ = false;
    bool dieAfter_ = false;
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
