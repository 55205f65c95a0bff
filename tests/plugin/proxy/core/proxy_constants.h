// The catalog's constant codes as the proxy tests set them: chosen non-contiguous and unlike each
// other, so that a wrong constant or bit test shows.
#pragma once

#include "plugin/proxy/core/prxConstants.h"

namespace wq5test {

constexpr int32_t kCad = 0x1, kTvia = 0x40, kParameter = 0x10, kDimension = 0x20, kProperty = 0x200,
                  kFamily = 0x800;
constexpr int32_t kUnknownType = 11, kBool = 12, kSint = 13, kUint = 14, kDouble = 15, kString = 16;
constexpr int32_t kPart = 21, kAssembly = 23;
constexpr int32_t kGeneric = 0x4, kFamilyInstance = 0x8, kSolid = 0x100, kStatic = 0x1000;

inline void SetTestConstants() {
    TviaCadProxies::cachedProxyConstantsS& c = TviaCadProxies::cachedProxyConstants();
    c = {};
    c.attributeClass_CAD = kCad;
    c.attributeClass_TVIA = kTvia;
    c.attributeClass_PARAMETER = kParameter;
    c.attributeClass_DIMENSION = kDimension;
    c.attributeClass_PROPERTY = kProperty;
    c.attributeClass_FAMILY = kFamily;
    c.attributeType_UNKNOWN = kUnknownType;
    c.attributeType_BOOL = kBool;
    c.attributeType_SINT = kSint;
    c.attributeType_UINT = kUint;
    c.attributeType_DOUBLE = kDouble;
    c.attributeType_STRING = kString;
    c.modelType_PART = kPart;
    c.modelType_ASSEMBLY = kAssembly;
    c.representationType_GENERIC = kGeneric;
    c.representationType_FAMILYINSTANCE = kFamilyInstance;
    c.representationType_SOLID = kSolid;
    c.representationType_STATIC = kStatic;
}

} // namespace wq5test
