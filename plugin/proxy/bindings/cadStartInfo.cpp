// Start information: identifier, descriptor, method table and the conversion of script objects.
#include "plugin/proxy/bindings/info_forwarding.h"
#include "plugin/proxy/bindings/interface_definition.h"
#include "plugin/proxy/bindings/thunks.h"

namespace TviaCadProxies {

namespace {

#define TVIA_CAD_SELF cadStartInfoC
#define CAD_MEMBER TVIA_CAD_ROW
constexpr numberedRowS kStartInfoRows[] = {
#include "plugin/proxy/bindings/members/cadStartInfo.inc"
};
#undef CAD_MEMBER
#undef TVIA_CAD_SELF
TVIA_CAD_TABLE(kStartInfoTable, kStartInfoRows);

} // namespace

TVIA_CAD_DEFINE_INTERFACE(cadStartInfoC, kStartInfoTable.data());

// A native start information is used itself; any other object is wrapped without a type query.
template <> ProxyPtrT<cadStartInfoC> dispatchToProxy<cadStartInfoC>(const mzIDispatchC& object) {
    if (!object) return ProxyPtrT<cadStartInfoC>();
    if (cadStartInfoC* native = nativeProxy<cadStartInfoC>(object.get()))
        return ProxyPtrT<cadStartInfoC>(native);
    return ProxyPtrT<cadStartInfoC>(new cadStartInfoVBSC(object));
}

} // namespace TviaCadProxies
