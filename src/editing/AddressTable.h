// A table from an element's address to a number (its position in a list),
// kept flat with open addressing so that a lookup in a table of a whole
// level's elements costs about one cache miss, unlike a node-based map.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace vask {

class AddressTable {
public:
    static constexpr uint32_t kAbsent = UINT32_MAX;

    void Reserve(size_t count) {
        size_t capacity = 16;
        while (capacity < 2 * count) capacity <<= 1;
        if (capacity > slots_.size()) Rehash(capacity);
    }
    // Adds key with value unless key is there already.
    void Insert(const void* key, uint32_t value) {
        if (!key) return;
        if (2 * (count_ + 1) > slots_.size()) Rehash(slots_.empty() ? 16 : 2 * slots_.size());
        size_t i = Home(key);
        while (slots_[i].key && slots_[i].key != key) i = (i + 1) & mask_;
        if (slots_[i].key) return;
        slots_[i] = {key, value};
        ++count_;
    }
    // The key's value, or kAbsent.
    uint32_t Find(const void* key) const {
        if (!key || slots_.empty()) return kAbsent;
        for (size_t i = Home(key);; i = (i + 1) & mask_) {
            if (slots_[i].key == key) return slots_[i].value;
            if (!slots_[i].key) return kAbsent;
        }
    }

private:
    struct Slot {
        const void* key = nullptr;
        uint32_t value = 0;
    };
    size_t Home(const void* key) const {
        uint64_t x = uint64_t(reinterpret_cast<uintptr_t>(key));
        x ^= x >> 33;
        x *= 0xFF51AFD7ED558CCDull;
        x ^= x >> 33;
        return size_t(x) & mask_;
    }
    void Rehash(size_t capacity) {
        std::vector<Slot> old;
        old.swap(slots_);
        slots_.assign(capacity, Slot{});
        mask_ = capacity - 1;
        count_ = 0;
        for (const Slot& s : old)
            if (s.key) Insert(s.key, s.value);
    }

    std::vector<Slot> slots_;
    size_t mask_ = 0;
    size_t count_ = 0;
};

}  // namespace vask
