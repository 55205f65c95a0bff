// The constant factory: identifier, descriptor, method table and the forwarding class over the
// framework object. No native class implements the interface, so there is no conversion.
#include "plugin/proxy/bindings/constant_factory.h"
#include "plugin/proxy/bindings/forwarding.h"
#include "plugin/proxy/bindings/interface_definition.h"
#include "plugin/proxy/bindings/thunks.h"

namespace TviaCadProxies {

namespace {

using F = cadConstantFactoryC;

// The list method is a template argument, so one body gives each of the factory's list methods its
// own plain function, with the factory as first parameter and the text list returned as a variant
// array for scripts.
template <pageMemC<mzComStringC> (F::*List)()> mzComVariantArrayC ListRow(F& factory) {
    return textArray((factory.*List)());
}

// Lists first, then the constants: the order in which scripts find the rows.
#define TVIA_CAD_SELF cadConstantFactoryC
// The member list is written in terms of CAD_MEMBER, which here turns each entry into a table row.
// Both macros are undefined after the include so that neither reaches later code.
#define CAD_MEMBER TVIA_CAD_ROW
constexpr numberedRowS kConstantFactoryRows[] = {
#include "plugin/proxy/bindings/members/cadConstantFactory.inc"
};
#undef CAD_MEMBER
#undef TVIA_CAD_SELF
TVIA_CAD_TABLE(kConstantFactoryTable, kConstantFactoryRows);

// Shared body of the constant getters: the name goes to the framework object as the only argument
// and the raw result is read as an integer.
int32_t Constant(const mzIDispatchC& factory, const char* method, const mzComStringC& name) {
    // Starts at 0 so that the returned value is defined even if the conversion writes nothing. The
    // conversion's outcome is dropped, so the caller gets a number and no word of a failed lookup.
    int32_t code = 0;
    (void)forwardRaw(factory, method, name).toInt(code);
    return code;
}

// Shared body of the list getters, and the reverse of ListRow: the framework's variant array
// becomes a native text list.
pageMemC<mzComStringC> Names(const mzIDispatchC& factory, const char* method) {
    return textList(forwardTyped<mzComVariantArrayC>(factory, method));
}

} // namespace

TVIA_CAD_DEFINE_INTERFACE(cadConstantFactoryC, kConstantFactoryTable.data());

// The framework object is looked up by this name when the instance is constructed; the methods
// below all forward to the handle kept here.
cadConstantFactoryVBSC::cadConstantFactoryVBSC()
    : m_dispatch(createDispatchByName(mzComStringC("iface.cadconstantfactory"))) {}

// The method is found by its text at run time, so the string must stay equal to the framework's
// name; the compiler cannot notice a mismatch after a rename.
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
