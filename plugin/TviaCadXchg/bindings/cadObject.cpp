// The object base: its identifier, descriptor and method table, its own ToString, and the
// conversion that chooses a script object's proxy by its type answer.
#include "plugin/TviaCadXchg/bindings/forwarding.h"
#include "plugin/TviaCadXchg/bindings/interface_definition.h"
#include "plugin/TviaCadXchg/bindings/thunks.h"

#include <cstring>

namespace TviaCadProxies {

#define TVIA_CAD_SELF cadObjectC
#define TVIA_CAD_MEMBERS "plugin/TviaCadXchg/bindings/members/cadObject.inc"
#include "plugin/TviaCadXchg/bindings/member_table.inc"

namespace {

ProxyPtrT<cadObjectC> NewObjectWrapper(const mzIDispatchC& object) {
    return ProxyPtrT<cadObjectC>(new cadObjectVBST<cadObjectC>(object));
}

template <class T> ProxyPtrT<cadObjectC> AsObject(const mzIDispatchC& object) {
    const ProxyPtrT<T> proxy = dispatchToProxy<T>(object);
    return ProxyPtrT<cadObjectC>(proxy.get());
}

// The type answers in the order of comparison.
objectConversionS g_conversions[kObjectConversionCount] = {
    {"cadObjectC", &NewObjectWrapper},
    {"cadAttributeC", &AsObject<cadAttributeC>},
    {"cadDocumentC", &AsObject<cadDocumentC>},
    {"cadModelDefinitionC", &AsObject<cadModelDefinitionC>},
    {"cadModelRepresentationC", &AsObject<cadModelRepresentationC>},
    {"cadFeatureDefinitionC", &AsObject<cadFeatureDefinitionC>},
    {"cadGeometryC", &AsObject<cadGeometryC>},
    {"cadGeometryItemC", &AsObject<cadGeometryItemC>},
};

} // namespace

mzComStringC cadObjectC::ToString() {
    const mzComStringC name = GetName();
    const bool valid = IsValid();
    mzComStringC text = GetObjectType();
    text += "{ Valid: ";
    text += valid ? "1" : "0";
    text += ", Name: ";
    text += name;
    text += " }";
    return text;
}

template <> ProxyPtrT<cadObjectC> dispatchToProxy<cadObjectC>(const mzIDispatchC& object) {
    if (!object) return ProxyPtrT<cadObjectC>();
    if (cadObjectC* native = nativeProxy<cadObjectC>(object.get())) return ProxyPtrT<cadObjectC>(native);
    mzComStringC type;
    // A failed query leaves the type empty (and its error in the thread's last-error cell).
    if (TviaCadXchg::invokeDispatchMethod0String(object, mzComStringC("GetObjectType"), kInvokeMethod,
                                                 type) != 0)
        type = mzComStringC();
    for (const objectConversionS& entry : g_conversions)
        if (type == mzComStringC(entry.typeName)) return entry.convert(object);
    throw cadExceptionC(mzComStringC(kUnknownDispatchType));
}

const objectConversionS* objectConversions() {
    return g_conversions;
}

objectConversionF setObjectConversion(const char* typeName, objectConversionF convert) {
    for (objectConversionS& entry : g_conversions) {
        if (std::strcmp(entry.typeName, typeName) == 0) {
            const objectConversionF previous = entry.convert;
            entry.convert = convert;
            return previous;
        }
    }
    return nullptr;
}

} // namespace TviaCadProxies
