// Proxy information: identifier, descriptor, method table and the conversion of script objects.
#include "plugin/TviaCadXchg/bindings/info_forwarding.h"
#include "plugin/TviaCadXchg/bindings/interface_definition.h"
#include "plugin/TviaCadXchg/bindings/thunks.h"

namespace TviaCadProxies {

namespace {

using P = cadProxyInfoC;

template <pageMemC<mzComStringC> (P::*List)()> mzComVariantArrayC ListRow(P& info) {
    return textArray((info.*List)());
}

} // namespace

#define TVIA_CAD_SELF cadProxyInfoC
#define TVIA_CAD_MEMBERS "plugin/TviaCadXchg/bindings/members/cadProxyInfo.inc"
#include "plugin/TviaCadXchg/bindings/member_table.inc"

// A native proxy information is used itself; any other object is wrapped without a type query.
template <> ProxyPtrT<cadProxyInfoC> dispatchToProxy<cadProxyInfoC>(const mzIDispatchC& object) {
    if (!object) return ProxyPtrT<cadProxyInfoC>();
    if (cadProxyInfoC* native = nativeProxy<cadProxyInfoC>(object.get()))
        return ProxyPtrT<cadProxyInfoC>(native);
    return ProxyPtrT<cadProxyInfoC>(new cadProxyInfoVBSC(object));
}

} // namespace TviaCadProxies
