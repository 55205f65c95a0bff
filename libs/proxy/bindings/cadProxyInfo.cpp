// Proxy information: identifier, descriptor, method table and the conversion of script objects.
#include "libs/proxy/bindings/info_forwarding.h"
#include "libs/proxy/bindings/interface_definition.h"
#include "libs/proxy/bindings/thunks.h"

namespace TviaCadProxies {

namespace {

using P = cadProxyInfoC;

template <pageMemC<mzComStringC> (P::*List)()> mzComVariantArrayC ListRow(P& info) {
    return textArray((info.*List)());
}

const proxyMethodEntryS kProxyInfoTable[] = {
    methodRow<thunkT<&P::GetProxyName>>("GetProxyName"),
    methodRow<thunkT<&P::GetCountProxyPackages>>("GetCountProxyPackages"),
    methodRow<thunkT<&ListRow<&P::GetProxyPackages>>>("GetProxyPackages"),
    methodRow<thunkT<&P::GetProxyPackage, argInt>>("GetProxyPackage"),
    methodRow<thunkT<&P::LoadProxyPackages>>("LoadProxyPackages"),
    methodRow<thunkT<&P::GetCadName>>("GetCadName"),
    methodRow<thunkT<&P::GetCountExtensions>>("GetCountExtensions"),
    methodRow<thunkT<&ListRow<&P::GetExtensions>>>("GetExtensions"),
    methodRow<thunkT<&P::GetExtension, argInt>>("GetExtension"),
    methodRow<thunkT<&P::GetCountExportFormats>>("GetCountExportFormats"),
    methodRow<thunkT<&ListRow<&P::GetExportFormats>>>("GetExportFormats"),
    methodRow<thunkT<&P::GetExportFormat, argInt>>("GetExportFormat"),
    methodRow<thunkT<&P::GetExportOptions, argString>>("GetExportOptions"),
    methodRow<thunkT<&P::GetCountImportFormats>>("GetCountImportFormats"),
    methodRow<thunkT<&ListRow<&P::GetImportFormats>>>("GetImportFormats"),
    methodRow<thunkT<&P::GetImportFormat, argInt>>("GetImportFormat"),
    methodRow<thunkT<&P::GetImportOptions, argString>>("GetImportOptions"),
    methodRow<thunkT<&P::GetImportVisible, argString>>("GetImportVisible"),
    methodRow<thunkT<&P::GetCountStartConfigurations>>("GetCountStartConfigurations"),
    methodRow<thunkT<&P::GetStartConfigurations>>("GetStartConfigurations"),
    methodRow<thunkT<&P::GetStartConfiguration, argString>>("GetStartConfiguration"),
    methodRow<thunkT<&P::GetDefaultStartConfiguration>>("GetDefaultStartConfiguration"),
    methodRow<thunkT<&P::HasStartConfiguration, argString>>("HasStartConfiguration"),
    proxyMethodEntryS{nullptr, 0, 0, nullptr},
};

} // namespace

TVIA_CAD_DEFINE_INTERFACE(cadProxyInfoC, kProxyInfoTable);

// A native proxy information is used itself; any other object is wrapped without a type query.
template <> ProxyPtrT<cadProxyInfoC> dispatchToProxy<cadProxyInfoC>(const mzIDispatchC& object) {
    if (!object) return ProxyPtrT<cadProxyInfoC>();
    if (cadProxyInfoC* native = nativeProxy<cadProxyInfoC>(object.get()))
        return ProxyPtrT<cadProxyInfoC>(native);
    return ProxyPtrT<cadProxyInfoC>(new cadProxyInfoVBSC(object));
}

} // namespace TviaCadProxies
