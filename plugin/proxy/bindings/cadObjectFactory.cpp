// Object builders and the object factory: identifiers, descriptors, method tables and the
// builder's conversion. No native class implements the factory, so it has no conversion.
#include "plugin/proxy/bindings/factory_forwarding.h"
#include "plugin/proxy/bindings/interface_definition.h"
#include "plugin/proxy/bindings/thunks.h"

namespace TviaCadProxies {

namespace {

using F = cadObjectFactoryC;

// The two tables of this file are built one after the other with the same pair of macros, so each
// block must undefine both before the next can give them new values.
#define TVIA_CAD_SELF cadObjectBuilderC
#define CAD_MEMBER TVIA_CAD_ROW
constexpr numberedRowS kObjectBuilderRows[] = {
#include "plugin/proxy/bindings/members/cadObjectBuilder.inc"
};
#undef CAD_MEMBER
#undef TVIA_CAD_SELF
TVIA_CAD_TABLE(kObjectBuilderTable, kObjectBuilderRows);

// The factory overloads its register, unregister and list methods with and without a scripting
// root. A separately named function for each overload leaves no doubt which one is called, and
// turns the variant arguments into proxies first.
int32_t RegisterRow(F& f, const mzComStringC& name, const mzComVariantC& builder) {
    return f.RegisterBuilder(name, variantToProxy<cadObjectBuilderC>(builder));
}
int32_t UnregisterRow(F& f, const mzComStringC& name) {
    return f.UnregisterBuilder(name);
}
mzComVariantArrayC NamesRow(F& f) {
    return textArray(f.GetBuilderNames());
}
// The root is converted in the same way as the builder, and both conversions are done before the
// factory is called.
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

#define TVIA_CAD_SELF cadObjectFactoryC
#define CAD_MEMBER TVIA_CAD_ROW
// Expanded after the functions above, so that entries of the member list can name them.
constexpr numberedRowS kObjectFactoryRows[] = {
#include "plugin/proxy/bindings/members/cadObjectFactory.inc"
};
#undef CAD_MEMBER
#undef TVIA_CAD_SELF
TVIA_CAD_TABLE(kObjectFactoryTable, kObjectFactoryRows);

} // namespace

TVIA_CAD_DEFINE_INTERFACE(cadObjectBuilderC, kObjectBuilderTable.data());
TVIA_CAD_DEFINE_INTERFACE(cadObjectFactoryC, kObjectFactoryTable.data());

// Three outcomes: a null handle gives a null proxy, a native builder is used itself, and any other
// object gets a new forwarding wrapper. The null test comes first because the native lookup works
// on the raw pointer.
template <> ProxyPtrT<cadObjectBuilderC> dispatchToProxy<cadObjectBuilderC>(const mzIDispatchC& object) {
    if (!object) return ProxyPtrT<cadObjectBuilderC>();
    if (cadObjectBuilderC* native = nativeProxy<cadObjectBuilderC>(object.get()))
        return ProxyPtrT<cadObjectBuilderC>(native);
    // The script object is not asked for its type here, so an object that is no builder is wrapped
    // just the same.
    return ProxyPtrT<cadObjectBuilderC>(new cadObjectBuilderVBST<cadObjectBuilderC>(object));
}

} // namespace TviaCadProxies
