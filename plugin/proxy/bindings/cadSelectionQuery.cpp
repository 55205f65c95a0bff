// Selection queries with their query and finished callbacks: identifiers, descriptors, method
// tables and the conversions of script objects. The query callback's one row takes exactly two
// arguments.
#include "plugin/proxy/bindings/interface_definition.h"
#include "plugin/proxy/bindings/selection_forwarding.h"
#include "plugin/proxy/bindings/thunks.h"

namespace TviaCadProxies {

namespace {

// The row macro turns the included member list into this array, and TVIA_CAD_SELF names the class
// the rows are for. Both macros are undefined after the list, so that the next class can define
// them anew.
#define TVIA_CAD_SELF cadSelectionQueryC
#define CAD_MEMBER TVIA_CAD_ROW
constexpr numberedRowS kSelectionQueryRows[] = {
#include "plugin/proxy/bindings/members/cadSelectionQuery.inc"
};
#undef CAD_MEMBER
#undef TVIA_CAD_SELF
TVIA_CAD_TABLE(kSelectionQueryTable, kSelectionQueryRows);

#define TVIA_CAD_SELF cadSelectionQueryCallbackC
#define CAD_MEMBER TVIA_CAD_ROW
constexpr numberedRowS kSelectionQueryCallbackRows[] = {
#include "plugin/proxy/bindings/members/cadSelectionQueryCallback.inc"
};
#undef CAD_MEMBER
#undef TVIA_CAD_SELF
TVIA_CAD_TABLE(kSelectionQueryCallbackTable, kSelectionQueryCallbackRows);

#define TVIA_CAD_SELF cadSelectionQueryFinishedC
#define CAD_MEMBER TVIA_CAD_ROW
constexpr numberedRowS kSelectionQueryFinishedRows[] = {
#include "plugin/proxy/bindings/members/cadSelectionQueryFinished.inc"
};
#undef CAD_MEMBER
#undef TVIA_CAD_SELF
TVIA_CAD_TABLE(kSelectionQueryFinishedTable, kSelectionQueryFinishedRows);

} // namespace

// Each descriptor takes the data() of a table above, so the tables have to come first. They stay
// in the unnamed namespace, while the interface definitions stand outside it.
TVIA_CAD_DEFINE_INTERFACE(cadSelectionQueryC, kSelectionQueryTable.data());
TVIA_CAD_DEFINE_INTERFACE(cadSelectionQueryCallbackC, kSelectionQueryCallbackTable.data());
TVIA_CAD_DEFINE_INTERFACE(cadSelectionQueryFinishedC, kSelectionQueryFinishedTable.data());

// The specialisations stand in TviaCadProxies itself, because a template of that namespace cannot
// be specialised from inside the unnamed one.
template <> ProxyPtrT<cadSelectionQueryC> dispatchToProxy<cadSelectionQueryC>(const mzIDispatchC& object) {
    // The interface and its forwarding class are passed as a pair; a mismatched pair would wrap a
    // script's query in another kind's forwarder.
    return nativeOrWrapped<cadSelectionQueryC, cadSelectionQueryVBST>(object);
}
template <>
ProxyPtrT<cadSelectionQueryCallbackC>
dispatchToProxy<cadSelectionQueryCallbackC>(const mzIDispatchC& object) {
    return nativeOrWrapped<cadSelectionQueryCallbackC, cadSelectionQueryCallbackVBST>(object);
}
template <>
ProxyPtrT<cadSelectionQueryFinishedC>
dispatchToProxy<cadSelectionQueryFinishedC>(const mzIDispatchC& object) {
    return nativeOrWrapped<cadSelectionQueryFinishedC, cadSelectionQueryFinishedVBST>(object);
}

} // namespace TviaCadProxies
