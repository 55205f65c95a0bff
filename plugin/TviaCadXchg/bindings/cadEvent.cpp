// Events: identifier, descriptor, method table and the conversion of script objects.
#include "plugin/TviaCadXchg/bindings/interface_definition.h"
#include "plugin/TviaCadXchg/bindings/service_forwarding.h"
#include "plugin/TviaCadXchg/bindings/thunks.h"

namespace TviaCadProxies {

namespace {

// No row for NotifySubscribers: only the forwarding layer has it.
} // namespace

#define TVIA_CAD_SELF cadEventC
#define TVIA_CAD_MEMBERS "plugin/TviaCadXchg/bindings/members/cadEvent.inc"
#define TVIA_CAD_CONVERSION kindToProxy<cadEventC, cadEventVBST>
#include "plugin/TviaCadXchg/bindings/member_table.inc"

} // namespace TviaCadProxies
