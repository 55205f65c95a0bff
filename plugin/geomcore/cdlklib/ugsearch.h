// Finding NX objects by geometry or by name: bodies hit by a ray, the bodies of a model, the
// closest circular edge of a feature, and a name still free in the work part.
#pragma once

#include "platform/nxopen/uf.h"
#include "plugin/TviaCore/mzcomstring.h"
#include "plugin/TviaMetaApi/common/pagemem.h"
#include "plugin/TviaMetaApi/common/vectors.h"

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

// The solid bodies of the part in its body order; empty for tag 0.
std::vector<unsigned int> getAllBodiesfromPart(tag_t partTag);

// The circular or intersection edge of the feature, on a cylindrical or planar face, closest to
// the point within distance (updated); 0 when none is that close.
tag_t findClosestEdge(tag_t feature, vectorC3d<double> point, double& distance);

// inputName, or inputName + "_1", "_2", ...: the first no object of the type in the work part bears.
mzComStringC createUniqueName(const mzComStringC& inputName, int objectType);
// The same, trying the suffixes from firstSuffix on (0: the name itself first); the suffix taken goes
// to taken. A caller that names many objects alike and deletes none of them keeps the suffix after
// the one taken, so that k equal names cost k lookups instead of k²/2.
mzComStringC createUniqueName(const mzComStringC& inputName, int objectType, int32_t firstSuffix,
                              int32_t* taken);

// The direct sub-folder of that name (case-sensitive), 0 when there is none.
tag_t findTeamcenterFolderByName(tag_t baseFolder, const mzComStringC& folderName);

// The first circular edge of the face other than edge that has the face among its faces; 0 when none.
tag_t findOtherCircularEdge(tag_t edge, tag_t face);
// 1 with the centre of a circular edge in absolute coordinates; 0 when the edge is not circular.
int getCircularEdgeCenter(tag_t& edge, vectorC3d<double>& centre);
// The distance between the face's points at its lowest and highest parameters measured along the
// face's direction: a cylinder's length along its axis. 1 when every NX call succeeded, else 0.
int getFaceAxialLength(tag_t& face, double& length);

// Appends every object of the type in the part, in NX's cycling order.
void cycleObjectsInPart(tag_t part, int type, pageMemC<unsigned int>& objs);
// The part occurrence after comp (0: the first) among the part's components; 0 after the last.
tag_t ask_next_component(tag_t part, tag_t comp);
// Loads fully the prototypes of the part's components that are partly loaded, or the part itself.
void fullyLoadComponents(tag_t part);
void fullyLoadPart(tag_t part);

// The text of an NX customer default (its name cut to 396 characters); "" when NX has none.
mzComStringC getCustomerDefaultText(const mzComStringC& name, int moduleId);
