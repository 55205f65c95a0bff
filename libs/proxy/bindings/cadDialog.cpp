// Dialogs, dialog callbacks and the dialog manager: identifiers, descriptors, method tables and
// conversions. Dialogs and managers are always wrapped, even over a native proxy's dispatch; a
// native callback is used itself.
#include "libs/proxy/bindings/dialog_forwarding.h"
#include "libs/proxy/bindings/interface_definition.h"
#include "libs/proxy/bindings/thunks.h"

namespace TviaCadProxies {

namespace {

using D = cadDialogC;
using B = cadDialogCallbackC;
using M = cadDialogManagerC;

#define TVIA_CAD_SELF cadDialogC
#define CAD_MEMBER TVIA_CAD_ROW
constexpr numberedRowS kDialogRows[] = {
#include "libs/proxy/bindings/members/cadDialog.inc"
};
#undef CAD_MEMBER
#undef TVIA_CAD_SELF
TVIA_CAD_TABLE(kDialogTable, kDialogRows);

const proxyMethodEntryS kDialogCallbackTable[] = {
    methodRow<thunkT<&B::OnNotify, argDispatch, argDispatch>>("OnNotify"),
    proxyMethodEntryS{nullptr, 0, 0, nullptr},
};

// The new dialog's script object; empty when there is none.
template <ProxyPtrT<cadDialogC> (M::*Create)(mzComStringC)>
mzComVariantC CreateRow(M& manager, const mzComStringC& name) {
    return proxyToVariant((manager.*Create)(name));
}
mzComVariantArrayC NamesRow(M& manager) {
    return textArray(manager.GetDialogNames());
}

const proxyMethodEntryS kDialogManagerTable[] = {
    methodRow<thunkT<&M::GetCountDialogs>>("GetCountDialogs"),
    methodRow<thunkT<&M::HasDialog, argString>>("HasDialog"),
    methodRow<thunkT<&CreateRow<&M::CreateDialog>, argString>>("CreateDialog"),
    methodRow<thunkT<&CreateRow<&M::CreateToolDialog>, argString>>("CreateToolDialog"),
    methodRow<thunkT<&NamesRow>>("GetDialogNames"),
    proxyMethodEntryS{nullptr, 0, 0, nullptr},
};

} // namespace

TVIA_CAD_DEFINE_INTERFACE(cadDialogC, kDialogTable.data());
TVIA_CAD_DEFINE_INTERFACE(cadDialogCallbackC, kDialogCallbackTable);
TVIA_CAD_DEFINE_INTERFACE(cadDialogManagerC, kDialogManagerTable);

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
