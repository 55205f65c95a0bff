// The model definition: flags, document, representations and the creation of family-table members.
#include "libs/proxy/bindings/interface_definition.h"
#include "libs/proxy/bindings/model_forwarding.h"
#include "libs/proxy/bindings/thunks.h"

namespace TviaCadProxies {

namespace {

// The attribute list of a new family-table member: an array whose elements must all be attributes
// (or empty); any other element is a type mismatch of the argument.
struct argAttributeList {
    using type = pageMemC<ProxyPtrT<cadAttributeC>>;
    static type read(proxyAutoTypeCastC& c, bool pass) {
        const mzComVariantArrayC array = c.toVariantArray(pass);
        type list;
        list.resize(array.count());
        for (int32_t i = 0; i < array.count(); ++i) {
            const ProxyPtrT<cadObjectC> element = variantToProxy<cadObjectC>(array.at(i));
            if (!element) continue;
            auto* attribute = dynamic_cast<cadAttributeC*>(element.get());
            if (!attribute) raiseTypeCastError();
            list[i] = attribute;
        }
        return list;
    }
};

// A value without a dispatch object is an empty dictionary.
ProxyPtrT<cadModelRepresentationC>
AddFamilyTableRepresentation(cadModelDefinitionC& self, const mzComStringC& name,
                             const pageMemC<ProxyPtrT<cadAttributeC>>& attributes,
                             const mzComVariantC& values) {
    return self.AddFamilyTableRepresentation(name, attributes,
                                             TviaComApi::DictionaryObj(dispatchPtrFromVariant(values)));
}

const proxyMethodEntryS kModelDefinitionTable[] = {
    methodRow<thunkT<&cadModelDefinitionC::IsRootModel>>("IsRootModel"),
    methodRow<thunkT<&cadModelDefinitionC::IsEmbedded>>("IsEmbedded"),
    methodRow<thunkT<&cadModelDefinitionC::GetDocument>>("GetDocument"),
    methodRow<thunkT<&cadModelDefinitionC::GetModelType>>("GetModelType"),
    methodRow<thunkT<&cadModelDefinitionC::GetDefaultRepresentationName>>("GetDefaultRepresentationName"),
    methodRow<thunkT<&cadModelDefinitionC::GetDefaultRepresentation>>("GetDefaultRepresentation"),
    methodRow<thunkT<&cadModelDefinitionC::GetRepresentationByName, argString>>("GetRepresentationByName"),
    methodRow<thunkT<&cadModelDefinitionC::GetRepresentations>>("GetRepresentations"),
    methodRow<thunkT<&cadModelDefinitionC::GetRepresentationsFiltered, argString, argString, argString,
                     argInt, argInt>>("GetRepresentationsFiltered"),
    methodRow<thunkOrderedT<&AddFamilyTableRepresentation, fetchLastToFirstT<3>, argString, argAttributeList,
                            argVariant>>("AddFamilyTableRepresentation"),
    proxyMethodEntryS{nullptr, 0, 0, nullptr},
};

} // namespace

TVIA_CAD_DEFINE_INTERFACE(cadModelDefinitionC, kModelDefinitionTable);

template <> ProxyPtrT<cadModelDefinitionC> dispatchToProxy<cadModelDefinitionC>(const mzIDispatchC& object) {
    return typedToProxy<cadModelDefinitionC, cadModelDefinitionVBST>(object);
}

} // namespace TviaCadProxies
