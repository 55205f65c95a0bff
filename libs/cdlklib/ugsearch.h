// Finding NX objects by geometry or by name: bodies hit by a ray, the bodies of a model, the
// closest circular edge of a feature, and a name still free in the work part.
#pragma once

#include "libs/TviaCore/mzcomstring.h"
#include "libs/meta/common/vectors.h"
#include "platform/nxopen/uf.h"

#include <vector>

namespace NXOpen {
class Body;
class Part;
} // namespace NXOpen

// Bodies (getBodies 1) or faces hit by the ray from startPoint along direction within maxDistance
// (plus NX's distance tolerance), in hit order; orthogonalOnly keeps hits whose surface normal is
// parallel to the direction.
std::vector<unsigned int> getAllObjOccsAlongVector(tag_t part, vectorC3d<double> startPoint,
                                                   vectorC3d<double> direction, double maxDistance,
                                                   int maxObjects, int getBodies, int orthogonalOnly);
// The same along +X, then +Y, then +Z: the first direction that hits something.
std::vector<unsigned int> getAllObjOccsAlongVector(tag_t part, vectorC3d<double> startPoint,
                                                   double maxDistance, int maxObjects, int getBodies);

// The bodies of the part and of its components (solid ones unless allBodies); unless unfiltered,
// without blanked, dead and faceless bodies and those on inactive layers or layers above 256.
std::vector<NXOpen::Body*> getAllBodiesInModel(NXOpen::Part* targetPart, bool allBodies, bool unfiltered);

// The circular or intersection edge of the feature, on a cylindrical or planar face, closest to
// the point within distance (updated); 0 when none is that close.
tag_t findClosestEdge(tag_t feature, vectorC3d<double> point, double& distance);

// inputName, or inputName + "_1", "_2", ...: the first no object of the type in the work part bears.
mzComStringC createUniqueName(const mzComStringC& inputName, int objectType);

// The direct sub-folder of that name (case-sensitive), 0 when there is none.
tag_t findTeamcenterFolderByName(tag_t baseFolder, const mzComStringC& folderName);
