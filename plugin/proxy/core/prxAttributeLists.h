// The attribute lists of model definitions and model representations: identity, file history,
// user attributes, expressions, the sixteen mass properties and the colour of the first body, by
// flags or by name; the mass properties fetched once per strategy and kept; the flag test; the
// type text of a new attribute.
#pragma once

#include "platform/nxopen/uf.h"
#include "platform/nxopen/uf_weight.h"
#include "plugin/proxy/core/attributes/prxParameterAttribute.h"
#include "plugin/proxy/core/prxImplTemplates.h"

namespace TviaCadProxies::RIVU {

class ModelDefinition;
class ModelRepresentation;

// True when the class holds every required bit, no excluded bit and, unless the at-least-one mask
// is 0, one of its bits.
bool matchesAttributeFlags(int32_t attributeClass, int32_t required, int32_t excluded, int32_t atLeastOne);

// The type text mapAttribute takes for a value type: "type.string", "type.number", "type.integer",
// "type.boolean"; any other type gives "" and a creation warning (the attribute becomes a string).
mzComStringC attributeTypeText(const mzComStringC& name, int32_t attributeType, const char* file);

// Writes the attribute onto the object through mapAttribute and reads it back as NX holds it (the
// read traced with the call text). mapAttribute's answer cannot tell a write from a refusal, so the
// attribute must exist afterwards: "Attribute creation failed. NX refused the attribute '…'.".
parameterNativeS writeAttributeAndReadBack(NXOpen::NXObject* object, const mzComStringC& name,
                                           const mzComStringC& typeText, const mzComVariantC& value,
                                           const char* readBackText);

// The mass properties of one model in grams and centimetres, fetched from NX at most once: a failed
// fetch leaves them unfetched, so the next list tries again.
struct physicalPropertyCacheS {
    bool fetched = false;
    UF_WEIGHT_properties_t record{};
    // 0 on success (fetched from then on), else NX's code or 1 for a family instance without family.
    int fetch(tag_t handle);
};

// The model whose attributes are listed: the handle, its proxy (the owner of every attribute made)
// and its mass-property cache. Exactly one of the two proxies is set.
struct attributeListModelS {
    tag_t handle = 0;
    bool valid = false;
    ModelDefinition* definition = nullptr;
    ModelRepresentation* representation = nullptr;
    physicalPropertyCacheS* physical = nullptr;
};

mzComVariantArrayC attributesByFlags(const attributeListModelS& model, int32_t required, int32_t excluded,
                                     int32_t atLeastOne);
mzComVariantArrayC attributesByName(const attributeListModelS& model, const mzComStringC& name);

} // namespace TviaCadProxies::RIVU
