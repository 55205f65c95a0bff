// Geometry helpers of the builders: named, non-associative datum features in the work part and the
// coordinate frame of a plane.
#pragma once

#include "platform/nxopen/uf.h"
#include "plugin/TviaCore/mzcomstring.h"
#include "plugin/TviaMetaApi/common/pagemem.h"
#include "plugin/TviaMetaApi/common/vectors.h"
#include "plugin/geomcore/cdlklib/ugpart.h"
#include "plugin/meta/auxiliary/creaopts.h"
#include "plugin/meta/features/body.h"
#include "plugin/meta/features/sketch/sketch.h"

namespace NXOpen {
class CartesianCoordinateSystem;
class DatumAxis;
class DatumPlane;
class ISurface;
class Section;
class Sketch;
namespace Features {
class Feature;
}
} // namespace NXOpen

// A datum coordinate system at the matrix (column-major: x, y and z axes, origin at 12 to 14), and
// its coordinate system; null when even that could not be made. Failures become warnings.
NXOpen::CartesianCoordinateSystem* createNXCoordinateSystem(const mzComStringC& name,
                                                            const matrixC4x4<double>& matrix);
// A datum axis from the first point through the second; null when it could not be made.
NXOpen::DatumAxis* createNXDatumAxis(const mzComStringC& name, const vectorC3d<double>& first,
                                     const vectorC3d<double>& second);
// A datum plane through the point, normal to the direction; null when it could not be made.
NXOpen::DatumPlane* createNXDatumPlane(const mzComStringC& name, const vectorC3d<double>& point,
                                       const vectorC3d<double>& direction);

// A frame in the plane through p with the unit normal n: the origin is the world origin projected
// onto the plane, the x axis the projection of the first of X and Y that stays clear of the normal
// by the tolerance a (else Z), the z axis n.
void planeCoordinateFrame(const vectorC3d<double>& p, const vectorC3d<double>& n, double a,
                          vectorC3d<double>& origin, vectorC3d<double>& xAxis, vectorC3d<double>& yAxis,
                          vectorC3d<double>& zAxis);

// An NX matrix object: the orthonormal frame of the matrix's first row as x axis and its second
// as y axis (the third row is not read); 0 when a step failed (reported).
tag_t mat2ugmat(const matrixC3x3<double>& matrix);
// An NX coordinate system at the matrix's translation (12 to 14) with the orthonormal frame of its
// x and y axes (0 to 2, 4 to 6); 0 when a step failed (reported).
tag_t mat2ugmat(const matrixC4x4<double>& matrix);

// Curves in the plane of a sketch matrix (column-major; a 2D point (x, y) lies at x·axis x +
// y·axis y + origin). Angles in degrees. The tag NX made, 0 when it refused (reported).
tag_t createUGLine(const matrixC4x4<double>& sketchMat, const vectorC2d<double>& start,
                   const vectorC2d<double>& end);
tag_t createUGArc(const matrixC4x4<double>& sketchMat, const vectorC2d<double>& firstPoint,
                  const vectorC2d<double>& secondPoint, const vectorC2d<double>& thirdPoint);
// An end angle below the start angle goes once more round: 300 to 60 spans 300 to 420.
tag_t createUGArc(const matrixC4x4<double>& sketchMat, const vectorC2d<double>& center, double rad,
                  double startAngle, double endAngle);
tag_t createUGCircle(const matrixC4x4<double>& sketchMat, const vectorC2d<double>& center, double rad);
// An ellipse with the semi-axes radMajor (along the plane's x axis turned by rot) and radMinor,
// from parameter startAngle to endAngle (no correction for an end below the start).
tag_t createUGEllipse(const matrixC4x4<double>& sketchMat, const vectorC2d<double>& center, double rot,
                      double radMajor, double radMinor, double startAngle, double endAngle);

// The curves of a loop (LINE, CIRCLE, ARC) on the "loop" layer, appended to sketchItems; with
// reverseLoops the shapes come last first and lines and arcs run backwards.
void ugCreateSketchLoop(const m3dLoopC& sketchLoop, const int& reverseLoops,
                        mDocumentCreationOptionSettingsC& creationSettings,
                        const matrixC4x4<double>& sketchMat, pageMemC<unsigned int>& sketchItems);
// The curves of every loop, then, on a planar object (face or datum plane), an NX sketch holding
// them, named from the sketch's NAME (unique among sketches; over-long names shortened with the
// counter). Null without a planar object (the curves stay) or when the sketch failed (warning).
NXOpen::Sketch* nxCreateSketch(const m3dSketchC& metaSketch, NXOpen::ISurface* planarObj,
                               const int& reverseLoops, mDocumentCreationOptionSettingsC& creationSettings,
                               int& globalSketchCount, pageMemC<unsigned int>& ugSketchItems,
                               NXOpen::DatumAxis** axis);
// The CENTER line of the lookup's sketch as an NX line in the centre-line font; 1 when made.
int ugCreateCenterLine(const m3dFeatRotateC& rot, const featureLookupC& find);

// One rule per tag into the section (no self-intersection): a curve as it is, a sketch with a
// feature or a feature by its curves; any other tag raises errorC "Stupid curve". The rules added
// before stay.
void addCurvesToSection(pageMemC<unsigned int> tags, NXOpen::Section* section);
void fillSectionFromTags(const pageMemC<unsigned int>& tags, NXOpen::Section* section);
// The first solid body among the part's objects; 0 when none.
tag_t firstSolidBodyOfPart(tag_t part);
inline tag_t firstSolidBody(tag_t part) {
    return firstSolidBodyOfPart(part);
}

// Appends the part's objects of a kind ("axis", "plane", "sketch", "curve", "solid",
// "centerline", "thread", "pattern", "port", "fittingport"; case-sensitive) to the list, whose
// elements of another kind the filters take out too; the list's count.
int getObjectsByType(tag_t part, const mzComStringC& keyword, pageMemC<unsigned int>& list);
// The line (3), datum axis (196) or datum plane (197) of the part (or occurrence: in the
// assembly's space) along the direction through the position whose origin lies nearest to it;
// coDirectional tells whether it points the same way. 0 when none.
tag_t queryDatumObjectFromPart(tag_t target, int objectType, vectorC3d<double> direction,
                               vectorC3d<double> position, int* coDirectional);
// The first face of the body (0: of every body of the part) through the point within NX's distance
// tolerance, of the face type unless it is -1; 0 when none.
tag_t queryFaceFromPart(tag_t part, vectorC3d<double> point, int faceType, tag_t body);
// NX's closest point of the face lies within the tolerance in each coordinate, inside the face's
// parameter box.
bool isPointOnFace(tag_t face, vectorC3d<double> point, double tolerance);
// Deletes the alive objects of the list; a sketch with its feature.
void removeParams(pageMemC<unsigned int>& tags);
// Asks the user for a screen position under NX's interaction lock: 1 with the position; NX's
// response otherwise (with a warning), 0 when NX could not be locked (status line only).
int getScreenPosition(vectorC3d<double>& position);

// The sketch's curves extruded along its normal (or revolved about its CENTER line) in the work
// part, combined with the part's target body (else the first body) by the boolean type; the extent
// is the feature's PARAM value, driven by its part expression when the creation setting
// "UsePartExpressions" asks for it. An NX failure gives a level-25 warning and raises errorC.
NXOpen::Features::Feature* ugFeatureExtrude(const m3dFeatExtrudeC& ext, const m3dSketchC& sketch,
                                            const pageMemC<unsigned int>& ugTags, ugPartC* ugPartPtr,
                                            int mode);
// Without a boolean (mode 0) no target body is set.
NXOpen::Features::Feature* ugFeatureRevolve(const m3dFeatRotateC& rot, const m3dSketchC& sketch,
                                            const pageMemC<unsigned int>& ugTags, ugPartC* ugPartPtr,
                                            int mode);
