// The process-wide codes of the catalog's constants that the proxies compare and combine: attribute
// classes (bit masks), attribute types, model types, representation types and feature states (bit
// masks). The scripting root fills the table from the constant factory when it is made; the codes
// belong to the catalog, so nothing here assumes their values.
#pragma once

#include "plugin/TviaCadXchg/bindings/TviaCadProxiesCPP.h"

#include <cstdint>

namespace TviaCadProxies {

struct cachedProxyConstantsS {
    int32_t attributeClass_CAD = 0, attributeClass_PLM = 0, attributeClass_TVIA = 0,
            attributeClass_CUSTOM = 0, attributeClass_PARAMETER = 0, attributeClass_DIMENSION = 0,
            attributeClass_PROPERTY = 0, attributeClass_CONTAINER = 0, attributeClass_SPECIAL = 0,
            attributeClass_FILEINFO = 0, attributeClass_PHYSICAL = 0, attributeClass_FAMILY = 0;
    int32_t attributeType_INVALID = 0, attributeType_UNKNOWN = 0, attributeType_BOOL = 0,
            attributeType_SINT = 0, attributeType_UINT = 0, attributeType_DOUBLE = 0,
            attributeType_STRING = 0, attributeType_REFERENCE = 0, attributeType_CONTAINER = 0,
            attributeType_DISPATCH = 0, attributeType_VECTOR2D = 0, attributeType_VECTOR3D = 0;
    int32_t modelType_INVALID = 0, modelType_UNKNOWN = 0, modelType_PART = 0, modelType_ASSEMBLY = 0,
            modelType_DRAWING = 0;
    int32_t representationType_INVALID = 0, representationType_UNKNOWN = 0, representationType_GENERIC = 0,
            representationType_FAMILYINSTANCE = 0, representationType_SOLID = 0,
            representationType_SECTION = 0, representationType_LEVELOFDETAIL = 0,
            representationType_STATIC = 0, representationType_DYNAMIC = 0, representationType_EXPLOSION = 0;
    int32_t featureStatus_INVALID = 0, featureStatus_UNKNOWN = 0, featureStatus_REGENERATED = 0,
            featureStatus_UNREGENERATED = 0, featureStatus_FAILED = 0, featureStatus_INCOMPLETE = 0,
            featureStatus_SUPPRESSED = 0, featureStatus_HIDDEN = 0;
};

// The table; written only while the scripting root is made, before scripts are served.
cachedProxyConstantsS& cachedProxyConstants();

// Asks the factory for all 47 codes, kind by kind and name by name in the catalog's order, and
// overwrites the table with them. The factory's errors pass unchanged.
void fillCachedProxyConstants(cadConstantFactoryC& factory);

// The scripting root registered as the engine's active object "iface.rivu": the native root when it
// is one of this module, else a script-backed wrapper; empty (never an error) when none is
// registered.
ProxyPtrT<cadScriptingRootC> getNXScriptingRoot();

} // namespace TviaCadProxies
