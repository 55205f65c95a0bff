// Holders of the arrays NX allocates or fills for the plug-in, used by value inside one operation:
// each frees what it holds when it goes, on every way out. NX writes an array it allocates through
// getArray(); an array the plug-in allocates starts zeroed, so that a holder never frees a slot
// that was never filled.
#pragma once

#include "platform/nxopen/uf.h"

#include <cstddef>
#include <cstring>

// A plain array: tags or one text.
template <class T> class ArrayHelper {
public:
    ArrayHelper() = default;
    ArrayHelper(const ArrayHelper&) = delete;
    ArrayHelper& operator=(const ArrayHelper&) = delete;
    ~ArrayHelper() { release(); }

    T** getArray() {
        release();
        return &array_;
    }
    T* get() const { return array_; }
    T& operator[](int i) const { return array_[i]; }
    int count() const { return count_; }
    int error() const { return error_; }

    // A zeroed table of n elements from UF_allocate_memory; 0 or NX's code.
    int alloc(int n) {
        release();
        count_ = 0;
        if (n <= 0) return error_ = 0;
        error_ = 0;
        array_ = static_cast<T*>(
            UF_allocate_memory(static_cast<unsigned>(sizeof(T) * static_cast<size_t>(n)), &error_));
        if (error_ || !array_) {
            array_ = nullptr;
            return error_ ? error_ : 1;
        }
        std::memset(static_cast<void*>(array_), 0, sizeof(T) * static_cast<size_t>(n));
        count_ = n;
        return 0;
    }

    void release() {
        if (array_) UF_free(array_);
        array_ = nullptr;
    }

private:
    T* array_ = nullptr;
    int count_ = 0;
    int error_ = 0;
};

// An array of texts that NX allocated with its count (prompts).
class TextArrayHelper {
public:
    TextArrayHelper() = default;
    TextArrayHelper(const TextArrayHelper&) = delete;
    TextArrayHelper& operator=(const TextArrayHelper&) = delete;
    ~TextArrayHelper() { release(); }

    char*** getArray() {
        release();
        return &array_;
    }
    // The count NX gave with the array; it is what the array is freed with.
    void setCount(int n) { count_ = n; }
    const char* text(int i) const { return array_ && i >= 0 && i < count_ && array_[i] ? array_[i] : ""; }

    void release() {
        if (array_) UF_free_string_array(count_, array_);
        array_ = nullptr;
        count_ = 0;
    }

private:
    char** array_ = nullptr;
    int count_ = 0;
};

template <class T> class ArrayHelper2D;

// A table of n_elements text buffers of n_chars bytes each, for NX to read.
template <> class ArrayHelper2D<char> {
public:
    ArrayHelper2D() = default;
    ArrayHelper2D(const ArrayHelper2D&) = delete;
    ArrayHelper2D& operator=(const ArrayHelper2D&) = delete;
    ~ArrayHelper2D() { release(); }

    // 0, or the first NX error code; the buffers allocated until then stay in the table, the
    // others stay null.
    int alloc(int n_elements, int n_chars) {
        release();
        if (n_elements <= 0) return 0;
        int error = 0;
        table_ = static_cast<char**>(UF_allocate_memory(
            static_cast<unsigned>(sizeof(char*) * static_cast<size_t>(n_elements)), &error));
        if (error || !table_) {
            table_ = nullptr;
            return error ? error : 1;
        }
        std::memset(static_cast<void*>(table_), 0, sizeof(char*) * static_cast<size_t>(n_elements));
        count_ = n_elements;
        for (int i = 0; i < n_elements; ++i) {
            char* buffer = static_cast<char*>(UF_allocate_memory(static_cast<unsigned>(n_chars), &error));
            if (error || !buffer) return error ? error : 1;
            std::memset(buffer, 0, static_cast<size_t>(n_chars));
            table_[i] = buffer;
        }
        chars_ = n_chars;
        return 0;
    }

    char** get() const { return table_; }
    char* operator[](int i) const { return table_[i]; }
    int count() const { return count_; }
    int chars() const { return chars_; }

    // Frees the filled slots and the table.
    void release() {
        if (!table_) return;
        for (int i = 0; i < count_; ++i)
            if (table_[i]) UF_free(table_[i]);
        UF_free(table_);
        table_ = nullptr;
        count_ = chars_ = 0;
    }

private:
    char** table_ = nullptr;
    int count_ = 0;
    int chars_ = 0;
};
