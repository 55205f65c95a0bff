// NXOpen's drawing sheets.
#include "platform/nxopen/nxopen/drawings.h"

#include "platform/nxopen/model/ops.h"
#include "platform/nxopen/nxopen/implementation.h"
#include "platform/nxopen/nxopen/wrap.h"

#include <iterator>

namespace NXOpen {
namespace Drawings {

namespace {
const DrawingData& D(tag_t t) {
    Throw(nxopen::model::Check(t, kTypeDrawing));
    return Get(t).As<DrawingData>();
}
} // namespace

void DrawingSheet::Open() {
    NX_ENTER_CXX("DrawingSheet::Open", Tag());
    D(Tag());
    M().Edit(Get(Tag()).part).As<PartData>().currentDrawing = Tag();
}
void DrawingSheet::ActivateForSketching() {
    NX_ENTER_CXX("DrawingSheet::ActivateForSketching", Tag());
    D(Tag());
    M().Edit(Get(Tag()).part).As<PartData>().currentDrawing = Tag();
}

double DrawingSheet::Length() {
    return D(Tag()).length;
}
double DrawingSheet::Height() {
    return D(Tag()).height;
}
double DrawingSheet::Scale() {
    return D(Tag()).scale;
}

namespace {
// The standard sheets by size code: length and height, in their units.
struct StandardSheet {
    double length, height;
    DrawingSheet::Unit unit;
};
constexpr StandardSheet kStandardSheets[] = {
    {11, 8.5, DrawingSheet::UnitInches},       {17, 11, DrawingSheet::UnitInches},
    {22, 17, DrawingSheet::UnitInches},        {34, 22, DrawingSheet::UnitInches},
    {44, 34, DrawingSheet::UnitInches},        {1189, 841, DrawingSheet::UnitMillimeters},
    {841, 594, DrawingSheet::UnitMillimeters}, {594, 420, DrawingSheet::UnitMillimeters},
    {420, 297, DrawingSheet::UnitMillimeters}, {297, 210, DrawingSheet::UnitMillimeters}};
} // namespace

DrawingSheet* DrawingSheetCollection::InsertSheet(const NXString& name, int standardSize, double numerator,
                                                  double denominator, int projectionAngle) {
    NX_ENTER_CXX("DrawingSheetCollection::InsertSheet", part_, name.str(), standardSize, projectionAngle);
    constexpr int count = static_cast<int>(std::size(kStandardSheets));
    if (standardSize < 0 || standardSize >= count) Throw(core::kErrBadArgument);
    const StandardSheet& sheet = kStandardSheets[standardSize];
    DrawingSheet* made = InsertSheet(name, sheet.unit, sheet.length, sheet.height, numerator, denominator,
                                     static_cast<DrawingSheet::ProjectionAngleType>(projectionAngle));
    M().Edit(made->Tag()).As<DrawingData>().size = standardSize;
    return made;
}

void DraftingManager::EnterDraftingApplication() {
    NX_ENTER_CXX("DraftingManager::EnterDraftingApplication", part_);
    Throw(nxopen::model::Check(part_, kTypePart));
    if (M().work != part_) Throw(core::kErrNoWorkPart);
    nxopen::core::H().applicationModule = 2;
}

DrawingSheet* DrawingSheetCollection::InsertSheet(const NXString& name, DrawingSheet::Unit unit,
                                                  double length, double height, double numerator,
                                                  double denominator,
                                                  DrawingSheet::ProjectionAngleType angle) {
    NX_ENTER_CXX("DrawingSheetCollection::InsertSheet", part_, name.str(), length, height);
    Throw(nxopen::model::Check(part_, kTypePart));
    std::string stored;
    if (!ValidName(name.str(), &stored) || !(length > 0 && height > 0 && numerator > 0 && denominator > 0))
        Throw(core::kErrBadArgument);
    for (tag_t t : Members(part_, kTypeDrawing))
        if (Get(t).name == stored) Throw(core::kErrNameInUse);
    DrawingData d;
    d.name = stored;
    d.length = length;
    d.height = height;
    d.scale = numerator / denominator;
    d.units = unit == DrawingSheet::UnitInches ? 2 : 1;
    d.projection = angle;
    Object& o = M().Create(kTypeDrawing, 0, part_, d);
    o.name = stored;
    const tag_t t = o.tag;
    M().Edit(part_).As<PartData>().currentDrawing = t;
    return As<DrawingSheet>(t);
}

DrawingSheet* DrawingSheetCollection::CurrentDrawingSheet() {
    Throw(nxopen::model::Check(part_, kTypePart));
    const tag_t t = Get(part_).As<PartData>().currentDrawing;
    return M().Alive(t) ? As<DrawingSheet>(t) : nullptr;
}

DrawingSheet* DrawingSheetCollection::FindObject(const NXString& name) {
    for (tag_t t : Members(part_, kTypeDrawing))
        if (Get(t).name == name.str()) return As<DrawingSheet>(t);
    Throw(core::kErrNotFound);
    return nullptr;
}

std::vector<DrawingSheet*> DrawingSheetCollection::ToArray() {
    std::vector<DrawingSheet*> out;
    for (tag_t t : Members(part_, kTypeDrawing))
        out.push_back(As<DrawingSheet>(t));
    return out;
}

} // namespace Drawings
} // namespace NXOpen
