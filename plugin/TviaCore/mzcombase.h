// The base of the runtime's own component objects: a reference count, the component allocator and
// the root interface's operations, with aggregation by an outer object.
#pragma once

#include "platform/catalog/api/dispatch.h"
#include "platform/catalog/api/object.h"

#include <atomic>
#include <cstddef>
#include <cstdint>

// The reference count, changed only atomically.
class mzComRefObjectC {
protected:
    std::atomic<int32_t> refCount{0};
};

// Component objects take their storage from malloc, zero-filled, and give it back with free.
class PMemManager {
public:
    static void* operator new(size_t bytes);
    static void operator delete(void* memory) noexcept;
};

// Answers mzIUnknown itself (with its outer object when it is aggregated) and passes every other
// request to the outer object. A new object has the count 0: whoever creates it takes the first
// reference.
class mzComBaseC : public mzIUnknown, public mzComRefObjectC, public PMemManager {
public:
    mzComBaseC() = default;
    mzComBaseC(const mzComBaseC&) = delete;
    mzComBaseC& operator=(const mzComBaseC&) = delete;

    mzStatus queryInterface(const mzIIDS& iid, mzComPtrT<mzIUnknown>& out) override;
    uint32_t addRef() override;
    uint32_t release() override;
    // The release with a keep flag: a kept object whose count reaches 0 stays alive with count 0.
    uint32_t releaseKeeping(bool keep);

    // Stores the aggregating object when none is stored yet.
    bool setOuter(mzIUnknown* outer);
    bool isAggregated() const { return outer_.load() != nullptr; }
    mzIUnknown* controllingObject() { return outer_.load() ? outer_.load() : static_cast<mzIUnknown*>(this); }

protected:
    virtual ~mzComBaseC() = default;
    // Called once before the object is destroyed, with the count at 1.
    virtual void finalRelease() {}

private:
    std::atomic<mzIUnknown*> outer_{nullptr};
};

// An mzComBaseC object that implements the interfaces of the list (entries as for
// platform::catalog::Object): it answers them with its own parts and leaves mzIUnknown and every
// other request to mzComBaseC, so that an aggregated object still answers its own interfaces. The
// parts' root operations are the object's own.
template <class... Entries>
class mzComBaseImplT : public mzComBaseC, public platform::catalog::PartOf<Entries>... {
public:
    mzStatus queryInterface(const mzIIDS& iid, mzComPtrT<mzIUnknown>& out) override {
        out.release();
        if (mzIUnknown* part = platform::catalog::FindInterface<Entries...>(this, iid)) {
            out = part;
            return mzStatusOk;
        }
        return mzComBaseC::queryInterface(iid, out) == mzStatusOk ? mzStatusOk : mzStatusFailed;
    }
    uint32_t addRef() override { return mzComBaseC::addRef(); }
    uint32_t release() override { return mzComBaseC::release(); }
};

// Answers mzIDispatch itself; the calls by name are the concrete class's.
class mzComDispatchBaseC : public mzComBaseImplT<mzIDispatch> {};

// The private part of a class: its only own field is the back pointer to the owner.
template <class T> struct PPrivateData {
    explicit PPrivateData(T* owner) noexcept : q(owner) {}
    T* q;
};

// The root interface of one interface I for class C, with the count in a virtual base. It answers
// mzIUnknown and I, and C is destroyed by the release that brings the count to 0 (no hook).
template <class C, class I>
class defMZCOMWrapperNewT : public I, public virtual mzComRefObjectC, public virtual PMemManager {
public:
    mzStatus queryInterface(const mzIIDS& iid, mzComPtrT<mzIUnknown>& out) override {
        out.release();
        if (iid == mzIUnknown::iid() || iid == I::iid()) {
            out = static_cast<I*>(this);
            return mzStatusOk;
        }
        return mzStatusFailed;
    }
    uint32_t addRef() override { return static_cast<uint32_t>(refCount.fetch_add(1) + 1); }
    uint32_t release() override {
        const int32_t count = refCount.fetch_sub(1) - 1;
        if (count == 0) delete static_cast<C*>(this);
        return static_cast<uint32_t>(count);
    }

protected:
    defMZCOMWrapperNewT() = default;
    virtual ~defMZCOMWrapperNewT() = default;
};
