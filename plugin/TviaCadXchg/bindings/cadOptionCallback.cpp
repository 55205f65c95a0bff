// Option callbacks and options providers: identifiers, descriptors, method tables and the
// conversions of script objects.
#include "plugin/TviaCadXchg/bindings/interface_definition.h"
#include "plugin/TviaCadXchg/bindings/option_forwarding.h"
#include "plugin/TviaCadXchg/bindings/thunks.h"

namespace TviaCadProxies {

namespace {

using P = cadOptionsProviderC;

mzComVariantArrayC OptionNamesRow(P& provider) {
    return textArray(provider.GetOptionNames());
}

} // namespace

#define TVIA_CAD_SELF cadOptionCallbackC
#define TVIA_CAD_MEMBERS "plugin/TviaCadXchg/bindings/members/cadOptionCallback.inc"
#define TVIA_CAD_CONVERSION kindToProxy<cadOptionCallbackC, cadOptionCallbackVBST>
#include "plugin/TviaCadXchg/bindings/member_table.inc"

#define TVIA_CAD_SELF cadOptionsProviderC
#define TVIA_CAD_MEMBERS "plugin/TviaCadXchg/bindings/members/cadOptionsProvider.inc"
#define TVIA_CAD_CONVERSION kindToProxy<cadOptionsProviderC, cadOptionsProviderVBST>
#include "plugin/TviaCadXchg/bindings/member_table.inc"

} // namespace TviaCadProxies
