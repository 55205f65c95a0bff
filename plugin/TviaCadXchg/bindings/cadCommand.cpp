// Commands: identifier, descriptor, method table and the conversion of script objects.
#include "plugin/TviaCadXchg/bindings/command_forwarding.h"
#include "plugin/TviaCadXchg/bindings/interface_definition.h"
#include "plugin/TviaCadXchg/bindings/thunks.h"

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

} // namespace

#define TVIA_CAD_SELF cadCommandC
#define TVIA_CAD_MEMBERS "plugin/TviaCadXchg/bindings/members/cadCommand.inc"
// A native command is used itself; anything else, a native proxy of another interface too, is
// wrapped without asking the script for a type.
#define TVIA_CAD_CONVERSION kindToProxy<cadCommandC, cadCommandVBST>
#include "plugin/TviaCadXchg/bindings/member_table.inc"

} // namespace TviaCadProxies
