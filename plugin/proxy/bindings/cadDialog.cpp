// Dialogs, dialog callbacks and the dialog manager: identifiers, descriptors, method tables and
// conversions. Dialogs and managers are always wrapped, even over a native proxy's dispatch; a
// native callback is used itself.
#include "plugin/proxy/bindings/dialog_forwarding.h"
#include "plugin/proxy/bindings/interface_definition.h"
#include "plugin/proxy/bindings/thunks.h"

namespace TviaCadProxies {

namespace {

using M = cadDialogManagerC;

} // namespace

#define TVIA_CAD_SELF cadDialogC
#define TVIA_CAD_MEMBERS "plugin/proxy/bindings/members/cadDialog.inc"
#include "plugin/proxy/bindings/member_table.inc"

#define TVIA_CAD_SELF cadDialogCallbackC
#define TVIA_CAD_MEMBERS "plugin/proxy/bindings/members/cadDialogCallback.inc"
#include "plugin/proxy/bindings/member_table.inc"

namespace {

// The new dialog's script object; empty when there is none.
template <ProxyPtrT<cadDialogC> (M::*Create)(mzComStringC)>
mzComVariantC CreateRow(M& manager, const mzComStringC& name) {
    return proxyToVariant((manager.*Create)(name));
}
mzComVariantArrayC NamesRow(M& manager) {
    return textArray(manager.GetDialogNames());
}

} // namespace

#define TVIA_CAD_SELF cadDialogManagerC
#define TVIA_CAD_MEMBERS "plugin/proxy/bindings/members/cadDialogManager.inc"
#include "plugin/proxy/bindings/member_table.inc"

template <> ProxyPtrT<cadDialogC> dispatchToProxy<cadDialogC>(const mzIDispatchC& object) {
    return wrappedToProxy<cadDialogC, cadDialogVBST>(object);
}

template <> ProxyPtrT<cadDialogManagerC> dispatchToProxy<cadDialogManagerC>(const mzIDispatchC& object) {
    return wrappedToProxy<cadDialogManagerC, cadDialogManagerVBST>(object);
}

template <> ProxyPtrT<cadDialogCallbackC> dispatchToProxy<cadDialogCallbackC>(const mzIDispatchC& object) {
    return kindToProxy<cadDialogCallbackC, cadDialogCallbackVBST>(object);
}

} // namespace TviaCadProxies
