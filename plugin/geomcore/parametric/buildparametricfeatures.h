// The primitive features of parametric parts: per feature instance of a family member, the first
// member that uses a feature creates its expressions, its NX feature and its family columns; every
// further member only writes its own row. The eight primitives are named by the feature's TYPE.
#pragma once

#include "platform/nxopen/nxopen/families.h"
#include "platform/nxopen/nxopen/features.h"
#include "platform/nxopen/nxopen/part.h"
#include "plugin/TviaCore/mzcomstring.h"
#include "plugin/meta/parametric/paramentities.h"

#include <map>
#include <vector>

using NXFamilyTypes = std::vector<NXOpen::PartFamily::FamilyAttribute::AttrType>;
using NXStrings = std::vector<NXOpen::NXString>;

// A primitive: create builds it once, update writes a further member's row.
class INXFeature {
public:
    virtual ~INXFeature() = default;
    virtual void create(const m3dParamFeatureInstanceC& feature, NXOpen::Part* part,
                        const mzComStringC& modelInstanceName,
                        NXOpen::PartFamily::TemplateManager* manager) = 0;
    virtual void update(const m3dParamFeatureInstanceC& feature, NXOpen::Part* part,
                        const mzComStringC& modelInstanceName,
                        NXOpen::PartFamily::TemplateManager* manager) = 0;
    // Update when the part has the feature already, else create; a failure is logged and passed on.
    void CreateFeatureInstances(const m3dParamFeatureInstanceC& feature, NXOpen::Part* part,
                                const mzComStringC& modelInstanceName,
                                NXOpen::PartFamily::TemplateManager* manager);

protected:
    NXOpen::Features::Feature* feature_ = nullptr;
};

using featureEntryF = void (*)(const m3dParamFeatureInstanceC&, NXOpen::Part*, const mzComStringC&,
                               NXOpen::PartFamily::TemplateManager*);
using featureFactoryT = std::map<std::string, featureEntryF>;

// The one factory: "Cube", "Sphere", "Cuboid", "Cylinder", "Cone", "TruncatedCone", "Torus",
// "TorusSegment", matched exactly.
const featureFactoryT& featureFactory();

// Runs the primitives of the member's feature instances (a TYPE without an entry is skipped with a
// creation warning); the number of feature instances.
int createModelInstanceFeatures(const featureFactoryT& factory, const m3dParamModelInstanceC& instance,
                                NXOpen::Part* part, NXOpen::PartFamily::TemplateManager* manager);

// The part's feature named as the builder names a feature of that NAME (nxValidObjectName); null
// when there is none. Looked up through the session's name index.
NXOpen::Features::Feature* findFeatureByName(const mzComStringC& name, NXOpen::Part* part);

// The family column of a feature: its name and time stamp, or its display name, blanks as "_".
NXOpen::NXString familyFeatureColumn(NXOpen::Features::Feature* feature, const mzComStringC& name);

// One member's row: values[i] into the column of types[i] and names[i], then the offset column and,
// when names has two more entries than values, the rotation column. A member without an instance
// definition raises errorC.
void writeFamilyInstanceValues(NXOpen::Part* part, const m3dParamFeatureInstanceC& feature,
                               const mzComStringC& modelInstanceName, const NXStrings& names,
                               const NXFamilyTypes& types, const NXStrings& values,
                               NXOpen::PartFamily::TemplateManager* manager);

// Numbers of expressions and family values: fixed point with 14 digits.
mzComStringC paramNumber(double value);
