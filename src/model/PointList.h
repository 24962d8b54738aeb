#pragma once

#include <algorithm>
#include <cassert>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <iterator>
#include <new>
#include <stdexcept>
#include <vector>

namespace vask {

class MapPoint;

// Room for the first N points of an element's list, inside the element. It
// holds no state of its own: the list decides what is in use, so copying an
// element copies nothing here (the list copies what it uses).
template <size_t N>
class PointSlots {
public:
    PointSlots() {}  // NOLINT: left unset, the list writes before it reads
    PointSlots(const PointSlots&) {}
    PointSlots& operator=(const PointSlots&) { return *this; }

private:
    MapPoint* slots_[N];
};

// The points an element lists, with the interface of a vector. The owning
// element gives it room for as many as its kind usually lists (PointSlots),
// so making or copying an element costs no allocation for its points; longer
// lists move to the heap. Copies and moves carry the points over, never the
// room: a list always uses its own owner's room.
//
// The room is found at a fixed distance from the list, so the list can be
// reached through any element, and stays 16 bytes. A list made on its own has
// no room and keeps its points on the heap.
class PointList {
public:
    using value_type = MapPoint*;
    using size_type = size_t;
    using difference_type = std::ptrdiff_t;
    using reference = MapPoint*&;
    using const_reference = MapPoint* const&;
    using pointer = MapPoint**;
    using const_pointer = MapPoint* const*;
    using iterator = MapPoint**;
    using const_iterator = MapPoint* const*;
    using reverse_iterator = std::reverse_iterator<iterator>;
    using const_reverse_iterator = std::reverse_iterator<const_iterator>;

    PointList() = default;
    PointList(std::initializer_list<MapPoint*> l) { assign(l.begin(), l.end()); }
    PointList(const std::vector<MapPoint*>& v) { assign(v.begin(), v.end()); }  // NOLINT: as a vector
    PointList(const PointList& o) { assign(o.begin(), o.end()); }
    // Not noexcept: a list without room of its own that takes the points of
    // an element's room needs heap storage for them.
    PointList(PointList&& o) { Take(o); }
    ~PointList() { FreeHeap(); }

    // A list that keeps its first points in `room`, storage of the object
    // that holds the list, at most 32 KB from it.
    template <size_t N>
    explicit PointList(PointSlots<N>* room) : PointList(static_cast<void*>(room), N) {}
    // For the base of an element copied whole: the copy is of the same kind,
    // so its room lies where the original's does.
    struct SameRoom {};
    PointList(const PointList& o, SameRoom) : slotOffset_(o.slotOffset_), slotCount_(o.slotCount_) {
        data_ = Slots();
        assign(o.begin(), o.end());
    }

    PointList& operator=(const PointList& o) {
        if (this != &o) assign(o.begin(), o.end());
        return *this;
    }
    PointList& operator=(PointList&& o) {
        if (this != &o) {
            if (o.OnHeap() && o.size_ > slotCount_) {
                FreeHeap();
                Take(o);
            } else {
                assign(o.begin(), o.end());
                o.clear();
                o.FreeHeap();
            }
        }
        return *this;
    }
    PointList& operator=(std::initializer_list<MapPoint*> l) {
        assign(l.begin(), l.end());
        return *this;
    }
    PointList& operator=(const std::vector<MapPoint*>& v) {
        assign(v.begin(), v.end());
        return *this;
    }
    operator std::vector<MapPoint*>() const { return {begin(), end()}; }  // NOLINT: as a vector

    size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }
    size_t capacity() const { return OnHeap() ? HeapCapacity() : slotCount_; }
    // Entries of heap storage the list holds: 0 while its points are in the
    // owner's room.
    size_t HeapCapacity() const { return OnHeap() ? reinterpret_cast<const size_t*>(data_)[-1] : 0; }
    // How many points fit in the owner's room.
    size_t SlotCount() const { return slotCount_; }
    MapPoint** data() { return data_; }
    MapPoint* const* data() const { return data_; }

    MapPoint*& operator[](size_t i) { return data_[i]; }
    MapPoint* const& operator[](size_t i) const { return data_[i]; }
    MapPoint*& at(size_t i) {
        if (i >= size_) throw std::out_of_range("PointList::at");
        return data_[i];
    }
    MapPoint* const& at(size_t i) const {
        if (i >= size_) throw std::out_of_range("PointList::at");
        return data_[i];
    }
    // front, back and pop_back need a non-empty list; unlike at, they check nothing.
    MapPoint*& front() { return data_[0]; }
    MapPoint* const& front() const { return data_[0]; }
    MapPoint*& back() { return data_[size_ - 1]; }
    MapPoint* const& back() const { return data_[size_ - 1]; }

    iterator begin() { return data_; }
    iterator end() { return data_ + size_; }
    const_iterator begin() const { return data_; }
    const_iterator end() const { return data_ + size_; }
    const_iterator cbegin() const { return data_; }
    const_iterator cend() const { return data_ + size_; }
    reverse_iterator rbegin() { return reverse_iterator(end()); }
    reverse_iterator rend() { return reverse_iterator(begin()); }
    const_reverse_iterator rbegin() const { return const_reverse_iterator(end()); }
    const_reverse_iterator rend() const { return const_reverse_iterator(begin()); }

    void reserve(size_t n) {
        if (n > capacity()) Grow(n);
    }
    void clear() { size_ = 0; }
    void push_back(MapPoint* p) {
        if (size_ == capacity()) Grow(size_ * 2);
        data_[size_++] = p;
    }
    MapPoint*& emplace_back(MapPoint* p) {
        push_back(p);
        return back();
    }
    void pop_back() { --size_; }
    void resize(size_t n, MapPoint* value = nullptr) {
        reserve(n);
        for (size_t i = size_; i < n; ++i) data_[i] = value;
        size_ = uint32_t(n);
    }
    void assign(size_t n, MapPoint* value) {
        Room(n);
        std::fill(data_, data_ + n, value);
        size_ = uint32_t(n);
    }
    // Replacing the whole list goes back to the owner's room when the new
    // points fit, so that a copy of a list that once grew costs no more.
    template <std::input_iterator It>
    void assign(It first, It last) {
        if constexpr (std::forward_iterator<It>) {
            const size_t n = size_t(std::distance(first, last));
            if (n <= slotCount_ && OnHeap()) {
                // `first` may point into the heap storage about to go.
                std::copy(first, last, Slots());
                FreeHeap();
            } else {
                Room(n);
                std::copy(first, last, data_);
            }
            size_ = uint32_t(n);
        } else {
            clear();
            for (; first != last; ++first) push_back(*first);
        }
    }
    void assign(std::initializer_list<MapPoint*> l) { assign(l.begin(), l.end()); }

    iterator insert(const_iterator pos, MapPoint* value) {
        const size_t at = size_t(pos - data_);
        if (size_ == capacity()) Grow(size_ * 2);
        std::copy_backward(data_ + at, data_ + size_, data_ + size_ + 1);
        data_[at] = value;
        ++size_;
        return data_ + at;
    }
    template <std::forward_iterator It>
    iterator insert(const_iterator pos, It first, It last) {
        const size_t at = size_t(pos - data_);
        const size_t n = size_t(std::distance(first, last));
        reserve(size_ + n);
        std::copy_backward(data_ + at, data_ + size_, data_ + size_ + n);
        std::copy(first, last, data_ + at);
        size_ += uint32_t(n);
        return data_ + at;
    }
    iterator erase(const_iterator pos) { return erase(pos, pos + 1); }
    iterator erase(const_iterator first, const_iterator last) {
        const size_t at = size_t(first - data_);
        const size_t n = size_t(last - first);
        std::copy(data_ + at + n, data_ + size_, data_ + at);
        size_ -= uint32_t(n);
        return data_ + at;
    }
    void swap(PointList& o) {
        if (this == &o) return;
        if (OnHeap() && o.OnHeap()) {
            std::swap(data_, o.data_);
            std::swap(size_, o.size_);
            return;
        }
        PointList t(std::move(o));
        o = std::move(*this);
        *this = std::move(t);
    }

    friend void swap(PointList& a, PointList& b) { a.swap(b); }

    // Compares the pointers in order, not the coordinates: {a, b} differs from {b, a}.
    friend bool operator==(const PointList& a, const PointList& b) {
        return std::equal(a.begin(), a.end(), b.begin(), b.end());
    }
    friend bool operator==(const PointList& a, const std::vector<MapPoint*>& b) {
        return std::equal(a.begin(), a.end(), b.begin(), b.end());
    }

private:
    PointList(void* room, size_t count)
        : slotOffset_(int16_t(static_cast<char*>(room) - reinterpret_cast<char*>(this))),
          slotCount_(uint16_t(count)) {
        assert(static_cast<char*>(room) - reinterpret_cast<char*>(this) == slotOffset_);
        assert(count == slotCount_);
        data_ = Slots();
    }

    MapPoint** Slots() const {
        if (!slotCount_) return nullptr;
        return reinterpret_cast<MapPoint**>(const_cast<char*>(reinterpret_cast<const char*>(this)) + slotOffset_);
    }
    bool OnHeap() const { return data_ != Slots(); }
    // Heap storage keeps its capacity in the word before the entries.
    static MapPoint** NewHeap(size_t n) {
        auto* block = static_cast<size_t*>(::operator new((n + 1) * sizeof(size_t)));
        block[0] = n;
        return reinterpret_cast<MapPoint**>(block + 1);
    }
    void FreeHeap() {
        if (OnHeap()) ::operator delete(reinterpret_cast<size_t*>(data_) - 1);
        data_ = Slots();
    }
    void Grow(size_t n) {
        n = std::max<size_t>({n, 2 * size_t(slotCount_), 8});
        MapPoint** bigger = NewHeap(n);
        std::copy(data_, data_ + size_, bigger);
        FreeHeap();
        data_ = bigger;
    }
    // Room for n points whose old values are not kept.
    void Room(size_t n) {
        if (n <= slotCount_) {
            FreeHeap();
        } else if (n > capacity()) {
            size_ = 0;
            Grow(n);
        }
    }
    // Takes the points of `o` (leaving it empty); this list holds no heap
    // storage yet.
    void Take(PointList& o) {
        if (o.OnHeap() && o.size_ > slotCount_) {
            data_ = o.data_;
            o.data_ = o.Slots();
        } else {
            data_ = Slots();
            if (o.size_ > slotCount_) data_ = NewHeap(o.size_);
            std::copy(o.data_, o.data_ + o.size_, data_);
            o.FreeHeap();
        }
        size_ = o.size_;
        o.size_ = 0;
    }

    MapPoint** data_ = nullptr;
    uint32_t size_ = 0;
    int16_t slotOffset_ = 0;  // from this list to its room, in bytes
    uint16_t slotCount_ = 0;
};

}  // namespace vask
