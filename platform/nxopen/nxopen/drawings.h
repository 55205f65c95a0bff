// NXOpen's drawing sheets of a part.
#pragma once

#include "platform/nxopen/nxopen/base.h"

#include <vector>

namespace NXOpen {
namespace Drawings {

class DrawingSheet : public NXObject {
public:
    enum Unit { UnitMillimeters = 0, UnitInches = 1 };
    enum ProjectionAngleType { ProjectionAngleTypeFirstAngle = 0, ProjectionAngleTypeThirdAngle = 1 };
    explicit DrawingSheet(tag_t tag) : NXObject(tag) {}
    void Open();
    // The sheet becomes the current drawing that new drafting objects go on.
    void ActivateForSketching();
    double Length();
    double Height();
    double Scale();
};

class DrawingSheetCollection {
public:
    explicit DrawingSheetCollection(tag_t part) : part_(part) {}
    DrawingSheet* InsertSheet(const NXString& name, DrawingSheet::Unit unit, double length, double height,
                              double scaleNumerator, double scaleDenominator,
                              DrawingSheet::ProjectionAngleType angle);
    // A sheet of a standard size (codes 0 to 4 the inch sizes A to E, 5 to 9 the metric sizes A0 to
    // A4, in the table of drawings.cpp); the projection angle is kept as given.
    DrawingSheet* InsertSheet(const NXString& name, int standardSize, double scaleNumerator,
                              double scaleDenominator, int projectionAngle);
    DrawingSheet* CurrentDrawingSheet();
    DrawingSheet* FindObject(const NXString& name);
    std::vector<DrawingSheet*> ToArray();

private:
    tag_t part_;
};

// The drafting side of a part.
class DraftingManager {
public:
    explicit DraftingManager(tag_t part) : part_(part) {}
    // Switches the session to the drafting application; the part must be the work part.
    void EnterDraftingApplication();

private:
    tag_t part_;
};

} // namespace Drawings
} // namespace NXOpen
