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
    DrawingSheet* CurrentDrawingSheet();
    DrawingSheet* FindObject(const NXString& name);
    std::vector<DrawingSheet*> ToArray();

private:
    tag_t part_;
};

} // namespace Drawings
} // namespace NXOpen
