// Windows: identifiers, descriptors, method tables and the conversions of script objects. The
// application window keeps an empty table: its rows are the window's.
#include "plugin/proxy/bindings/interface_definition.h"
#include "plugin/proxy/bindings/thunks.h"
#include "plugin/proxy/bindings/window_forwarding.h"

namespace TviaCadProxies {

namespace {

using D = cadDocumentWindowC;

int32_t SetActiveRow(D& window, const mzComVariantC& representation) {
    return window.SetActiveRepresentation(variantToProxy<cadModelRepresentationC>(representation));
}

#define TVIA_CAD_SELF cadWindowC
#define CAD_MEMBER TVIA_CAD_ROW
constexpr numberedRowS kWindowRows[] = {
#include "plugin/proxy/bindings/members/cadWindow.inc"
};
#undef CAD_MEMBER
#undef TVIA_CAD_SELF
TVIA_CAD_TABLE(kWindowTable, kWindowRows);

#define TVIA_CAD_SELF cadDocumentWindowC
#define CAD_MEMBER TVIA_CAD_ROW
constexpr numberedRowS kDocumentWindowRows[] = {
#include "plugin/proxy/bindings/members/cadDocumentWindow.inc"
};
#undef CAD_MEMBER
#undef TVIA_CAD_SELF
TVIA_CAD_TABLE(kDocumentWindowTable, kDocumentWindowRows);

constexpr int32_t kDocumentWindowType = 1;
constexpr int32_t kApplicationWindowType = 2;

} // namespace

TVIA_CAD_DEFINE_INTERFACE(cadWindowC, kWindowTable.data());
TVIA_CAD_DEFINE_INTERFACE(cadApplicationWindowC, kNoMethodRows);
TVIA_CAD_DEFINE_INTERFACE(cadDocumentWindowC, kDocumentWindowTable.data());

template <>
ProxyPtrT<cadApplicationWindowC> dispatchToProxy<cadApplicationWindowC>(const mzIDispatchC& object) {
    if (!object) return ProxyPtrT<cadApplicationWindowC>();
    if (cadApplicationWindowC* native = nativeProxy<cadApplicationWindowC>(object.get()))
        return ProxyPtrT<cadApplicationWindowC>(native);
    return ProxyPtrT<cadApplicationWindowC>(new cadApplicationWindowVBST<cadApplicationWindowC>(object));
}

template <> ProxyPtrT<cadDocumentWindowC> dispatchToProxy<cadDocumentWindowC>(const mzIDispatchC& object) {
    if (!object) return ProxyPtrT<cadDocumentWindowC>();
    if (cadDocumentWindowC* native = nativeProxy<cadDocumentWindowC>(object.get()))
        return ProxyPtrT<cadDocumentWindowC>(native);
    return ProxyPtrT<cadDocumentWindowC>(new cadDocumentWindowVBST<cadDocumentWindowC>(object));
}

// A native window of any kind is used itself; a script window is wrapped by its type answer, and a
// failed or unreadable answer (its error left in the thread's last-error cell) is a plain window.
template <> ProxyPtrT<cadWindowC> dispatchToProxy<cadWindowC>(const mzIDispatchC& object) {
    if (!object) return ProxyPtrT<cadWindowC>();
    if (cadWindowC* native = nativeProxy<cadWindowC>(object.get())) return ProxyPtrT<cadWindowC>(native);
    int32_t type = 0;
    if (TviaCadXchg::invokeDispatchMethod(object, mzComStringC("GetWindowType"), kInvokeMethod, type) != 0)
        type = 0;
    if (type == kDocumentWindowType)
        return ProxyPtrT<cadWindowC>(dispatchToProxy<cadDocumentWindowC>(object));
    if (type == kApplicationWindowType)
        return ProxyPtrT<cadWindowC>(dispatchToProxy<cadApplicationWindowC>(object));
    return ProxyPtrT<cadWindowC>(new cadWindowVBST<cadWindowC>(object));
}

} // namespace TviaCadProxies
