// The attribute utilities: the table through which scripts call a native utility object (object
// arguments must be native proxies of this module) and the forwarding object over the framework's
// service.
#include "plugin/TviaCadXchg/bindings/attribute_utils.h"
#include "plugin/TviaCadXchg/bindings/forwarding.h"
#include "plugin/TviaCadXchg/bindings/interface_definition.h"
#include "plugin/TviaCadXchg/bindings/thunks.h"

namespace TviaCadProxies {

namespace {

using ObjectArg = argNativeProxy<cadObjectC>;

// Rows 12 and 13 keep the double s of their script name: scripts reach the two operations only
// under it, while the service is called with the operation's own name.
} // namespace

// Serves calls in both directions: the member table lets scripts call a native utility object,
// while cadAttributeUtilsVBSC carries C++ calls to the dispatch service. In the second direction
// each query passes its operation name and arguments to Collect, which forwards them and reduces
// the answer to an array. The two macros have to be defined before the include that follows them.
#define TVIA_CAD_SELF cadAttributeUtilsC
#define TVIA_CAD_MEMBERS "plugin/TviaCadXchg/bindings/members/cadAttributeUtils.inc"
#include "plugin/TviaCadXchg/bindings/member_table.inc"

namespace {

// The service's answer as a list: anything but an array is an empty list, without an error.
template <class... A>
mzComVariantArrayC Collect(const mzIDispatchC& service, const char* method, const A&... args) {
    // The parameter pack is sent in the order given, from one argument for GetAttributes up to
    // five for the longest query by name. Errors of the call itself arise in here; the lines below
    // judge only the kind of answer.
    const mzComVariantC answer = forwardRaw(service, method, args...);
    mzComVariantArrayC list;
    // Returns a new array instead of list, so nothing a failed conversion may have left in list
    // reaches the caller.
    if (answer.getVariantArray(list) != mzStatusOk) return mzComVariantArrayC();
    return list;
}

} // namespace

// The lookup runs once, here, and a null result is stored as it is. An object built while the
// service is missing does not look again, so a new one is needed afterwards.
cadAttributeUtilsVBSC::cadAttributeUtilsVBSC()
    : m_dispatch(createDispatchByName(mzComStringC("iface.cadattributeutils"))) {}

// Sends the object alone, with no flag arguments; the service is not told of any filter.
mzComVariantArrayC cadAttributeUtilsVBSC::GetAttributes(const ProxyPtrT<cadObjectC>& object) {
    return Collect(m_dispatch, "GetAttributes", object);
}
// Differs from GetAttributes only in the operation name: no walk over child objects happens here,
// it is left to the service. The name is plain text, so a misspelling compiles and shows only when
// the call is made.
mzComVariantArrayC cadAttributeUtilsVBSC::GetAttributesRecursive(const ProxyPtrT<cadObjectC>& object) {
    return Collect(m_dispatch, "GetAttributesRecursive", object);
}
// With required 3 and excluded 4 the service receives (object, 3, 4). The flags are passed on
// unchanged, with no check for bits set in both.
mzComVariantArrayC cadAttributeUtilsVBSC::GetAttributesFiltered(const ProxyPtrT<cadObjectC>& object,
                                                                int32_t required, int32_t excluded) {
    return Collect(m_dispatch, "GetAttributesFiltered", object, required, excluded);
}
mzComVariantArrayC cadAttributeUtilsVBSC::GetAttributesFilteredRecursive(const ProxyPtrT<cadObjectC>& object,
                                                                         int32_t required, int32_t excluded) {
    return Collect(m_dispatch, "GetAttributesFilteredRecursive", object, required, excluded);
}
// Uses the same operation name as the shorter overload, so only the number of arguments differs:
// required 3, excluded 4 and atLeastOne 8 send (object, 3, 4, 8). A 0 for atLeastOne is still sent
// as a fourth argument.
mzComVariantArrayC cadAttributeUtilsVBSC::GetAttributesFiltered(const ProxyPtrT<cadObjectC>& object,
                                                                int32_t required, int32_t excluded,
                                                                int32_t atLeastOne) {
    return Collect(m_dispatch, "GetAttributesFiltered", object, required, excluded, atLeastOne);
}
// Here too the fourth argument is all that sets the call apart from the shorter recursive
// overload.
mzComVariantArrayC cadAttributeUtilsVBSC::GetAttributesFilteredRecursive(const ProxyPtrT<cadObjectC>& object,
                                                                         int32_t required, int32_t excluded,
                                                                         int32_t atLeastOne) {
    return Collect(m_dispatch, "GetAttributesFilteredRecursive", object, required, excluded, atLeastOne);
}
// The name goes second and is passed on as given; an empty one is not caught here.
mzComVariantArrayC cadAttributeUtilsVBSC::GetAttributesByName(const ProxyPtrT<cadObjectC>& object,
                                                              const mzComStringC& name) {
    return Collect(m_dispatch, "GetAttributesByName", object, name);
}
mzComVariantArrayC cadAttributeUtilsVBSC::GetAttributesByNameRecursive(const ProxyPtrT<cadObjectC>& object,
                                                                       const mzComStringC& name) {
    return Collect(m_dispatch, "GetAttributesByNameRecursive", object, name);
}
// The name moves the flags to third and fourth place, so the service receives (object, name,
// required, excluded).
mzComVariantArrayC cadAttributeUtilsVBSC::GetAttributesByNameFiltered(const ProxyPtrT<cadObjectC>& object,
                                                                      const mzComStringC& name,
                                                                      int32_t required, int32_t excluded) {
    return Collect(m_dispatch, "GetAttributesByNameFiltered", object, name, required, excluded);
}
mzComVariantArrayC cadAttributeUtilsVBSC::GetAttributesByNameFilteredRecursive(
    const ProxyPtrT<cadObjectC>& object, const mzComStringC& name, int32_t required, int32_t excluded) {
    return Collect(m_dispatch, "GetAttributesByNameFilteredRecursive", object, name, required, excluded);
}
// Five arguments go out under the name that the overload without atLeastOne uses with four;
// renaming the operation means changing both.
mzComVariantArrayC cadAttributeUtilsVBSC::GetAttributesByNameFiltered(const ProxyPtrT<cadObjectC>& object,
                                                                      const mzComStringC& name,
                                                                      int32_t required, int32_t excluded,
                                                                      int32_t atLeastOne) {
    return Collect(m_dispatch, "GetAttributesByNameFiltered", object, name, required, excluded, atLeastOne);
}
// The longest call of the set; its argument order has to stay in step with the other queries by
// name, as the service gets positions and no parameter names.
mzComVariantArrayC
cadAttributeUtilsVBSC::GetAttributesByNameFilteredRecursive(const ProxyPtrT<cadObjectC>& object,
                                                            const mzComStringC& name, int32_t required,
                                                            int32_t excluded, int32_t atLeastOne) {
    return Collect(m_dispatch, "GetAttributesByNameFilteredRecursive", object, name, required, excluded,
                   atLeastOne);
}
// The representation takes the place the object has in the other queries, followed by the two
// flags. Any combining is done by the service, and its array is returned as it comes.
mzComVariantArrayC cadAttributeUtilsVBSC::GetModelRepresentationAttributesCombined(
    const ProxyPtrT<cadModelRepresentationC>& representation, int32_t required, int32_t excluded) {
    return Collect(m_dispatch, "GetModelRepresentationAttributesCombined", representation, required,
                   excluded);
}

} // namespace TviaCadProxies
