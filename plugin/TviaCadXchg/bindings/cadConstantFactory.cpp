// The constant factory: identifier, descriptor, method table and the forwarding class over the
// framework object. No native class implements the interface, so there is no conversion.
#include "plugin/TviaCadXchg/bindings/constant_factory.h"
#include "plugin/TviaCadXchg/bindings/forwarding.h"
#include "plugin/TviaCadXchg/bindings/interface_definition.h"
#include "plugin/TviaCadXchg/bindings/thunks.h"

namespace TviaCadProxies {

namespace {

using F = cadConstantFactoryC;

// Taking the member pointer as a template argument gives each list method its own plain function
// with one shared body; textArray then turns the native list into the array a script receives.
template <pageMemC<mzComStringC> (F::*List)()> mzComVariantArrayC ListRow(F& factory) {
    return textArray((factory.*List)());
}

// Lists first, then the constants: the order in which scripts find the rows.
} // namespace

#define TVIA_CAD_SELF cadConstantFactoryC
#define TVIA_CAD_MEMBERS "plugin/TviaCadXchg/bindings/members/cadConstantFactory.inc"
#include "plugin/TviaCadXchg/bindings/member_table.inc"

namespace {

// The method is looked up on the factory object by its text name, and the variant it answers is
// read as an integer.
int32_t Constant(const mzIDispatchC& factory, const char* method, const mzComStringC& name) {
    // Starting from zero gives a defined result even when toInt leaves code untouched, since its
    // return value is discarded.
    int32_t code = 0;
    (void)forwardRaw(factory, method, name).toInt(code);
    return code;
}

// Goes the opposite way to ListRow: the framework's variant array becomes a native list of strings
// here, and ListRow builds an array from such a list again.
pageMemC<mzComStringC> Names(const mzIDispatchC& factory, const char* method) {
    return textList(forwardTyped<mzComVariantArrayC>(factory, method));
}

} // namespace

// The framework object is created by name once, here, and every method below forwards to it
// through m_dispatch.
cadConstantFactoryVBSC::cadConstantFactoryVBSC()
    : m_dispatch(createDispatchByName(mzComStringC("iface.cadconstantfactory"))) {}

// The quoted name selects the method at run time, so the compiler cannot notice a mismatch:
// renaming the C++ method must leave the text as it is, here and in the forwards below.
int32_t cadConstantFactoryVBSC::GetAttributeClassConstant(const mzComStringC& name) {
    return Constant(m_dispatch, "GetAttributeClassConstant", name);
}
int32_t cadConstantFactoryVBSC::GetAttributeTypeConstant(const mzComStringC& name) {
    return Constant(m_dispatch, "GetAttributeTypeConstant", name);
}
int32_t cadConstantFactoryVBSC::GetFeatureStatusConstant(const mzComStringC& name) {
    return Constant(m_dispatch, "GetFeatureStatusConstant", name);
}
int32_t cadConstantFactoryVBSC::GetModelTypeConstant(const mzComStringC& name) {
    return Constant(m_dispatch, "GetModelTypeConstant", name);
}
int32_t cadConstantFactoryVBSC::GetRepresentationTypeConstant(const mzComStringC& name) {
    return Constant(m_dispatch, "GetRepresentationTypeConstant", name);
}
pageMemC<mzComStringC> cadConstantFactoryVBSC::GetAttributeClasses() {
    return Names(m_dispatch, "GetAttributeClasses");
}
pageMemC<mzComStringC> cadConstantFactoryVBSC::GetAttributeTypes() {
    return Names(m_dispatch, "GetAttributeTypes");
}
pageMemC<mzComStringC> cadConstantFactoryVBSC::GetFeatureStates() {
    return Names(m_dispatch, "GetFeatureStates");
}
pageMemC<mzComStringC> cadConstantFactoryVBSC::GetModelTypes() {
    return Names(m_dispatch, "GetModelTypes");
}
pageMemC<mzComStringC> cadConstantFactoryVBSC::GetRepresentationTypes() {
    return Names(m_dispatch, "GetRepresentationTypes");
}

} // namespace TviaCadProxies
