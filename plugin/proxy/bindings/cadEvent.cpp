// Events: identifier, descriptor, method table and the conversion of script objects.
#include "plugin/proxy/bindings/interface_definition.h"
#include "plugin/proxy/bindings/service_forwarding.h"
#include "plugin/proxy/bindings/thunks.h"

namespace TviaCadProxies {

namespace {

// No row for NotifySubscribers: only the forwarding layer has it.
} // namespace

#define TVIA_CAD_SELF cadEventC
#define TVIA_CAD_MEMBERS "plugin/proxy/bindings/members/cadEvent.inc"
#define TVIA_CAD_CONVERSION kindToProxy<cadEventC, cadEventVBST>
#include "plugin/proxy/bindings/member_table.inc"

} // namespace TviaCadProxies
