// Commands: identifier, descriptor, method table and the conversion of script objects.
#include "plugin/proxy/bindings/command_forwarding.h"
#include "plugin/proxy/bindings/interface_definition.h"
#include "plugin/proxy/bindings/thunks.h"

namespace TviaCadProxies {

namespace {

using C = cadCommandC;

// The clone as its script object; empty for no clone.
mzComVariantC CloneRow(C& command) {
    return proxyToVariant(command.Clone());
}

// The options are the argument's own value: anything but an object is a null handle.
int32_t MergeOptionsRow(C& command, const mzComVariantC& options) {
    return command.MergeOptions(dispatchPtrFromVariant(options));
}

#define TVIA_CAD_SELF cadCommandC
#define CAD_MEMBER TVIA_CAD_ROW
constexpr numberedRowS kCommandRows[] = {
#include "plugin/proxy/bindings/members/cadCommand.inc"
};
#undef CAD_MEMBER
#undef TVIA_CAD_SELF
TVIA_CAD_TABLE(kCommandTable, kCommandRows);

} // namespace

TVIA_CAD_DEFINE_INTERFACE(cadCommandC, kCommandTable.data());

// A native command is used itself; anything else, a native proxy of another interface too, is
// wrapped without asking the script for a type.
template <> ProxyPtrT<cadCommandC> dispatchToProxy<cadCommandC>(const mzIDispatchC& object) {
    if (!object) return ProxyPtrT<cadCommandC>();
    if (cadCommandC* native = nativeProxy<cadCommandC>(object.get())) return ProxyPtrT<cadCommandC>(native);
    return ProxyPtrT<cadCommandC>(new cadCommandVBST<cadCommandC>(object));
}

} // namespace TviaCadProxies
