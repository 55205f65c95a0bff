// The root component interface. Interfaces are pure-virtual method lists in the platform's slot
// order with no virtual destructor; an object destroys itself in Release.
#pragma once

#include "platform/win32/base.h"

#include <type_traits>

// {00000000-0000-0000-C000-000000000046}
inline constexpr IID IID_IUnknown{
    0x00000000, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};

struct IUnknown {
    virtual HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** ppvObject) = 0;
    virtual ULONG STDMETHODCALLTYPE AddRef() = 0;
    virtual ULONG STDMETHODCALLTYPE Release() = 0;

protected:
    ~IUnknown() = default;
};
using LPUNKNOWN = IUnknown*;

namespace platform::com {
// Names an interface type for the lookups of platform/com/object.h; argument-dependent lookup
// finds what WQ5_COM_INTERFACE declares in the interface's own namespace.
template <class I> struct InterfaceTag {};
} // namespace platform::com

// Declares the id of Interface and the interface it extends (IUnknown for a direct one), next to
// the interface and in its namespace. An object answers an interface's id and those of every
// interface it extends (platform/com/object.h).
#define WQ5_COM_INTERFACE(Interface, Base, iid)                                                              \
    constexpr IID ComInterfaceId(::platform::com::InterfaceTag<Interface>) noexcept {                        \
        return iid;                                                                                          \
    }                                                                                                        \
    constexpr Base* ComInterfaceBase(::platform::com::InterfaceTag<Interface>) noexcept {                    \
        return nullptr;                                                                                      \
    }                                                                                                        \
    static_assert(std::is_base_of_v<Base, Interface>, #Interface " does not extend " #Base)

constexpr IID ComInterfaceId(::platform::com::InterfaceTag<IUnknown>) noexcept {
    return IID_IUnknown;
}
