// The attribute interface: identifier, descriptor, method table and the conversion of script
// objects that answer "cadAttributeC".
#include "libs/proxy/bindings/forwarding.h"
#include "libs/proxy/bindings/interface_definition.h"
#include "libs/proxy/bindings/thunks.h"

namespace TviaCadProxies {

namespace {

const proxyMethodEntryS kAttributeTable[] = {
    methodRow<thunkT<&cadAttributeC::GetAttributeClass>>("GetAttributeClass"),
    methodRow<thunkT<&cadAttributeC::GetAttributeType>>("GetAttributeType"),
    methodRow<thunkT<&cadAttributeC::IsReadOnly>>("IsReadOnly"),
    methodRow<thunkT<&cadAttributeC::GetValue>>("GetValue"),
    methodRow<thunkT<&cadAttributeC::SetValue, argVariant>>("SetValue"),
    proxyMethodEntryS{nullptr, 0, 0, nullptr},
};

} // namespace

TVIA_CAD_DEFINE_INTERFACE(cadAttributeC, kAttributeTable);

template <> ProxyPtrT<cadAttributeC> dispatchToProxy<cadAttributeC>(const mzIDispatchC& object) {
    if (!object) return ProxyPtrT<cadAttributeC>();
    if (cadAttributeC* native = nativeProxy<cadAttributeC>(object.get()))
        return ProxyPtrT<cadAttributeC>(native);
    mzComStringC type;
    if (TviaCadXchg::invokeDispatchMethod0String(object, mzComStringC("GetObjectType"), kInvokeMethod,
                                                 type) != 0)
        type = mzComStringC();
    if (type == cadAttributeC::className())
        return ProxyPtrT<cadAttributeC>(new cadAttributeVBST<cadAttributeC>(object));
    throw cadExceptionC(mzComStringC(kUnknownDispatchType));
}

} // namespace TviaCadProxies
