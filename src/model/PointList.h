/*
 * Stores a list of point pointers in a buffer inside the object and switches to a heap array once
 * that is outgrown. data_ tells the two apart: it points either at inline_ or at an array the list
 * must delete, and element access goes through it. Growing copies the elements and frees any old
 * array, so iterators taken earlier must not be used afterwards. The list owns its array but not
 * the points. Moving a short list copies its elements, so, unlike a vector's, iterators into it do
 * not follow the move.
 */
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <iterator>
#include <stdexcept>
#include <vector>

namespace vask {

class MapPoint;

// The points an element lists, with the interface of a vector. Up to eight
// (the most a polygon stores) live inside the element, so making an element
// costs no allocation for its points; longer lists move to the heap.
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
    static constexpr size_t kInline = 8;

    PointList() = default;
    PointList(std::initializer_list<MapPoint*> l) { assign(l.begin(), l.end()); }
    PointList(const std::vector<MapPoint*>& v) { assign(v.begin(), v.end()); }  // NOLINT: as a vector
    PointList(const PointList& o) { assign(o.begin(), o.end()); }
    PointList(PointList&& o) noexcept { Take(o); }
    ~PointList() { Release(); }

    PointList& operator=(const PointList& o) {
        if (this != &o) assign(o.begin(), o.end());
        return *this;
    }
    PointList& operator=(PointList&& o) noexcept {
        if (this != &o) {
            // Frees the old array first, since Take overwrites data_ without looking at it.
            Release();
            Take(o);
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
    size_t capacity() const { return capacity_; }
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
        if (n > capacity_) Grow(n);
    }
    // Keeps the storage, so refilling up to the old capacity allocates nothing.
    void clear() { size_ = 0; }
    void push_back(MapPoint* p) {
        // Capacity is at least 8, so doubling always makes room: 8 becomes 16, then 32. p is a
        // copy, so adding an element of this same list survives the old array being freed.
        if (size_ == capacity_) Grow(size_ * 2);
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
        clear();
        resize(n, value);
    }
    template <std::input_iterator It>
    void assign(It first, It last) {
        // A range that can be walked twice is counted first and grows the list at most once; a
        // single-pass range has to be appended one by one.
        if constexpr (std::forward_iterator<It>) {
            const size_t n = size_t(std::distance(first, last));
            reserve(n);
            std::copy(first, last, data_);
            size_ = uint32_t(n);
        } else {
            clear();
            for (; first != last; ++first) push_back(*first);
        }
    }
    void assign(std::initializer_list<MapPoint*> l) { assign(l.begin(), l.end()); }

    iterator insert(const_iterator pos, MapPoint* value) {
        // Turned into an offset before growing, because pos points into storage that Grow may
        // free.
        const size_t at = size_t(pos - data_);
        if (size_ == capacity_) Grow(size_ * 2);
        // Copies from the back because the ranges overlap: inserting at 1 in {a, b, c} moves c,
        // then b, leaving slot 1 free.
        std::copy_backward(data_ + at, data_ + size_, data_ + size_ + 1);
        data_[at] = value;
        ++size_;
        return data_ + at;
    }
    template <std::forward_iterator It>
    iterator insert(const_iterator pos, It first, It last) {
        // The inserted range must not lie in this list, as growing or shifting would change it
        // before it is copied.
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
        // Erasing slots 1 and 2 of {a, b, c, d} moves d to slot 1, leaves size 2 and returns slot
        // 1; capacity stays.
        std::copy(data_ + at + n, data_ + size_, data_ + at);
        size_ -= uint32_t(n);
        return data_ + at;
    }
    void swap(PointList& o) noexcept {
        // Goes through a temporary because inline elements cannot change hands by exchanging
        // pointers.
        PointList t(std::move(o));
        o = std::move(*this);
        *this = std::move(t);
    }

    // Compares the pointers in order, not the coordinates: {a, b} differs from {b, a}.
    friend bool operator==(const PointList& a, const PointList& b) {
        return std::equal(a.begin(), a.end(), b.begin(), b.end());
    }
    friend bool operator==(const PointList& a, const std::vector<MapPoint*>& b) {
        return std::equal(a.begin(), a.end(), b.begin(), b.end());
    }

private:
    bool OnHeap() const { return data_ != inline_; }
    void Grow(size_t n) {
        // The first heap array has at least 16 slots: reserve(9) gives 16, reserve(20) gives 20.
        n = std::max<size_t>(n, 2 * kInline);
        auto* bigger = new MapPoint*[n];
        std::copy(data_, data_ + size_, bigger);
        // Comes after the copy, as it may free the source, and leaves size_ alone, which Grow
        // relies on.
        Release();
        data_ = bigger;
        capacity_ = uint32_t(n);
    }
    void Release() {
        if (OnHeap()) delete[] data_;
        data_ = inline_;
        capacity_ = kInline;
    }
    // Leaves `o` empty; `this` holds nothing of its own yet.
    void Take(PointList& o) {
        size_ = o.size_;
        if (o.OnHeap()) {
            data_ = o.data_;
            capacity_ = o.capacity_;
            // Sends o back to its own buffer, so that its destructor does not delete the array
            // handed over.
            o.data_ = o.inline_;
            o.capacity_ = kInline;
        } else {
            // An inline buffer cannot be taken over: copying o.data_ would leave this list
            // pointing into o.
            data_ = inline_;
            capacity_ = kInline;
            std::copy(o.data_, o.data_ + o.size_, inline_);
        }
        o.size_ = 0;
    }

    MapPoint** data_ = inline_;
    uint32_t size_ = 0;
    uint32_t capacity_ = kInline;
    // Left uninitialised; only slots below size_ hold values.
    MapPoint* inline_[kInline];
};

}  // namespace vask
