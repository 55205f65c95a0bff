// The model representation: names, groups, exports, features, components and the creation of
// coordinate-system, plane and axis features. Several rows fetch their arguments in another order
// than first to last (modelRepresentationFetch).
#include "libs/proxy/bindings/interface_definition.h"
#include "libs/proxy/bindings/model_forwarding.h"
#include "libs/proxy/bindings/thunks.h"

namespace TviaCadProxies {

namespace {

using R = cadModelRepresentationC;
using Fetch = modelRepresentationFetch;

// The axis number comes as a double and is truncated toward zero; one that no int can hold is a
// type mismatch rather than an undefined conversion.
ProxyPtrT<cadPlaneFeatureDefinitionC> CreateCsysOffsetPlane(R& self, const mzComStringC& name,
                                                            const ProxyPtrT<cadCsysFeatureDefinitionC>& csys,
                                                            double axis, double offset) {
    if (!(axis > -2147483649.0 && axis < 2147483648.0)) raiseTypeCastError();
    return self.CreateCsysOffsetPlane(name, csys, static_cast<int32_t>(axis), offset);
}

mzComVariantArrayC SearchComponents(R& self, const mzComVariantC& selection,
                                    const mzComVariantC& representation, int32_t value,
                                    const mzComVariantC& object) {
    const mzIDispatchC script = dispatchPtrFromVariant(object);
    const ProxyPtrT<cadModelRepresentationC> other = variantToProxy<cadModelRepresentationC>(representation);
    return self.SearchComponents(variantToProxy<cadSelectionC>(selection), other, value, script);
}

const proxyMethodEntryS kModelRepresentationTable[] = {
    methodRow<thunkT<&cadModelRepresentationC::GetFamilyTableMemberName>>("GetFamilyTableMemberName"),
    methodRow<thunkT<&cadModelRepresentationC::GetLevelOfDetailName>>("GetLevelOfDetailName"),
    methodRow<thunkT<&cadModelRepresentationC::GetViewName>>("GetViewName"),
    methodRow<thunkT<&cadModelRepresentationC::GetRepresentationType>>("GetRepresentationType"),
    methodRow<thunkT<&R::IsGroupExisting, argString>>("IsGroupExisting"),
    methodRow<thunkOrderedT<&R::CreateGroup, Fetch::CreateGroup, argString, argArray>>("CreateGroup"),
    methodRow<thunkT<&R::DestroyGroup, argString>>("DestroyGroup"),
    methodRow<thunkT<&R::CanExportToFormat, argString>>("CanExportToFormat"),
    methodRow<thunkOrderedT<&R::ExportToFile, Fetch::ExportToFile, argString, argString, argDispatchOrNull>>(
        "ExportToFile"),
    methodRow<thunkOrderedT<&R::ExportToFiles, Fetch::ExportToFiles, argArray, argArray, argArray>>(
        "ExportToFiles"),
    methodRow<thunkT<&cadModelRepresentationC::Regenerate>>("Regenerate"),
    methodRow<thunkOrderedT<&R::CreateAbsoluteCsys, Fetch::CreateAbsoluteCsys, argString, argMatrix>>(
        "CreateAbsoluteCsys"),
    methodRow<thunkOrderedT<&R::CreateAbsolutePlane, Fetch::CreateAbsolutePlane, argString, argMatrix>>(
        "CreateAbsolutePlane"),
    methodRow<
        thunkOrderedT<&R::CreateAbsoluteAxis, Fetch::CreateAbsoluteAxis, argString, argVector, argVector>>(
        "CreateAbsoluteAxis"),
    methodRow<thunkOrderedT<&CreateCsysOffsetPlane, Fetch::CreateCsysOffsetPlane, argString,
                            argProxy<cadCsysFeatureDefinitionC>, argDouble, argDouble>>(
        "CreateCsysOffsetPlane"),
    methodRow<thunkOrderedT<&R::CreateCsysOffsetMetaFeatures, Fetch::CreateCsysOffsetMetaFeatures,
                            argProxy<cadCsysFeatureDefinitionC>, argVariant>>("CreateCsysOffsetMetaFeatures"),
    methodRow<thunkT<&cadModelRepresentationC::GetOwner>>("GetOwner"),
    methodRow<thunkT<&cadModelRepresentationC::GetFeatures>>("GetFeatures"),
    methodRow<thunkT<&R::GetFeatureByName, argString>>("GetFeatureByName"),
    methodRow<thunkT<&cadModelRepresentationC::GetComponents>>("GetComponents"),
    methodRow<thunkOrderedT<&SearchComponents, Fetch::SearchComponents, argVariant, argVariant, argInt,
                            argVariant>>("SearchComponents"),
    methodRow<thunkT<&cadModelRepresentationC::GetGeometry>>("GetGeometry"),
    proxyMethodEntryS{nullptr, 0, 0, nullptr},
};

} // namespace

TVIA_CAD_DEFINE_INTERFACE(cadModelRepresentationC, kModelRepresentationTable);

template <>
ProxyPtrT<cadModelRepresentationC> dispatchToProxy<cadModelRepresentationC>(const mzIDispatchC& object) {
    return typedToProxy<cadModelRepresentationC, cadModelRepresentationVBST>(object);
}

} // namespace TviaCadProxies
