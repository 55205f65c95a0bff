// The model representation: names, groups, exports, features, components and the creation of
// coordinate-system, plane and axis features. Several rows fetch their arguments in another order
// than first to last (modelRepresentationFetch).
#include "plugin/TviaCadXchg/bindings/interface_definition.h"
#include "plugin/TviaCadXchg/bindings/model_forwarding.h"
#include "plugin/TviaCadXchg/bindings/thunks.h"

namespace TviaCadProxies {

namespace {

using R = cadModelRepresentationC;
using Fetch = modelRepresentationFetch;

// The axis number comes as a double and is truncated toward zero; one that no int can hold is a
// type mismatch rather than an undefined conversion.
ProxyPtrT<cadPlaneFeatureDefinitionC> CreateCsysOffsetPlane(R& self, const mzComStringC& name,
                                                            const ProxyPtrT<cadCsysFeatureDefinitionC>& csys,
                                                            double axis, double offset) {
    if (!(axis > -2147483649.0 && axis < 2147483648.0)) raiseTypeCastError();
    return self.CreateCsysOffsetPlane(name, csys, static_cast<int32_t>(axis), offset);
}

mzComVariantArrayC SearchComponents(R& self, const mzComVariantC& selection,
                                    const mzComVariantC& representation, int32_t value,
                                    const mzComVariantC& object) {
    const mzIDispatchC script = dispatchPtrFromVariant(object);
    const ProxyPtrT<cadModelRepresentationC> other = variantToProxy<cadModelRepresentationC>(representation);
    return self.SearchComponents(variantToProxy<cadSelectionC>(selection), other, value, script);
}

} // namespace

#define TVIA_CAD_SELF cadModelRepresentationC
#define TVIA_CAD_MEMBERS "plugin/TviaCadXchg/bindings/members/cadModelRepresentation.inc"
#define TVIA_CAD_CONVERSION typedToProxy<cadModelRepresentationC, cadModelRepresentationVBST>
#include "plugin/TviaCadXchg/bindings/member_table.inc"

} // namespace TviaCadProxies
