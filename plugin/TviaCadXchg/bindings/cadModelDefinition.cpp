// The model definition: flags, document, representations and the creation of family-table members.
#include "plugin/TviaCadXchg/bindings/interface_definition.h"
#include "plugin/TviaCadXchg/bindings/model_forwarding.h"
#include "plugin/TviaCadXchg/bindings/thunks.h"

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

} // namespace

#define TVIA_CAD_SELF cadModelDefinitionC
#define TVIA_CAD_MEMBERS "plugin/TviaCadXchg/bindings/members/cadModelDefinition.inc"
#define TVIA_CAD_CONVERSION typedToProxy<cadModelDefinitionC, cadModelDefinitionVBST>
#include "plugin/TviaCadXchg/bindings/member_table.inc"

} // namespace TviaCadProxies
