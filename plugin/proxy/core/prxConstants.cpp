/*
 * Keeps one process-wide table of the catalog's constant codes and fills it by walking a static
 * list that pairs a factory getter and a name with the table member that receives the code. The
 * fill writes through the same reference that readers get, so a reader sees zeros until the fill
 * has run. Apart from that, the scripting root is looked up by name among the engine's running
 * objects and wrapped as a proxy on each call; it is not cached here.
 */
#include "plugin/proxy/core/prxConstants.h"

#include "plugin/TviaCore/mzcomengine.h"

namespace TviaCadProxies {

cachedProxyConstantsS& cachedProxyConstants() {
    // A function-local static is built on first use, so the table exists no matter which caller
    // comes first.
    static cachedProxyConstantsS table;
    return table;
}

void fillCachedProxyConstants(cadConstantFactoryC& f) {
    using Getter = int32_t (cadConstantFactoryC::*)(const mzComStringC&);
    // One row is one factory call and one store: the getter picks the kind, the name is its
    // argument and the data-member pointer picks the field. A new constant needs a field in the
    // struct, a row here and a new count in the assertion.
    struct Entry {
        Getter getter;
        const char* name;
        int32_t cachedProxyConstantsS::*slot;
    };
    using C = cachedProxyConstantsS;
    constexpr Getter kClass = &cadConstantFactoryC::GetAttributeClassConstant;
    constexpr Getter kType = &cadConstantFactoryC::GetAttributeTypeConstant;
    constexpr Getter kModel = &cadConstantFactoryC::GetModelTypeConstant;
    constexpr Getter kRep = &cadConstantFactoryC::GetRepresentationTypeConstant;
    constexpr Getter kState = &cadConstantFactoryC::GetFeatureStatusConstant;
    static const Entry kEntries[] = {
        {kClass, "CAD", &C::attributeClass_CAD},
        {kClass, "PLM", &C::attributeClass_PLM},
        {kClass, "TVIA", &C::attributeClass_TVIA},
        {kClass, "CUSTOM", &C::attributeClass_CUSTOM},
        {kClass, "PARAMETER", &C::attributeClass_PARAMETER},
        {kClass, "DIMENSION", &C::attributeClass_DIMENSION},
        {kClass, "PROPERTY", &C::attributeClass_PROPERTY},
        {kClass, "CONTAINER", &C::attributeClass_CONTAINER},
        {kClass, "SPECIAL", &C::attributeClass_SPECIAL},
        {kClass, "FILEINFO", &C::attributeClass_FILEINFO},
        {kClass, "PHYSICAL", &C::attributeClass_PHYSICAL},
        {kClass, "FAMILY", &C::attributeClass_FAMILY},
        {kType, "INVALID", &C::attributeType_INVALID},
        {kType, "UNKNOWN", &C::attributeType_UNKNOWN},
        {kType, "BOOL", &C::attributeType_BOOL},
        {kType, "SINT", &C::attributeType_SINT},
        {kType, "UINT", &C::attributeType_UINT},
        {kType, "DOUBLE", &C::attributeType_DOUBLE},
        {kType, "STRING", &C::attributeType_STRING},
        {kType, "REFERENCE", &C::attributeType_REFERENCE},
        {kType, "CONTAINER", &C::attributeType_CONTAINER},
        {kType, "DISPATCH", &C::attributeType_DISPATCH},
        {kType, "VECTOR2D", &C::attributeType_VECTOR2D},
        {kType, "VECTOR3D", &C::attributeType_VECTOR3D},
        {kModel, "INVALID", &C::modelType_INVALID},
        {kModel, "UNKNOWN", &C::modelType_UNKNOWN},
        {kModel, "PART", &C::modelType_PART},
        {kModel, "ASSEMBLY", &C::modelType_ASSEMBLY},
        {kModel, "DRAWING", &C::modelType_DRAWING},
        {kRep, "INVALID", &C::representationType_INVALID},
        {kRep, "UNKNOWN", &C::representationType_UNKNOWN},
        {kRep, "GENERIC", &C::representationType_GENERIC},
        {kRep, "FAMILYINSTANCE", &C::representationType_FAMILYINSTANCE},
        {kRep, "SOLID", &C::representationType_SOLID},
        {kRep, "SECTION", &C::representationType_SECTION},
        {kRep, "LEVELOFDETAIL", &C::representationType_LEVELOFDETAIL},
        {kRep, "STATIC", &C::representationType_STATIC},
        {kRep, "DYNAMIC", &C::representationType_DYNAMIC},
        {kRep, "EXPLOSION", &C::representationType_EXPLOSION},
        {kState, "INVALID", &C::featureStatus_INVALID},
        {kState, "UNKNOWN", &C::featureStatus_UNKNOWN},
        {kState, "REGENERATED", &C::featureStatus_REGENERATED},
        {kState, "UNREGENERATED", &C::featureStatus_UNREGENERATED},
        {kState, "FAILED", &C::featureStatus_FAILED},
        {kState, "INCOMPLETE", &C::featureStatus_INCOMPLETE},
        {kState, "SUPPRESSED", &C::featureStatus_SUPPRESSED},
        {kState, "HIDDEN", &C::featureStatus_HIDDEN},
    };
    // Stops the build when a row is added or dropped without thought: 12 classes, 12 types, 5
    // models, 10 representations and 8 states make 47.
    static_assert(sizeof kEntries / sizeof kEntries[0] == 47);
    cachedProxyConstantsS& table = cachedProxyConstants();
    // If a getter throws, the rows before it hold their new codes and the rest keep what they had.
    for (const Entry& e : kEntries)
        table.*e.slot = (f.*e.getter)(mzComStringC(e.name));
}

ProxyPtrT<cadScriptingRootC> getNXScriptingRoot() {
    mzComPtrT<mzIUnknown> found;
    // A failed lookup and a lookup without an object both end as the empty proxy.
    if (getRunningObjectByName("iface.rivu", mzIDispatch::iid(), 0, found, 0) != mzStatusOk || !found)
        return {};
    // The lookup hands back a plain mzIUnknown, while the proxy is built on the dispatch
    // interface; an object that lacks it gives the empty proxy too.
    const mzIDispatchC dispatch(mzComPtrT<mzIDispatch>::queryFrom(found.get()));
    if (!dispatch) return {};
    return dispatchToProxy<cadScriptingRootC>(dispatch);
}

} // namespace TviaCadProxies
