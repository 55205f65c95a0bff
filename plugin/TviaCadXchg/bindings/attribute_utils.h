// The framework's attribute service as a proxy: every operation calls the service object
// "iface.cadattributeutils" by the operation's name. The scripting root makes one per request.
#pragma once

#include "plugin/TviaCadXchg/bindings/TviaCadProxiesCPP.h"

namespace TviaCadProxies {

// Turns typed attribute queries into late-bound calls on the one dispatch object held in
// m_dispatch. The constructors only settle which object that is and do not test it for null, so a
// missing service shows at the first query and not at construction. A query sends its arguments in
// their declared order and returns the answer as a variant array. The class keeps no other state,
// so queries do not depend on each other's order.
class cadAttributeUtilsVBSC : public cadAttributeUtilsC {
public:
    // Asks the engine for the service; without one every call fails with "Call on NULL object".
    cadAttributeUtilsVBSC();
    // Over a given service object (a null one behaves as a missing service).
    explicit cadAttributeUtilsVBSC(const mzIDispatchC& service) : m_dispatch(service) {}
    ~cadAttributeUtilsVBSC() override = default;

    // Hands out the same object the queries use, without a test; the result is null when no
    // service was found, so the caller has to check it.
    mzIDispatchC getDispatch() override { return m_dispatch; }
    // An empty array can mean two things, here as in the other queries: the service found nothing,
    // or its answer was no array.
    mzComVariantArrayC GetAttributes(const ProxyPtrT<cadObjectC>& object) override;
    mzComVariantArrayC GetAttributesRecursive(const ProxyPtrT<cadObjectC>& object) override;
    // Both flag parameters are plain int32_t, so swapping required and excluded compiles silently
    // and changes the query.
    mzComVariantArrayC GetAttributesFiltered(const ProxyPtrT<cadObjectC>& object, int32_t requiredFlags,
                                             int32_t excludedFlags) override;
    mzComVariantArrayC GetAttributesFilteredRecursive(const ProxyPtrT<cadObjectC>& object,
                                                      int32_t requiredFlags, int32_t excludedFlags) override;
    // Has no default for atLeastOneFlags; with one, a call with three arguments would be ambiguous
    // against the overload above.
    mzComVariantArrayC GetAttributesFiltered(const ProxyPtrT<cadObjectC>& object, int32_t requiredFlags,
                                             int32_t excludedFlags, int32_t atLeastOneFlags) override;
    mzComVariantArrayC GetAttributesFilteredRecursive(const ProxyPtrT<cadObjectC>& object,
                                                      int32_t requiredFlags, int32_t excludedFlags,
                                                      int32_t atLeastOneFlags) override;
    mzComVariantArrayC GetAttributesByName(const ProxyPtrT<cadObjectC>& object,
                                           const mzComStringC& name) override;
    mzComVariantArrayC GetAttributesByNameRecursive(const ProxyPtrT<cadObjectC>& object,
                                                    const mzComStringC& name) override;
    // The name stands between the object and the flags, and the call to the service keeps that
    // order.
    mzComVariantArrayC GetAttributesByNameFiltered(const ProxyPtrT<cadObjectC>& object,
                                                   const mzComStringC& name, int32_t requiredFlags,
                                                   int32_t excludedFlags) override;
    mzComVariantArrayC GetAttributesByNameFilteredRecursive(const ProxyPtrT<cadObjectC>& object,
                                                            const mzComStringC& name, int32_t requiredFlags,
                                                            int32_t excludedFlags) override;
    mzComVariantArrayC GetAttributesByNameFiltered(const ProxyPtrT<cadObjectC>& object,
                                                   const mzComStringC& name, int32_t requiredFlags,
                                                   int32_t excludedFlags, int32_t atLeastOneFlags) override;
    mzComVariantArrayC GetAttributesByNameFilteredRecursive(const ProxyPtrT<cadObjectC>& object,
                                                            const mzComStringC& name, int32_t requiredFlags,
                                                            int32_t excludedFlags,
                                                            int32_t atLeastOneFlags) override;
    // Takes a representation in place of a general object and has no form with atLeastOneFlags.
    mzComVariantArrayC
    GetModelRepresentationAttributesCombined(const ProxyPtrT<cadModelRepresentationC>& representation,
                                             int32_t requiredFlags, int32_t excludedFlags) override;

private:
    // Set in the constructor's initialiser and not reassigned by the methods of this class; may be
    // null.
    mzIDispatchC m_dispatch;
};

} // namespace TviaCadProxies
