// The definitions that every interface class of TviaCadProxiesCPP.h needs once: its identifier (its
// class name, compared without regard to case), its table, its descriptor (completed on first use,
// the base interface's descriptor as parent) and its registrar. An interface's binding unit gives its
// own table; interfaces not bound yet share the empty one.
#pragma once

#include "plugin/TviaCadXchg/bindings/TviaCadProxiesCPP.h"

namespace TviaCadProxies {
// The table of an interface without rows of its own.
inline constexpr proxyMethodEntryS kNoMethodRows[] = {
    proxyMethodEntryS{nullptr, 0, 0, nullptr},
};
} // namespace TviaCadProxies

#define TVIA_CAD_DEFINE_INTERFACE(Self, Table)                                                               \
    const mzIIDS& Self::iid() {                                                                              \
        static constexpr mzIIDS kId{#Self};                                                                  \
        return kId;                                                                                          \
    }                                                                                                        \
    const proxyMethodEntryS* Self::methodTable() {                                                           \
        return Table;                                                                                        \
    }                                                                                                        \
    const proxyTypeDescriptorC* Self::staticTypeInfo() {                                                     \
        return interfaceDescriptor<Self, Self::baseInterface>(#Self, Table);                                 \
    }                                                                                                        \
    namespace {                                                                                              \
    proxyAutoRegisterT<Self> g_register_##Self;                                                              \
    }                                                                                                        \
    static_assert(true, "")

// The same for the interface named by a macro (member_table.inc): the name is expanded before it is
// spelled.
#define TVIA_CAD_DEFINE_INTERFACE_OF(Self, Table) TVIA_CAD_DEFINE_INTERFACE(Self, Table)
#define TVIA_CAD_PASTE_NAMES(First, Second) First##Second
#define TVIA_CAD_PASTE(First, Second) TVIA_CAD_PASTE_NAMES(First, Second)
