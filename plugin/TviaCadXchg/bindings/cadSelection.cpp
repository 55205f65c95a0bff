// Selections, selection filters and filter callbacks: identifiers, descriptors, method tables and
// the conversions of script objects.
#include "plugin/TviaCadXchg/bindings/interface_definition.h"
#include "plugin/TviaCadXchg/bindings/selection_forwarding.h"
#include "plugin/TviaCadXchg/bindings/thunks.h"

namespace TviaCadProxies {

namespace {

using S = cadSelectionC;
using B = cadSelectionFilterCallbackC;

// The context and the object come through the conversions that ask for the script object's type.
int32_t SetContextRow(S& selection, const mzComVariantC& context) {
    return selection.SetContext(variantToProxy<cadModelRepresentationC>(context));
}
int32_t SetObjectRow(S& selection, const mzComVariantC& object) {
    return selection.SetObject(variantToProxy<cadObjectC>(object));
}

// The only row that guards its call: a native callback's cadExceptionC reaches the script as the
// execute error with its own code, category and text.
bool GuardedAcceptsRow(B& callback, const ProxyPtrT<cadSelectionC>& selection,
                       const ProxyPtrT<cadSelectionQueryC>& query, const mzComVariantC& value) {
    try {
        return callback.Accepts(selection, query, value);
    } catch (const cadExceptionC& e) {
        detail::raiseFromCadException(e);
    }
}

} // namespace

#define TVIA_CAD_SELF cadSelectionC
#define TVIA_CAD_MEMBERS "plugin/TviaCadXchg/bindings/members/cadSelection.inc"
#define TVIA_CAD_CONVERSION kindToProxy<cadSelectionC, cadSelectionVBST>
#include "plugin/TviaCadXchg/bindings/member_table.inc"

#define TVIA_CAD_SELF cadSelectionFilterC
#define TVIA_CAD_MEMBERS "plugin/TviaCadXchg/bindings/members/cadSelectionFilter.inc"
#define TVIA_CAD_CONVERSION kindToProxy<cadSelectionFilterC, cadSelectionFilterVBST>
#include "plugin/TviaCadXchg/bindings/member_table.inc"

#define TVIA_CAD_SELF cadSelectionFilterCallbackC
#define TVIA_CAD_MEMBERS "plugin/TviaCadXchg/bindings/members/cadSelectionFilterCallback.inc"
#define TVIA_CAD_CONVERSION kindToProxy<cadSelectionFilterCallbackC, cadSelectionFilterCallbackVBST>
#include "plugin/TviaCadXchg/bindings/member_table.inc"

} // namespace TviaCadProxies
