// Dialogs, dialog callbacks and the dialog manager: identifiers, descriptors, method tables and
// conversions. Dialogs and managers are always wrapped, even over a native proxy's dispatch; a
// native callback is used itself.
#include "plugin/proxy/bindings/dialog_forwarding.h"
#include "plugin/proxy/bindings/interface_definition.h"
#include "plugin/proxy/bindings/thunks.h"

namespace TviaCadProxies {

namespace {

using M = cadDialogManagerC;

#define TVIA_CAD_SELF cadDialogC
#define CAD_MEMBER TVIA_CAD_ROW
constexpr numberedRowS kDialogRows[] = {
#include "plugin/proxy/bindings/members/cadDialog.inc"
};
#undef CAD_MEMBER
#undef TVIA_CAD_SELF
TVIA_CAD_TABLE(kDialogTable, kDialogRows);

#define TVIA_CAD_SELF cadDialogCallbackC
#define CAD_MEMBER TVIA_CAD_ROW
constexpr numberedRowS kDialogCallbackRows[] = {
#include "plugin/proxy/bindings/members/cadDialogCallback.inc"
};
#undef CAD_MEMBER
#undef TVIA_CAD_SELF
TVIA_CAD_TABLE(kDialogCallbackTable, kDialogCallbackRows);

// The new dialog's script object; empty when there is none.
template <ProxyPtrT<cadDialogC> (M::*Create)(mzComStringC)>
mzComVariantC CreateRow(M& manager, const mzComStringC& name) {
    return proxyToVariant((manager.*Create)(name));
}
mzComVariantArrayC NamesRow(M& manager) {
    return textArray(manager.GetDialogNames());
}

#define TVIA_CAD_SELF cadDialogManagerC
#define CAD_MEMBER TVIA_CAD_ROW
constexpr numberedRowS kDialogManagerRows[] = {
#include "plugin/proxy/bindings/members/cadDialogManager.inc"
};
#undef CAD_MEMBER
#undef TVIA_CAD_SELF
TVIA_CAD_TABLE(kDialogManagerTable, kDialogManagerRows);

} // namespace

TVIA_CAD_DEFINE_INTERFACE(cadDialogC, kDialogTable.data());
TVIA_CAD_DEFINE_INTERFACE(cadDialogCallbackC, kDialogCallbackTable.data());
TVIA_CAD_DEFINE_INTERFACE(cadDialogManagerC, kDialogManagerTable.data());

template <> ProxyPtrT<cadDialogC> dispatchToProxy<cadDialogC>(const mzIDispatchC& object) {
    if (!object) return ProxyPtrT<cadDialogC>();
    return ProxyPtrT<cadDialogC>(new cadDialogVBST<cadDialogC>(object));
}

template <> ProxyPtrT<cadDialogManagerC> dispatchToProxy<cadDialogManagerC>(const mzIDispatchC& object) {
    if (!object) return ProxyPtrT<cadDialogManagerC>();
    return ProxyPtrT<cadDialogManagerC>(new cadDialogManagerVBST<cadDialogManagerC>(object));
}

template <> ProxyPtrT<cadDialogCallbackC> dispatchToProxy<cadDialogCallbackC>(const mzIDispatchC& object) {
    if (!object) return ProxyPtrT<cadDialogCallbackC>();
    if (cadDialogCallbackC* native = nativeProxy<cadDialogCallbackC>(object.get()))
        return ProxyPtrT<cadDialogCallbackC>(native);
    return ProxyPtrT<cadDialogCallbackC>(new cadDialogCallbackVBST<cadDialogCallbackC>(object));
}

} // namespace TviaCadProxies
