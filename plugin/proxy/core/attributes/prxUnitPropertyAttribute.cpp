/*
 * Answers the unit attributes of an NX part by asking NX for the part's unit system whenever a
 * value is read, so no unit is stored here. The handlers run inside PRX_HANDLER under their trace
 * name; value, type, validity and owner come from the implementation object, which holds the
 * part's tag, while name and class are kept in the proxy. Writing is refused with an exception.
 */
#include "plugin/proxy/core/attributes/prxUnitPropertyAttribute.h"

#include "platform/nxopen/uf_part.h"
#include "plugin/proxy/core/prxConstants.h"
#include "plugin/proxy/core/prxDocument.h"

namespace TviaCadProxies::RIVU {

namespace {

constexpr char kTraceFile[] = "prxUnitPropertyAttribute";
constexpr char kUnknownUnit[] = "Unknown Unit";

} // namespace

int32_t UnitPropertyAttributeImplC::getAttributeType() {
    return cachedProxyConstants().attributeType_DOUBLE;
}

mzComVariantC UnitPropertyAttributeImplC::getValue(mzComStringC name) {
    // 0 matches neither unit constant, so a query that leaves it untouched ends in the exception
    // below.
    int units = 0;
    UF_PART_ask_units(m_tag, &units);
    if (name == mzComStringC("LengthUnit")) {
        // Metric factors are returned as 32-bit integers and English ones as doubles, so a caller
        // has to accept both: LengthUnit is the integer 1 for a metric part and 25.4 for an inch
        // part.
        if (units == UF_PART_METRIC) return mzComVariantC(int32_t{1});
        if (units == UF_PART_ENGLISH) return mzComVariantC(25.4);
    } else if (name == mzComStringC("MassUnit")) {
        if (units == UF_PART_METRIC) return mzComVariantC(int32_t{1000});
        if (units == UF_PART_ENGLISH) return mzComVariantC(453.59237);
    }
    throw cadExceptionC(mzComStringC(kUnknownUnit));
}

ProxyPtrT<cadObjectC> DocumentUnitPropertyAttributeImplC::getOwner() {
    // Each call wraps the tag in a new Document, so two owners of one attribute are different
    // objects for the same part.
    return ProxyPtrT<cadObjectC>(new Document(m_tag));
}

// A null document gives tag 0, for which isValid() answers false; construction itself does not
// fail. The name is not checked here either: an unsupported one raises only when the value is
// read.
UnitPropertyAttribute::UnitPropertyAttribute(Document* document, const mzComStringC& name,
                                             int32_t attributeClass)
    : m_impl(std::make_unique<DocumentUnitPropertyAttributeImplC>(this, document ? document->getTag() : 0)),
      m_name(name), m_class(attributeClass) {}

UnitPropertyAttribute::~UnitPropertyAttribute() = default;

ProxyPtrT<cadScriptingRootC> UnitPropertyAttribute::onGetScriptingRoot() {
    PRX_HANDLER(kTraceFile, "onGetScriptingRoot()", { return getNXScriptingRoot(); });
}
bool UnitPropertyAttribute::onIsValid() {
    PRX_HANDLER(kTraceFile, "onIsValid()", { return m_impl->isValid(); });
}
mzComStringC UnitPropertyAttribute::onGetName() {
    PRX_HANDLER(kTraceFile, "onGetName()", { return m_name; });
}
mzComVariantArrayC UnitPropertyAttribute::onGetAttributes() {
    PRX_HANDLER(kTraceFile, "onGetAttributes()", { return m_impl->getAttributes(); });
}
int32_t UnitPropertyAttribute::onGetAttributeClass() {
    PRX_HANDLER(kTraceFile, "onGetAttributeClass()", { return m_class; });
}
int32_t UnitPropertyAttribute::onGetAttributeType() {
    PRX_HANDLER(kTraceFile, "onGetAttributeType()", { return m_impl->getAttributeType(); });
}
bool UnitPropertyAttribute::onIsReadOnly() {
    PRX_HANDLER(kTraceFile, "onIsReadOnly()", { return true; });
}
mzComVariantC UnitPropertyAttribute::onGetValue() {
    PRX_HANDLER(kTraceFile, "onGetValue()", { return m_impl->getValue(m_name); });
}
int32_t UnitPropertyAttribute::onSetValue(mzComVariantC) {
    PRX_HANDLER(kTraceFile, "onSetValue(value)", {
        throw cadExceptionC(mzComStringC("Cannot modify a readonly attribute."));
        return 0;
    });
}
ProxyPtrT<cadObjectC> UnitPropertyAttribute::onGetOwner() {
    PRX_HANDLER(kTraceFile, "onGetOwner()", { return m_impl->getOwner(); });
}

} // namespace TviaCadProxies::RIVU
