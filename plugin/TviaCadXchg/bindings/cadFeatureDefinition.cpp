// The feature definition: type, status, owner, groups, patterns and geometry, and the conversion
// that chooses the kind by the script's feature type answer.
#include "plugin/TviaCadXchg/bindings/interface_definition.h"
#include "plugin/TviaCadXchg/bindings/model_forwarding.h"
#include "plugin/TviaCadXchg/bindings/thunks.h"

namespace TviaCadProxies {

namespace {

template <class T> ProxyPtrT<cadFeatureDefinitionC> AsFeature(const mzIDispatchC& object) {
    return ProxyPtrT<cadFeatureDefinitionC>(dispatchToProxy<T>(object).get());
}

} // namespace

#define TVIA_CAD_SELF cadFeatureDefinitionC
#define TVIA_CAD_MEMBERS "plugin/TviaCadXchg/bindings/members/cadFeatureDefinition.inc"
#include "plugin/TviaCadXchg/bindings/member_table.inc"

void requireFeatureObject(const mzIDispatchC& object) {
    if (queryTypeAnswer(object, "GetObjectType") != cadFeatureDefinitionC::className())
        throw cadExceptionC(mzComStringC(kUnknownDispatchType));
}

// A feature of a kind is handed to that kind's conversion, which asks both questions again.
template <>
ProxyPtrT<cadFeatureDefinitionC> dispatchToProxy<cadFeatureDefinitionC>(const mzIDispatchC& object) {
    if (!object) return ProxyPtrT<cadFeatureDefinitionC>();
    if (cadFeatureDefinitionC* native = nativeProxy<cadFeatureDefinitionC>(object.get()))
        return ProxyPtrT<cadFeatureDefinitionC>(native);
    requireFeatureObject(object);
    const mzComStringC type = queryTypeAnswer(object, "GetFeatureType");
    if (type == mzComStringC("cadUnknownFeatureDefinitionC"))
        return ProxyPtrT<cadFeatureDefinitionC>(new cadFeatureDefinitionVBST<cadFeatureDefinitionC>(object));
    if (type == cadComponentFeatureDefinitionC::className())
        return AsFeature<cadComponentFeatureDefinitionC>(object);
    if (type == cadCsysFeatureDefinitionC::className()) return AsFeature<cadCsysFeatureDefinitionC>(object);
    if (type == cadPlaneFeatureDefinitionC::className()) return AsFeature<cadPlaneFeatureDefinitionC>(object);
    if (type == cadAxisFeatureDefinitionC::className()) return AsFeature<cadAxisFeatureDefinitionC>(object);
    throw cadExceptionC(mzComStringC(kUnknownFeatureType));
}

} // namespace TviaCadProxies
