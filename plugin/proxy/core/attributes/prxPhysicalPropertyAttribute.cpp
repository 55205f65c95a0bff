/*
 * Serves single mass properties from a stored measurement: a name picks its slot in a fixed table,
 * the slot picks a field of the record, and the scaled number leaves as a double. The proxy's
 * handlers mostly forward to an implementation object that one of the two constructors chooses; it
 * differs only in the kind of owner it builds. The proxy keeps the name, the attribute class and
 * its own copy of the record, while the implementation keeps the owner's tag. Reading a value
 * needs only the record, whereas the validity check measures the tag again.
 */
#include "plugin/proxy/core/attributes/prxPhysicalPropertyAttribute.h"

#include "platform/nxopen/uf_modl.h"
#include "plugin/geomcore/cdlklib/ugtools.h"
#include "plugin/proxy/core/prxConstants.h"
#include "plugin/proxy/core/prxModelDefinition.h"
#include "plugin/proxy/core/prxModelRepresentation.h"

#include <cmath>

namespace TviaCadProxies::RIVU {

// The position of a name is its meaning: ValueOf switches on this index, so moving or inserting a
// name without changing the cases there returns another property's value with no error.
const char* const kPhysicalPropertyNames[16] = {"Mass",       "Volume",     "Density",    "Surface",
                                                "Cog_X",      "Cog_Y",      "Cog_Z",      "Inertia_XX",
                                                "Inertia_XY", "Inertia_XZ", "Inertia_YX", "Inertia_YY",
                                                "Inertia_YZ", "Inertia_ZX", "Inertia_ZY", "Inertia_ZZ"};

namespace {

constexpr char kTraceFile[] = "prxPhysicalPropertyAttribute";
// NX's tolerance is far coarser than this; values below it are noise of the measurement.
constexpr double kLargestTolerance = 1e-8;

// The record's value of the name in kPhysicalPropertyNames order. Volume and surface read in mm³
// and mm²; the density's factor of 10 is the catalog's (it converts to no unit) and is kept
// because the catalog's scripts read it so.
double ValueOf(int index, const UF_WEIGHT_properties_t& r) {
    // The inertia matrix is symmetric, so nine names share six stored numbers. Inertia_XY (8) and
    // Inertia_YX (10) both read products_of_inertia[0], while the diagonal names 7, 11 and 15 read
    // the three moments.
    switch (index) {
    case 0:
        return r.mass;
    case 1:
        return r.volume * 1000;
    case 2:
        return r.density * 10;
    case 3:
        return r.area * 100;
    case 4:
    case 5:
    case 6:
        // Cog_X to Cog_Z sit at 4 to 6, so subtracting 4 gives the axis: Cog_Y is 5 and reads
        // element 1.
        return r.center_of_mass[index - 4];
    case 7:
        return r.moments_of_inertia[0];
    case 11:
        return r.moments_of_inertia[1];
    case 15:
        return r.moments_of_inertia[2];
    case 8:
    case 10:
        return r.products_of_inertia[0];
    case 9:
    case 13:
        return r.products_of_inertia[1];
    default: // 12, 14
        return r.products_of_inertia[2];
    }
}

} // namespace

// Searches the same table with the same comparison as getValue, so a name accepted here always
// finds a slot there.
bool isPhysicalPropertyName(const mzComStringC& name) {
    for (const char* known : kPhysicalPropertyNames)
        if (name == mzComStringC(known)) return true;
    return false;
}

// Runs a full measurement and drops the numbers; only the zero return code counts. The answer is
// therefore about the tag now, not about the record the proxy holds, and each call costs a
// measurement.
bool PhysicalPropertyAttributeImplC::isValid() {
    UF_WEIGHT_properties_t weightProperties{};
    return UF_CALL_FLAG_TEXT(UF_WEIGHT_ask_props(m_tag, UF_WEIGHT_units_kmm, &weightProperties),
                             "UF_WEIGHT_ask_props(m_pHandle,UF_WEIGHT_units_kmm, &weightProperties)", 0) == 0;
}

int32_t PhysicalPropertyAttributeImplC::getAttributeType() {
    return cachedProxyConstants().attributeType_DOUBLE;
}

mzComVariantC PhysicalPropertyAttributeImplC::getValue(const mzComStringC& name,
                                                       const UF_WEIGHT_properties_t& record) {
    double value = 0.0;
    for (int i = 0; i < 16; ++i)
        if (name == mzComStringC(kPhysicalPropertyNames[i])) {
            value = ValueOf(i, record);
            break;
        }
    // Without a work part NX gives no tolerance; the clamp is what it would give.
    double tolerance = kLargestTolerance;
    UF_MODL_ask_distance_tolerance(&tolerance);
    if (tolerance > kLargestTolerance) tolerance = kLargestTolerance;
    // The test is on the scaled value and is strict. With the tolerance at 1e-8, a stored volume
    // of 5e-12 scales to 5e-9 and reads 0, while 5e-11 scales to 5e-8 and is kept. The absolute
    // value lets negative coordinates and products through.
    if (tolerance > std::fabs(value)) value = 0.0;
    return mzComVariantC(value);
}

// Builds a new proxy from the tag on each call, so callers can't rely on getting the object that
// was passed to the constructor.
ProxyPtrT<cadObjectC> ModelDefinitionPhysicalPropertyAttributeImplC::getOwner() {
    return ProxyPtrT<cadObjectC>(new ModelDefinition(m_tag));
}

ProxyPtrT<cadObjectC> ModelRepresentationPhysicalPropertyAttributeImplC::getOwner() {
    return ProxyPtrT<cadObjectC>(new ModelRepresentation(m_tag));
}

// Only the owner's tag is kept, not the pointer; a null owner gives tag 0. A null record leaves
// m_record zeroed, so every property then reads 0.
PhysicalPropertyAttribute::PhysicalPropertyAttribute(ModelDefinition* owner, const mzComStringC& name,
                                                     int32_t attributeClass,
                                                     const UF_WEIGHT_properties_t* record)
    : m_impl(std::make_unique<ModelDefinitionPhysicalPropertyAttributeImplC>(this,
                                                                             owner ? owner->getHandle() : 0)),
      m_name(name), m_class(attributeClass) {
    if (record) m_record = *record;
}

PhysicalPropertyAttribute::PhysicalPropertyAttribute(ModelRepresentation* owner, const mzComStringC& name,
                                                     int32_t attributeClass,
                                                     const UF_WEIGHT_properties_t* record)
    : m_impl(std::make_unique<ModelRepresentationPhysicalPropertyAttributeImplC>(this,
                                                                                 owner ? owner->tag() : 0)),
      m_name(name), m_class(attributeClass) {
    if (record) m_record = *record;
}

PhysicalPropertyAttribute::~PhysicalPropertyAttribute() = default;

ProxyPtrT<cadScriptingRootC> PhysicalPropertyAttribute::onGetScriptingRoot() {
    return getNXScriptingRoot();
}
bool PhysicalPropertyAttribute::onIsValid() {
    PRX_HANDLER(kTraceFile, "onIsValid()", { return m_impl->isValid(); });
}
mzComStringC PhysicalPropertyAttribute::onGetName() {
    PRX_HANDLER(kTraceFile, "onGetName()", { return m_name; });
}
mzComVariantArrayC PhysicalPropertyAttribute::onGetAttributes() {
    PRX_HANDLER(kTraceFile, "onGetAttributes()", { return m_impl->getAttributes(); });
}
int32_t PhysicalPropertyAttribute::onGetAttributeClass() {
    PRX_HANDLER(kTraceFile, "onGetAttributeClass()", { return m_class; });
}
int32_t PhysicalPropertyAttribute::onGetAttributeType() {
    PRX_HANDLER(kTraceFile, "onGetAttributeType()", { return m_impl->getAttributeType(); });
}
bool PhysicalPropertyAttribute::onIsReadOnly() {
    PRX_HANDLER(kTraceFile, "onIsReadOnly()", { return true; });
}
// Works from the copy taken at construction, so later changes to the model don't show in this
// attribute.
mzComVariantC PhysicalPropertyAttribute::onGetValue() {
    PRX_HANDLER(kTraceFile, "onGetValue()", { return m_impl->getValue(m_name, m_record); });
}
int32_t PhysicalPropertyAttribute::onSetValue(mzComVariantC) {
    PRX_HANDLER(kTraceFile, "onSetValue(value)", {
        throw cadExceptionC(mzComStringC("Cannot modify a readonly attribute."));
        return 0;
    });
}
ProxyPtrT<cadObjectC> PhysicalPropertyAttribute::onGetOwner() {
    PRX_HANDLER(kTraceFile, "onGetOwner()", { return m_impl->getOwner(); });
}

} // namespace TviaCadProxies::RIVU
