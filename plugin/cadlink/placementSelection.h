// What the selecting strategies share: the interactive pick loop that turns NX selection answers
// into selection records, the connection-point data of an inserted catalog part, point mapping
// between absolute and view coordinates, the face occurrence under a point, and the move that lands
// a component's connection-point frame on a target frame.
#pragma once

#include "platform/nxopen/nxopen/ui.h"
#include "plugin/TviaMetaApi/common/vectors.h"
#include "plugin/cadlink/placementStrategies.h"

#include <vector>

namespace NXOpen::Assemblies {
class Component;
}

namespace PlacementStrategies {

// Lets the user pick one object after another with the filter's (type, subtype, solid-body subtype)
// triples until OK, Back on the last record or Cancel, appending the accepted picks to
// selectedObjects. msg is the cue of the dialog and changes with Back and Cancel. The catalog's
// placement dialog is locked while the loop runs. 0 when the loop ended (the list says what was
// picked: empty after Cancel), 1 when NX failed the selection dialog (earlier picks stay listed).
template <class RecordT>
unsigned int createSelection(std::vector<RecordT>& selectedObjects, const std::vector<int>& selectionFilter,
                             mzComStringC& msg);
extern template unsigned int createSelection<PointObjS>(std::vector<PointObjS>&, const std::vector<int>&,
                                                        mzComStringC&);

// One dialog answer: a picked object becomes a record (a point object at its own coordinates, other
// objects where the line through the cursor along the view meets them, else at their point nearest
// to that line); Back takes the newest record back and changes msg to "Msg_PartConn_010".
void processSelection(mzComStringC& msg, NXOpen::Selection::Response response, NXOpen::TaggedObject* object,
                      vectorC3d<double>& cursor, unsigned int view, std::vector<PointObjS>& selectedObjects);

// Unhighlights every object of the list and releases its storage.
void unhighlightAndRelease(std::vector<PointObjS>& selectedObjects);

// The connection point the placement record names for the inserted component insInstance: the
// instance carrying it (the occurrence itself without component path entries), the names of its
// datum axis and plane, whether the direction is flipped, the direction's name and its frame in
// world coordinates. 0 on success, 1 when a parameter is missing or a path entry leads nowhere.
unsigned int getCPData(unsigned int insInstance, const cadPlacementC& placement, unsigned int& cpInstance,
                       mzComStringC& cpAxisName, mzComStringC& cpPlaneName, bool& flipDir,
                       mzComStringC& directionName, matrixC4x4<double>& cpPositionMatrix);

// The point converted in place between absolute coordinates and those of the view.
void map_abs2view(vectorC3d<double>& point, unsigned int view);
void map_view2abs(double point[3], unsigned int view);

// The face among the prototype of face and all its occurrences on which the point lies (tolerance
// 1e-8); the prototype when it has no occurrences; 0 when none holds the point.
unsigned int findFaceOccurrenceAtPoint(unsigned int face, const vectorC3d<double>& point);

// Moves the component so that its connection-point frame (cpPositionMatrix, with the axis index 0,
// 1 or 2 naming which of its axes is the connection direction) lands on the frame at targetPoint
// whose Z axis is the negated direction.
void moveComponentOntoFrame(NXOpen::Assemblies::Component* component,
                            const matrixC4x4<double>& cpPositionMatrix, const vectorC3d<double>& targetPoint,
                            const vectorC3d<double>& direction, int axisIndex);

// The connection-point matrix as the catalog hands it over, the variant service's native 4x4 value
// (16 doubles, rows X, Y, Z, origin): false when the value is none; and such a value made.
bool nativeMatrixFromVariant(const mzComVariantC& value, double out[16]);
mzComVariantC nativeMatrixVariant(const double m[16]);

} // namespace PlacementStrategies
