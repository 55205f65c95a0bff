// Component objects built from the list of interfaces they implement.
//
//     class Reader final : public platform::com::Object<IStream, IPersistStreamInit> { ... };
//
// QueryInterface answers each listed interface, every interface it extends (WQ5_COM_INTERFACE in
// its header) and IUnknown, which is always the first listed interface's pointer, so that every
// interface of the object gives the same identity. A list entry may also be an implementation
// helper that names its interface as ComInterface (DispatchImpl does). When two entries extend
// the same interface, the first one answers it.
//
// Implements<...> is QueryInterface alone, for objects that keep their own counts; Object<...>
// adds an atomic count that starts at 1 (the creator's reference) and deletes the object at 0;
// StaticObject<...> is an object that lives for the process (a class object, a type library):
// AddRef answers 2, Release 1, and nothing is deleted.
#pragma once

#include "platform/com/unknown.h"

#include <atomic>
#include <type_traits>

namespace platform::com {

// An atomic reference count; the owner decides what happens at 0.
class RefCount {
public:
    explicit constexpr RefCount(ULONG initial = 1) noexcept : count_(initial) {}
    RefCount(const RefCount&) = delete;
    RefCount& operator=(const RefCount&) = delete;

    // Both return the new count.
    ULONG AddRef() noexcept { return count_.fetch_add(1, std::memory_order_relaxed) + 1; }
    ULONG Release() noexcept { return count_.fetch_sub(1, std::memory_order_acq_rel) - 1; }
    // Adds a reference unless the count has already reached 0 (a weak way back to the object).
    bool TryAddRef() noexcept {
        ULONG n = count_.load(std::memory_order_relaxed);
        while (n != 0)
            if (count_.compare_exchange_weak(n, n + 1, std::memory_order_relaxed)) return true;
        return false;
    }
    ULONG Count() const noexcept { return count_.load(std::memory_order_relaxed); }

private:
    std::atomic<ULONG> count_;
};

namespace object_detail {

template <class I> using BaseOf = std::remove_pointer_t<decltype(ComInterfaceBase(InterfaceTag<I>{}))>;

template <class Part> struct PartInterface { using type = Part; };
template <class Part>
requires requires {
    typename Part::ComInterface;
}
struct PartInterface<Part> {
    using type = typename Part::ComInterface;
};
template <class Part> using InterfaceOf = typename PartInterface<Part>::type;

// Whether riid is the id of I or of an interface I extends (IUnknown aside).
template <class I> bool Names(REFIID riid) noexcept {
    if (riid == ComInterfaceId(InterfaceTag<I>{})) return true;
    if constexpr (std::is_same_v<BaseOf<I>, IUnknown>)
        return false;
    else
        return Names<BaseOf<I>>(riid);
}

template <class Head, class...> struct First { using type = Head; };

} // namespace object_detail

template <class... Parts> class Implements : public Parts... {
    static_assert(sizeof...(Parts) > 0, "an object implements at least one interface");
    static_assert((!std::is_same_v<object_detail::InterfaceOf<Parts>, IUnknown> && ...),
                  "IUnknown is answered by every object; list the interfaces beyond it");

public:
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** ppv) override {
        if (!ppv) return E_POINTER;
        *ppv = FindInterface(riid);
        if (!*ppv) return E_NOINTERFACE;
        ObjectIdentity()->AddRef();
        return S_OK;
    }

protected:
    Implements() = default;
    ~Implements() = default;

    // The object's IUnknown: the first listed interface.
    IUnknown* ObjectIdentity() noexcept {
        return InterfacePart<typename object_detail::First<Parts...>::type>();
    }

    // The interface pointer that answers riid, without a reference added; null when none does.
    void* FindInterface(REFIID riid) noexcept {
        if (riid == IID_IUnknown) return ObjectIdentity();
        void* found = nullptr;
        (void)((object_detail::Names<object_detail::InterfaceOf<Parts>>(riid) &&
                (found = InterfacePart<Parts>())) ||
               ...);
        return found;
    }

private:
    template <class Part> object_detail::InterfaceOf<Part>* InterfacePart() noexcept {
        return static_cast<object_detail::InterfaceOf<Part>*>(static_cast<Part*>(this));
    }
};

template <class... Parts> class Object : public Implements<Parts...> {
public:
    ULONG STDMETHODCALLTYPE AddRef() override { return refs_.AddRef(); }
    ULONG STDMETHODCALLTYPE Release() override {
        const ULONG n = refs_.Release();
        if (n == 0) delete this;
        return n;
    }

protected:
    Object() = default;
    virtual ~Object() = default;

    // A reference for a weak way back to the object; false once it is being destroyed.
    bool TryAddRef() noexcept { return refs_.TryAddRef(); }

private:
    RefCount refs_;
};

template <class... Parts> class StaticObject : public Implements<Parts...> {
public:
    ULONG STDMETHODCALLTYPE AddRef() override { return 2; }
    ULONG STDMETHODCALLTYPE Release() override { return 1; }

protected:
    StaticObject() = default;
    ~StaticObject() = default;
};

} // namespace platform::com
