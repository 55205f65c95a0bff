// ProxyPtrT<T>: a counted pointer to a proxy (any T with addRef and release), the element type of
// the proxy lists that cross the plug-in's interfaces. Assignment takes the new reference first,
// empties the slot and releases the old proxy, then stores the new one only into an empty slot: when
// another thread filled the slot meanwhile, that store wins and the new reference is given back.
#pragma once

#include <atomic>
#include <type_traits>

template <class T> class ProxyPtrT {
public:
    ProxyPtrT() noexcept = default;
    ProxyPtrT(T* proxy) noexcept : p_(proxy) {
        if (proxy) proxy->addRef();
    }
    ProxyPtrT(const ProxyPtrT& other) noexcept : ProxyPtrT(other.get()) {}
    // A proxy of a derived interface as its base, with a reference of its own.
    template <class U>
    requires(!std::is_same_v<U, T> && std::is_convertible_v<U*, T*>) ProxyPtrT(const ProxyPtrT<U>& other)
    noexcept : ProxyPtrT(static_cast<T*>(other.get())) {}
    ~ProxyPtrT() { release(); }

    ProxyPtrT& operator=(const ProxyPtrT& other) noexcept {
        assign(other.get());
        return *this;
    }
    ProxyPtrT& operator=(T* proxy) noexcept {
        assign(proxy);
        return *this;
    }

    void release() noexcept {
        if (T* old = p_.exchange(nullptr)) old->release();
    }
    T* get() const noexcept { return p_.load(); }
    T* operator->() const noexcept { return get(); }
    explicit operator bool() const noexcept { return get() != nullptr; }

private:
    void assign(T* proxy) noexcept {
        if (proxy) proxy->addRef();
        release();
        T* expected = nullptr;
        if (!p_.compare_exchange_strong(expected, proxy) && proxy) proxy->release();
    }

    std::atomic<T*> p_{nullptr};
};
