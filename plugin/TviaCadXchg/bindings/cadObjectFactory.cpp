// Object builders and the object factory: identifiers, descriptors, method tables and the
// builder's conversion. No native class implements the factory, so it has no conversion.
#include "plugin/TviaCadXchg/bindings/factory_forwarding.h"
#include "plugin/TviaCadXchg/bindings/interface_definition.h"
#include "plugin/TviaCadXchg/bindings/thunks.h"

namespace TviaCadProxies {

namespace {

using F = cadObjectFactoryC;

} // namespace

#define TVIA_CAD_SELF cadObjectBuilderC
#define TVIA_CAD_MEMBERS "plugin/TviaCadXchg/bindings/members/cadObjectBuilder.inc"
#define TVIA_CAD_CONVERSION kindToProxy<cadObjectBuilderC, cadObjectBuilderVBST>
#include "plugin/TviaCadXchg/bindings/member_table.inc"

namespace {

int32_t RegisterRow(F& f, const mzComStringC& name, const mzComVariantC& builder) {
    return f.RegisterBuilder(name, variantToProxy<cadObjectBuilderC>(builder));
}
int32_t UnregisterRow(F& f, const mzComStringC& name) {
    return f.UnregisterBuilder(name);
}
mzComVariantArrayC NamesRow(F& f) {
    return textArray(f.GetBuilderNames());
}
int32_t RegisterForRootRow(F& f, const mzComVariantC& root, const mzComStringC& name,
                           const mzComVariantC& builder) {
    return f.RegisterBuilder(variantToProxy<cadScriptingRootC>(root), name,
                             variantToProxy<cadObjectBuilderC>(builder));
}
int32_t UnregisterForRootRow(F& f, const mzComVariantC& root, const mzComStringC& name) {
    return f.UnregisterBuilder(variantToProxy<cadScriptingRootC>(root), name);
}
mzComVariantArrayC NamesForRootRow(F& f, const mzComVariantC& root) {
    return textArray(f.GetBuilderNames(variantToProxy<cadScriptingRootC>(root)));
}
// A null object is an empty value.
template <mzIDispatchC (F::*Op)(const mzComStringC&)>
mzComVariantC ObjectRow(F& f, const mzComStringC& name) {
    return variantFromDispatchPtr((f.*Op)(name));
}

} // namespace

#define TVIA_CAD_SELF cadObjectFactoryC
#define TVIA_CAD_MEMBERS "plugin/TviaCadXchg/bindings/members/cadObjectFactory.inc"
#include "plugin/TviaCadXchg/bindings/member_table.inc"

} // namespace TviaCadProxies
