// Drilling recognition: cuts (and, in negative models, material-adding features) whose sketch profile
// is a hole with optional counterbores, countersinks, a tip cone or a taper become DRILLING features
// that keep the replaced sketch and body feature in their HISTORY and take over their thread
// annotations and cosmetic drawings. Revolutions are matched against a table of profile codes,
// extrusions of one circle become plain drillings.
#pragma once

#include "plugin/meta/features/body.h"
#include "plugin/meta/features/sketch/sketch.h"
#include "plugin/meta/m3d/document.h"
#include "plugin/meta/m3d/drilling.h"

#include <cstdint>
#include <unordered_map>
#include <utility>
#include <vector>

// The working record that recognition fills and createDrilling writes.
struct drillingDescriptionS {
    bool conic = false;
    bool inverted = false;
    bool counterbore = true;
    bool countersink = true;
    bool sink = false;
    bool endCountersink = true;
    bool endCounterbore = true;
    double depth = 0.0;
    double radius = 0.0;
    vectorC3d<double> startPoint;
    vectorC3d<double> direction;
    vectorC3d<double> orientation;
    double counterboreDepth = 0.0;
    double counterboreRadius = 0.0;
    double countersinkDepth = 0.0;
    double countersinkAngle = 0.0;
    double sinkAngle = 0.0;
    double endCountersinkDepth = 0.0;
    double endCountersinkAngle = 0.0;
    double endCounterboreDepth = 0.0;
    double endCounterboreRadius = 0.0;
    double coneAngle = 0.0;
};

// A profile point against the rotation axis (origin O, direction D): the foot F of the perpendicular,
// the signed distance of F from O along D in units of |D|, the distance from the axis and the side.
struct axisProjectionS {
    vectorC2d<double> point;
    vectorC2d<double> foot;
    double axial = 0.0;
    double radius = 0.0;
    double side = 0.0;
};

// One profile line in sketch coordinates.
using profileLineT = std::pair<vectorC2d<double>, vectorC2d<double>>;

// One row of the profile table: the segment codes from the axis vertex nearer the start, whether the
// drilling is turned end for end, and which segments give each value (-1: none). depth lists the
// segments whose lengths add up to the depth.
struct drillingProfileRowS {
    const char* codes;
    bool inverted;
    int8_t coneAngle;
    const char* depth;
    int8_t radius;
    int8_t counterboreDepth, counterboreRadius;
    int8_t countersinkDepth, countersinkAngle;
    int8_t sinkAngle;
    int8_t endCountersinkDepth, endCountersinkAngle;
    int8_t endCounterboreDepth, endCounterboreRadius;
};

// The profile table, in its order.
const std::vector<drillingProfileRowS>& drillingProfileTable();

class drillingRecognizerC {
public:
    static constexpr int32_t kMaxProfileVertices = 10;

    // A PART is converted as a part, anything else as an assembly.
    void convertDocument(metaTreePtrT document);
    // Every MEMBER's document, in order, at any depth: parts converted, assemblies walked.
    void convertAssembly(const m3dDocumentC& assembly);
    void convertPart(const m3dDocumentC& part);

    bool recognize(const m3dSketchC& sketch, const m3dFeatGenC& body);
    bool recognizeRotate(const m3dFeatRotateC& body, const m3dSketchC& sketch);
    bool recognizeExtrude(const m3dFeatExtrudeC& body, const m3dSketchC& sketch);

    static axisProjectionS projectOnAxis(const vectorC2d<double>& point, const vectorC2d<double>& origin,
                                         const vectorC2d<double>& direction);
    // The lines chained from start (each used once, scanning from the last); the chain's points
    // projected on the axis (origin, direction). False when a point connects to nothing, or the chain
    // grows past kMaxProfileVertices.
    static bool chainProfile(std::vector<profileLineT> lines, const vectorC2d<double>& start,
                             const vectorC2d<double>& origin, const vectorC2d<double>& direction,
                             std::vector<axisProjectionS>& out);
    // The segment codes, lengths, radii and angles of consecutive vertices; the segment count, 0 for
    // fewer than two vertices, -1 for more than maximum or a step backwards along the axis.
    static int32_t classifySegments(int32_t maximum, const std::vector<axisProjectionS>& vertices,
                                    int32_t codes[10], double lengths[10], double radii[10],
                                    double angles[10]);
    // The description from the table row of the codes; false when no row has them.
    bool matchProfile(int32_t count, const int32_t codes[10], const double lengths[10],
                      const double radii[10], const double angles[10]);
    void invertDescription();
    void resetDescription() { description_ = drillingDescriptionS(); }
    // A new detached DRILLING (owned by the view) from the description, with an empty HISTORY (for
    // the sketch and the body feature it replaces) and their thread and cosmetic-drawing sets.
    // history, when given, receives the HISTORY node.
    m3dFeatDrillingC createDrilling(int32_t number, const m3dSketchC& sketch, const m3dFeatGenC& body,
                                    metaTreePtrT* history = nullptr);
    // Every exclusion list that names features of a drilling's history names the drilling instead,
    // once, where the first of them stood.
    void updateDetailLevels(const m3dDocumentC& part);

    const drillingDescriptionS& description() const { return description_; }

private:
    drillingDescriptionS description_;
    // The HISTORY of every drilling the running convertPart made, by drilling, for
    // updateDetailLevels (which would look each up among the drilling's members).
    std::unordered_map<metaTreePtrT, metaTreePtrT> histories_;
};
