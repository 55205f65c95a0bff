// The event manager: identifier, descriptor, method table and the conversion of script objects.
#include "plugin/TviaCadXchg/bindings/interface_definition.h"
#include "plugin/TviaCadXchg/bindings/service_forwarding.h"
#include "plugin/TviaCadXchg/bindings/thunks.h"

namespace TviaCadProxies {

namespace {

using M = cadEventManagerC;

// The event's script object, or its native event itself.
int32_t RegisterRow(M& manager, const mzComStringC& name, const mzIDispatchC& event) {
    return manager.RegisterEvent(name, dispatchToProxy<cadEventC>(event));
}
int32_t RegisterOptionsRow(M& manager, const mzComVariantC& options) {
    return manager.RegisterCadOptions(variantToProxy<cadOptionManagerC>(options));
}

// No row for GetEventNames.
} // namespace

#define TVIA_CAD_SELF cadEventManagerC
#define TVIA_CAD_MEMBERS "plugin/TviaCadXchg/bindings/members/cadEventManager.inc"
#define TVIA_CAD_CONVERSION kindToProxy<cadEventManagerC, cadEventManagerVBST>
#include "plugin/TviaCadXchg/bindings/member_table.inc"

} // namespace TviaCadProxies
