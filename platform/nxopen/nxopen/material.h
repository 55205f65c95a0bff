// NXOpen's physical materials of a part: loaded from NX's material list or a MatML library file.
#pragma once

#include "platform/nxopen/nxopen/base.h"

#include <vector>

namespace NXOpen {

class PhysicalMaterial : public NXObject {
public:
    explicit PhysicalMaterial(tag_t tag) : NXObject(tag) {}
    // Mass density in kilograms per cubic metre.
    double Density() const;
    // The library file it came from; "" for NX's list.
    NXString Library() const;
};

class PhysicalMaterialCollection {
public:
    explicit PhysicalMaterialCollection(tag_t part) : part_(part) {}
    // Each loads the material into the part (or finds it loaded); an unknown material throws.
    PhysicalMaterial* LoadFromNxlibrary(const NXString& name);
    // From the legacy library file the session variable UGII_LEGACY_MATERIAL_LIBRARY names; without
    // one, or a material it lacks, throws (not found).
    PhysicalMaterial* LoadFromLegacynxlibrary(const NXString& name);
    // Reads the MatML file; a missing or unreadable file, or a material it lacks, throws.
    PhysicalMaterial* LoadFromMatmlLibrary(const NXString& library, const NXString& name);

private:
    tag_t part_;
};

class MaterialManager {
public:
    explicit MaterialManager(tag_t part) : materials_(part) {}
    PhysicalMaterialCollection* PhysicalMaterials() { return &materials_; }

private:
    PhysicalMaterialCollection materials_;
};

} // namespace NXOpen
