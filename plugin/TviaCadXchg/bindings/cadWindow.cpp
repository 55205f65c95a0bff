// Windows: identifiers, descriptors, method tables and the conversions of script objects. The
// application window keeps an empty table: its rows are the window's.
#include "plugin/TviaCadXchg/bindings/interface_definition.h"
#include "plugin/TviaCadXchg/bindings/thunks.h"
#include "plugin/TviaCadXchg/bindings/window_forwarding.h"

namespace TviaCadProxies {

namespace {

using D = cadDocumentWindowC;

int32_t SetActiveRow(D& window, const mzComVariantC& representation) {
    return window.SetActiveRepresentation(variantToProxy<cadModelRepresentationC>(representation));
}

} // namespace

#define TVIA_CAD_SELF cadWindowC
#define TVIA_CAD_MEMBERS "plugin/TviaCadXchg/bindings/members/cadWindow.inc"
#include "plugin/TviaCadXchg/bindings/member_table.inc"

#define TVIA_CAD_SELF cadDocumentWindowC
#define TVIA_CAD_MEMBERS "plugin/TviaCadXchg/bindings/members/cadDocumentWindow.inc"
#define TVIA_CAD_CONVERSION kindToProxy<cadDocumentWindowC, cadDocumentWindowVBST>
#include "plugin/TviaCadXchg/bindings/member_table.inc"

namespace {

constexpr int32_t kDocumentWindowType = 1;
constexpr int32_t kApplicationWindowType = 2;

} // namespace

TVIA_CAD_DEFINE_INTERFACE(cadApplicationWindowC, kNoMethodRows);

template <>
ProxyPtrT<cadApplicationWindowC> dispatchToProxy<cadApplicationWindowC>(const mzIDispatchC& object) {
    return kindToProxy<cadApplicationWindowC, cadApplicationWindowVBST>(object);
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
