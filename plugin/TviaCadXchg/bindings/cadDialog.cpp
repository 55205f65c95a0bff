// Dialogs, dialog callbacks and the dialog manager: identifiers, descriptors, method tables and
// conversions. Dialogs and managers are always wrapped, even over a native proxy's dispatch; a
// native callback is used itself.
#include "plugin/TviaCadXchg/bindings/dialog_forwarding.h"
#include "plugin/TviaCadXchg/bindings/interface_definition.h"
#include "plugin/TviaCadXchg/bindings/thunks.h"

namespace TviaCadProxies {

namespace {

using M = cadDialogManagerC;

} // namespace

#define TVIA_CAD_SELF cadDialogC
#define TVIA_CAD_MEMBERS "plugin/TviaCadXchg/bindings/members/cadDialog.inc"
#define TVIA_CAD_CONVERSION wrappedToProxy<cadDialogC, cadDialogVBST>
#include "plugin/TviaCadXchg/bindings/member_table.inc"

#define TVIA_CAD_SELF cadDialogCallbackC
#define TVIA_CAD_MEMBERS "plugin/TviaCadXchg/bindings/members/cadDialogCallback.inc"
#define TVIA_CAD_CONVERSION kindToProxy<cadDialogCallbackC, cadDialogCallbackVBST>
#include "plugin/TviaCadXchg/bindings/member_table.inc"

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
#define TVIA_CAD_MEMBERS "plugin/TviaCadXchg/bindings/members/cadDialogManager.inc"
#define TVIA_CAD_CONVERSION wrappedToProxy<cadDialogManagerC, cadDialogManagerVBST>
#include "plugin/TviaCadXchg/bindings/member_table.inc"

} // namespace TviaCadProxies
