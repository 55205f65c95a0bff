// pageMemC<T>: the growable array in which the neutral model and the plug-in's interfaces pass and
// return lists (of proxy pointers, integers, model views). Elements live in pages of 8 that never
// move, so a reference to an element stays valid while the array lives. Only the table of page
// pointers is reallocated, and it grows geometrically, so appending n elements copies O(n) page
// pointers (one entry more per page would copy O(n^2 / 8)). Elements are assigned with their own
// assignment: a ProxyPtrT element takes its reference first and swaps atomically.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>
#include <utility>

inline constexpr int64_t kPageMemElements = 8;

template <class T> class pageMemC {
public:
    pageMemC() noexcept = default;

    // Allocates count / 8 + 1 pages for a non-empty source (one spare page for a multiple of 8).
    pageMemC(const pageMemC& other) {
        count_ = other.count_;
        if (count_ > 0) {
            try {
                while (pageCount_ < count_ / kPageMemElements + 1)
                    addPage();
                for (int64_t i = 0; i < count_; ++i)
                    at(i) = other.at(i);
            } catch (...) {
                clear();
                throw;
            }
        }
    }

    // Reuses the pages it has.
    pageMemC& operator=(const pageMemC& other) {
        if (this == &other) return *this;
        count_ = 0;
        resize(other.count_);
        for (int64_t i = 0; i < count_; ++i)
            at(i) = other.at(i);
        return *this;
    }

    ~pageMemC() { clear(); }

    // No bounds check.
    T& at(int64_t i) { return table_[i / kPageMemElements][i % kPageMemElements]; }
    const T& at(int64_t i) const { return table_[i / kPageMemElements][i % kPageMemElements]; }
    T& operator[](int64_t i) { return at(i); }
    const T& operator[](int64_t i) const { return at(i); }

    int64_t count() const noexcept { return count_; }
    int64_t size() const noexcept { return count_; }
    int64_t pageCount() const noexcept { return pageCount_; }
    int64_t tableSize() const noexcept { return tableSize_; }
    bool hasPageTable() const noexcept { return table_ != nullptr; }

    // One more page, zero-filled and default-constructed, at the end of a table one entry longer. On
    // an allocation failure std::bad_alloc leaves the array as it was.
    void addPage() {
        const int64_t bytes = (pageCount_ + 1) * static_cast<int64_t>(sizeof(T*));
        T* page = static_cast<T*>(std::calloc(kPageMemElements, sizeof(T)));
        if (!page) throw std::bad_alloc();
        if (pageCount_ == capacity_) {
            const int64_t capacity = capacity_ < 8 ? 8 : capacity_ * 2;
            auto** table = static_cast<T**>(std::realloc(table_, static_cast<size_t>(capacity) * sizeof(T*)));
            if (!table) {
                std::free(page);
                throw std::bad_alloc();
            }
            table_ = table;
            capacity_ = capacity;
        }
        int64_t made = 0;
        try {
            for (; made < kPageMemElements; ++made)
                new (page + made) T();
        } catch (...) {
            while (made > 0)
                page[--made].~T();
            std::free(page);
            throw;
        }
        table_[pageCount_] = page;
        ++pageCount_;
        tableSize_ = bytes;
    }

    void push(T value) {
        grow();
        at(count_) = std::move(value);
        ++count_;
    }

    // The new element, default-constructed.
    T& push() {
        grow();
        return at(count_++);
    }

    // Pages are added until count / 8 + 1 exist (none for 0) and never removed.
    void resize(int64_t n) {
        if (n > 0)
            while (pageCount_ < n / kPageMemElements + 1)
                addPage();
        count_ = n < 0 ? 0 : n;
    }

    // Destroys the elements of every page (also those beyond the count), frees the pages and the
    // table. The count stays: afterwards the array is only destroyed or assigned to.
    void clear() noexcept {
        for (int64_t p = 0; p < pageCount_; ++p) {
            for (int64_t i = 0; i < kPageMemElements; ++i)
                table_[p][i].~T();
            std::free(table_[p]);
        }
        std::free(table_);
        table_ = nullptr;
        tableSize_ = 0;
        pageCount_ = 0;
        capacity_ = 0;
    }

    // The 2D model's list operations: fewer elements at the end (not below 0), no elements at all,
    // and every element of another array appended. All keep the pages.
    void dropLast(int64_t k) { count_ = k >= count_ ? 0 : count_ - k; }
    void dropAll() noexcept { count_ = 0; }
    void append(const pageMemC& other) {
        if (this == &other) {
            const pageMemC copy(other);
            append(copy);
            return;
        }
        for (int64_t i = 0; i < other.count_; ++i)
            push(other.at(i));
    }

private:
    // A loop, so that a push after clear() (count kept, no pages) stays inside the table.
    void grow() {
        while (count_ / kPageMemElements >= pageCount_)
            addPage();
    }

    T** table_ = nullptr;
    int64_t tableSize_ = 0; // bytes in use: 8 x page count
    int64_t pageCount_ = 0;
    int64_t capacity_ = 0; // pages the table holds
    int64_t count_ = 0;
};
