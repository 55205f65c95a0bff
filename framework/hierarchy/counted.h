// A counted reference to a tree node, hierarchy, node data or node constructor: holding one
// takes a reference, dropping it gives it back. Both calls skip a null pointer and swallow what
// the callee throws, so a faulty implementation cannot unwind through the tree's bookkeeping.
#pragma once

#include <utility>

namespace hierarchy {

template <class T> void SafeAddRef(T* object) {
    if (object == nullptr) {
        return;
    }
    try {
        object->AddRef();
    } catch (...) {
    }
}

template <class T> void SafeRelease(T* object) {
    if (object == nullptr) {
        return;
    }
    try {
        object->Release();
    } catch (...) {
    }
}

// The Release of every counted class here: at zero the object deletes itself through DeleteThis.
template <class T> long ReleaseCounted(T* self, long& refs) {
    const long left = --refs;
    if (left == 0) {
        self->DeleteThis();
    }
    return left;
}

template <class T> class CRef {
public:
    CRef() = default;
    CRef(T* object) : ptr_(object) { SafeAddRef(ptr_); } // NOLINT(google-explicit-constructor)
    CRef(const CRef& other) : ptr_(other.ptr_) { SafeAddRef(ptr_); }
    CRef(CRef&& other) noexcept : ptr_(std::exchange(other.ptr_, nullptr)) {}
    ~CRef() { SafeRelease(ptr_); }
    CRef& operator=(CRef other) noexcept {
        std::swap(ptr_, other.ptr_);
        return *this;
    }
    void Reset() { CRef().swap(*this); }
    void swap(CRef& other) noexcept { std::swap(ptr_, other.ptr_); }
    T* Get() const { return ptr_; }
    T* operator->() const { return ptr_; }
    explicit operator bool() const { return ptr_ != nullptr; }
    bool operator==(const T* other) const { return ptr_ == other; }

private:
    T* ptr_ = nullptr;
};

} // namespace hierarchy
