// Bounded readers and writers of the file formats' packed integers. The
// scenario file is big-endian, the side file little-endian. A read past the
// end never touches memory outside the buffer: it yields 0 and sets the
// reader's failed flag, so decoders can read a whole record and check once.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <stdexcept>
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
    Endian Endianness() const { return endian_; }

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

    uint8_t U8() {
        const uint8_t* p = Take(1);
        return p ? p[0] : 0;
    }
    uint16_t U16() {
        const uint8_t* p = Take(2);
        if (!p) return 0;
        return endian_ == Endian::Big ? uint16_t(p[0] << 8 | p[1]) : uint16_t(p[1] << 8 | p[0]);
    }
    int16_t I16() { return int16_t(U16()); }
    uint32_t U32() {
        const uint8_t* p = Take(4);
        if (!p) return 0;
        return endian_ == Endian::Big
                   ? uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3]
                   : uint32_t(p[3]) << 24 | uint32_t(p[2]) << 16 | uint32_t(p[1]) << 8 | p[0];
    }
    int32_t I32() { return int32_t(U32()); }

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
    // The next n bytes, or null (reading nothing more, and failed) when fewer remain.
    const uint8_t* Take(size_t n) {
        if (!CanRead(n)) {
            failed_ = true;
            pos_ = size_;
            return nullptr;
        }
        const uint8_t* p = data_ + pos_;
        pos_ += n;
        return p;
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
    // Writes over `storage` from its start: bytes it already holds need not be
    // zeroed again when the writer grows into them.
    explicit ByteWriter(std::vector<uint8_t>&& storage, Endian endian = Endian::Big)
        : bytes_(std::move(storage)), endian_(endian) {}

    void U8(uint8_t v) { *Extend(1) = v; }
    void U16(uint16_t v) {
        uint8_t* p = Extend(2);
        if (endian_ == Endian::Big) {
            p[0] = uint8_t(v >> 8);
            p[1] = uint8_t(v);
        } else {
            p[0] = uint8_t(v);
            p[1] = uint8_t(v >> 8);
        }
    }
    void I16(int16_t v) { U16(uint16_t(v)); }
    void U32(uint32_t v) {
        uint8_t* p = Extend(4);
        for (size_t i = 0; i < 4; ++i) p[i] = uint8_t(v >> (endian_ == Endian::Big ? 8 * (3 - i) : 8 * i));
    }
    void I32(int32_t v) { U32(uint32_t(v)); }
    void Bytes(const void* p, size_t n) {
        if (n) std::memcpy(Extend(n), p, n);
    }
    void Bytes(const std::vector<uint8_t>& v) { Bytes(v.data(), v.size()); }
    void Zeros(size_t n) {
        if (n) std::memset(Extend(n), 0, n);
    }
    // Overwrites a 32-bit value already written (for lengths known later).
    void PatchU32(size_t at, uint32_t v) {
        if (at > size_ || size_ - at < 4) throw std::out_of_range("ByteWriter::PatchU32");
        for (size_t i = 0; i < 4; ++i) {
            size_t shift = endian_ == Endian::Big ? 8 * (3 - i) : 8 * i;
            bytes_[at + i] = uint8_t(v >> shift);
        }
    }
    Endian Endianness() const { return endian_; }
    // The next n bytes, to be filled by the caller now.
    uint8_t* Append(size_t n) { return Extend(n); }
    // Room for n more bytes without growing.
    void Reserve(size_t n) {
        if (bytes_.size() - size_ < n) bytes_.resize(size_ + n);
    }

    size_t Size() const { return size_; }
    const std::vector<uint8_t>& Data() const {
        bytes_.resize(size_);
        return bytes_;
    }
    std::vector<uint8_t> Take() {
        bytes_.resize(size_);
        size_ = 0;
        return std::move(bytes_);
    }

private:
    // The buffer runs ahead of what was written; size_ bytes are written.
    uint8_t* Extend(size_t n) {
        if (bytes_.size() - size_ < n) Grow(n);
        uint8_t* at = bytes_.data() + size_;
        size_ += n;
        return at;
    }
    [[gnu::noinline]] void Grow(size_t n) { bytes_.resize(std::max(2 * bytes_.size(), size_ + n + 256)); }

    mutable std::vector<uint8_t> bytes_;
    size_t size_ = 0;
    Endian endian_;
};

}  // namespace vask
