// One named value of an NX object as an attribute proxy: a user attribute of the object, an
// expression of a part, or the catalog part identity "MIdent"; with its sub-parameters "Units",
// "Category" and "Expression". Values travel as text and become typed only when read.
#pragma once

#include "platform/nxopen/nxopen/base.h"
#include "plugin/proxy/core/prxImplTemplates.h"

#include <vector>

namespace TviaCadProxies::RIVU {

// The description of one value.
struct parameterNativeS {
    mzComStringC name;
    // 0 unknown, 1 integer, 2 real, 3 time, 4 null, 5 text, 8 boolean.
    int32_t type = 0;
    mzComStringC value;
    tag_t owner = 0;
    bool isExpression = false;
    // A real's full value; the text shows it with 14 (9 for an expression) decimals only.
    double real = 0;
    bool realKnown = false;
};

// The record of an NX user attribute of the object. Raises "Attribute type not supported" for a type
// outside 1 to 7.
parameterNativeS makeParameterNative(NXOpen::NXObject::AttributeInformation record, NXOpen::NXObject* object);

// The object's user attributes, in NX's order, appended to the list as parameter attributes of the
// owner: the first record named "MIdent" with identityClass (later ones are skipped), every other
// record PARAMETER | CAD.
void appendUserAttributes(mzComVariantArrayC& list, NXOpen::NXObject* object,
                          const ProxyPtrT<cadObjectC>& owner, int32_t identityClass);

// An expression's right-hand side without its comment: the text before "//" without the blanks
// before it; the whole text when it has no comment.
mzComStringC rightHandSideWithoutComment(const mzComStringC& rhs);

class ParameterAttribute : public cadAttributeImplT<cadAttributeC> {
public:
    ParameterAttribute(const ProxyPtrT<cadObjectC>& owner, const parameterNativeS& native,
                       int32_t attributeClass);
    parameterNativeS native() const { return m_native; }

protected:
    CAD_ATTRIBUTE_HANDLERS

private:
    ProxyPtrT<cadObjectC> m_owner;
    int32_t m_class;
    bool m_valueWritten = false;
    bool m_subAttributesBuilt = false;
    std::vector<const char*> m_subAttributeNames;
    parameterNativeS m_native;
};

// "Units" (read-only), "Category" or "Expression" of a parameter attribute.
class ParameterParameter : public cadAttributeImplT<cadAttributeC> {
public:
    ParameterParameter(const ProxyPtrT<ParameterAttribute>& parent, const mzComStringC& name,
                       const mzComStringC& parentName, int32_t attributeClass);

protected:
    CAD_ATTRIBUTE_HANDLERS

private:
    ProxyPtrT<ParameterAttribute> m_parent;
    mzComStringC m_name;
    int32_t m_class;
    bool m_valueKnown = false;
    mzComStringC m_value;
};

} // namespace TviaCadProxies::RIVU
