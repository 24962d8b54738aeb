// Bounded readers and writers of the file formats' packed integers. The
// scenario file is big-endian, the side file little-endian. A read past the
// end never touches memory outside the buffer: it yields 0 and sets the
// reader's failed flag, so decoders can read a whole record and check once.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace vask {

enum class Endian { Big, Little };

class ByteReader {
public:
    ByteReader(const uint8_t* data, size_t size, Endian endian = Endian::Big)
        : data_(data), size_(size), endian_(endian) {}

    size_t Position() const { return pos_; }
    size_t Size() const { return size_; }
    size_t Remaining() const { return pos_ <= size_ ? size_ - pos_ : 0; }
    bool Failed() const { return failed_; }
    bool CanRead(size_t n) const { return n <= Remaining(); }

    // Moves to an absolute position; past the end fails.
    bool Seek(size_t pos) {
        if (pos > size_) {
            failed_ = true;
            return false;
        }
        pos_ = pos;
        return true;
    }
    bool Skip(size_t n) { return CanRead(n) ? Seek(pos_ + n) : Fail(); }

    uint8_t U8() { return uint8_t(Read(1)); }
    uint16_t U16() { return uint16_t(Read(2)); }
    int16_t I16() { return int16_t(Read(2)); }
    uint32_t U32() { return uint32_t(Read(4)); }
    int32_t I32() { return int32_t(uint32_t(Read(4))); }

    // Copies n bytes; on a short buffer copies nothing, zero-fills and fails.
    bool Bytes(void* out, size_t n) {
        if (!CanRead(n)) {
            std::memset(out, 0, n);
            return Fail();
        }
        if (n) std::memcpy(out, data_ + pos_, n);
        pos_ += n;
        return true;
    }
    std::vector<uint8_t> Bytes(size_t n) {
        if (!CanRead(n)) {
            Fail();
            return {};
        }
        std::vector<uint8_t> v(data_ + pos_, data_ + pos_ + n);
        pos_ += n;
        return v;
    }
    const uint8_t* Here() const { return data_ + (pos_ <= size_ ? pos_ : size_); }

private:
    bool Fail() {
        failed_ = true;
        return false;
    }
    uint64_t Read(size_t n) {
        if (!CanRead(n)) {
            failed_ = true;
            pos_ = size_;
            return 0;
        }
        uint64_t v = 0;
        if (endian_ == Endian::Big) {
            for (size_t i = 0; i < n; ++i) v = (v << 8) | data_[pos_ + i];
        } else {
            for (size_t i = n; i-- > 0;) v = (v << 8) | data_[pos_ + i];
        }
        pos_ += n;
        return v;
    }

    const uint8_t* data_;
    size_t size_;
    size_t pos_ = 0;
    Endian endian_;
    bool failed_ = false;
};

class ByteWriter {
public:
    explicit ByteWriter(Endian endian = Endian::Big) : endian_(endian) {}

    void U8(uint8_t v) { bytes_.push_back(v); }
    void U16(uint16_t v) { Write(v, 2); }
    void I16(int16_t v) { Write(uint16_t(v), 2); }
    void U32(uint32_t v) { Write(v, 4); }
    void I32(int32_t v) { Write(uint32_t(v), 4); }
    void Bytes(const void* p, size_t n) {
        const auto* b = static_cast<const uint8_t*>(p);
        bytes_.insert(bytes_.end(), b, b + n);
    }
    void Bytes(const std::vector<uint8_t>& v) { bytes_.insert(bytes_.end(), v.begin(), v.end()); }
    void Zeros(size_t n) { bytes_.insert(bytes_.end(), n, 0); }
    // Overwrites a 32-bit value already written (for lengths known later).
    void PatchU32(size_t at, uint32_t v) {
        for (size_t i = 0; i < 4; ++i) {
            size_t shift = endian_ == Endian::Big ? 8 * (3 - i) : 8 * i;
            bytes_.at(at + i) = uint8_t(v >> shift);
        }
    }

    size_t Size() const { return bytes_.size(); }
    const std::vector<uint8_t>& Data() const { return bytes_; }
    std::vector<uint8_t> Take() { return std::move(bytes_); }

private:
    void Write(uint32_t v, size_t n) {
        for (size_t i = 0; i < n; ++i) {
            size_t shift = endian_ == Endian::Big ? 8 * (n - 1 - i) : 8 * i;
            bytes_.push_back(uint8_t(v >> shift));
        }
    }

    std::vector<uint8_t> bytes_;
    Endian endian_;
};

}  // namespace vask
