// NXOpen's PMI dimensions and coordinate notes.
#include "platform/nxopen/nxopen/annotations.h"

#include "platform/nxopen/model/ops.h"
#include "platform/nxopen/nxopen/geometry.h"
#include "platform/nxopen/nxopen/implementation.h"
#include "platform/nxopen/nxopen/part.h"
#include "platform/nxopen/nxopen/wrap.h"

namespace NXOpen {
namespace Annotations {

namespace {

Vec3 V(const Point3d& p) {
    return {p.X, p.Y, p.Z};
}

// The position of an associated object: a point's coordinates, else the pick point.
Vec3 PositionOf(const Associativity& a) {
    if (auto* point = dynamic_cast<Point*>(a.first_)) return V(point->Coordinates());
    return a.pick_ ? V(*a.pick_) : Vec3{};
}

AnnotationData& Edit(tag_t t) {
    const Object* o = M().Alive(t);
    if (!o || !o->Is<AnnotationData>()) Throw(core::kErrWrongType);
    return M().Edit(t).As<AnnotationData>();
}

} // namespace

void AppendedText::SetBeforeText(const std::vector<NXString>& lines) {
    before_.clear();
    for (const NXString& line : lines)
        before_.push_back(line.str());
}

void DimensionData::SetAssociativity(int index, const std::vector<Associativity*>& associativity) {
    if ((index != 1 && index != 2) || associativity.size() != 1 || !associativity[0])
        Throw(core::kErrBadArgument);
    (index == 1 ? first_ : second_) = associativity[0];
}

void DimensionData::SetLetteringPreferences(LetteringPreferences* preferences) {
    if (!preferences) Throw(core::kErrBadArgument);
    lettering_ = *preferences;
}

void DimensionData::SetAppendedText(AppendedText* text) {
    if (!text) Throw(core::kErrBadArgument);
    before_ = text->before_;
}

void DimensionData::Dispose() {
    nxopen::cxx::Release(this);
}

void PmiData::Dispose() {
    nxopen::cxx::Release(this);
}

void Annotation::SetViews(const std::vector<View*>& views) {
    NX_ENTER_CXX("Annotation::SetViews", Tag(), static_cast<int64_t>(views.size()));
    std::vector<nxopen::model::Tag> tags;
    for (View* v : views) {
        if (!v) Throw(core::kErrBadArgument);
        Throw(nxopen::model::Check(v->Tag(), kTypeView));
        tags.push_back(v->Tag());
    }
    Edit(Tag()).views = tags;
}

std::vector<View*> Annotation::GetViews() {
    std::vector<View*> out;
    for (nxopen::model::Tag t : Edit(Tag()).views)
        out.push_back(As<View>(t));
    return out;
}

void Annotation::SetAnnotationOrigin(const Point3d& origin) {
    NX_ENTER_CXX("Annotation::SetAnnotationOrigin", Tag(), origin.X, origin.Y, origin.Z);
    Edit(Tag()).origin = V(origin);
}

Point3d Annotation::AnnotationOrigin() {
    const Vec3 o = Edit(Tag()).origin;
    return {o[0], o[1], o[2]};
}

Dimension* DimensionCollection::Make(const char* kind, DimensionData* data, Xform* plane, int radiusType,
                                     const Point3d& origin) {
    Throw(nxopen::model::Check(part_, kTypePart));
    // An angle needs two ends as the others do; a radius one.
    const bool radius = std::string(kind) == "radius";
    if (!data || !data->first_ || (!radius && !data->second_)) Throw(core::kErrBadArgument);
    AnnotationData a;
    a.kind = kind;
    for (Associativity* end : {data->first_, data->second_}) {
        if (!end) continue;
        if (end->first_) a.objects.push_back(end->first_->Tag());
        a.points.push_back(PositionOf(*end));
    }
    if (data->first_->view_) a.views.push_back(data->first_->view_->Tag());
    if (plane) {
        const Matrix3x3 m = plane->Matrix();
        a.matrix = {m.Xx, m.Xy, m.Xz, m.Yx, m.Yy, m.Yz, m.Zx, m.Zy, m.Zz};
    }
    a.beforeText = data->before_;
    a.alignment = data->lettering_ ? data->lettering_->alignment_ : 7;
    a.radiusType = radiusType;
    a.origin = V(origin);
    a.namePosition = a.origin;
    return As<Dimension>(M().Create(kTypeDimension, 0, part_, a, true).tag);
}

Dimension* DimensionCollection::CreatePmiVerticalDimension(DimensionData* data, PmiData*, Xform* plane,
                                                           const Point3d& origin) {
    NX_ENTER_CXX("DimensionCollection::CreatePmiVerticalDimension", part_);
    return Make("vertical", data, plane, 0, origin);
}
Dimension* DimensionCollection::CreatePmiHorizontalDimension(DimensionData* data, PmiData*, Xform* plane,
                                                             const Point3d& origin) {
    NX_ENTER_CXX("DimensionCollection::CreatePmiHorizontalDimension", part_);
    return Make("horizontal", data, plane, 0, origin);
}
Dimension* DimensionCollection::CreatePmiParallelDimension(DimensionData* data, PmiData*, Xform* plane,
                                                           const Point3d& origin) {
    NX_ENTER_CXX("DimensionCollection::CreatePmiParallelDimension", part_);
    return Make("parallel", data, plane, 0, origin);
}
Dimension* DimensionCollection::CreatePmiRadiusDimension(DimensionData* data, PmiData*, Xform* plane,
                                                         int radiusType, const Point3d& origin) {
    NX_ENTER_CXX("DimensionCollection::CreatePmiRadiusDimension", part_, radiusType);
    return Make("radius", data, plane, radiusType, origin);
}
Dimension* DimensionCollection::CreateMajorAngularDimension(DimensionData* data, const Point3d& origin) {
    NX_ENTER_CXX("DimensionCollection::CreateMajorAngularDimension", part_);
    return Make("angular", data, nullptr, 0, origin);
}

PmiAttribute* PmiCoordinateNoteBuilder::Commit() {
    NX_ENTER_CXX("PmiCoordinateNoteBuilder::Commit", part_, title_);
    Throw(nxopen::model::Check(part_, kTypePart));
    if (title_.empty() || leaders_.empty() || !leaders_[0] || !leaders_[0]->object_)
        Throw(core::kErrBadArgument);
    Throw(nxopen::model::Check(leaders_[0]->object_->Tag()));
    AnnotationData a;
    a.kind = "coordinate note";
    a.title = title_;
    a.category = category_;
    a.identifier = identifier_;
    a.revision = revision_;
    a.suffix = suffix_;
    a.label = label_;
    a.anchor = origin_.anchor_;
    a.inferRelative = origin_.infer_;
    a.planeMethod = origin_.plane_.method_;
    a.origin = V(origin_.point_);
    const LeaderData& leader = *leaders_[0];
    a.objects.push_back(leader.object_->Tag());
    a.points.push_back(V(leader.point_));
    a.leaderPoint = V(leader.point_);
    a.stubSize = leader.stubSize_;
    a.stubSide = leader.stubSide_;
    a.arrowhead = leader.arrowhead_;
    a.verticalAttachment = leader.verticalAttachment_;
    a.trackingPoint = tracking_ ? tracking_->Tag() : kNullTag;
    return As<PmiAttribute>(M().Create(kTypeDraftingEntity, kSubCoordinateNote, part_, a, true).tag);
}

void PmiCoordinateNoteBuilder::Destroy() {
    nxopen::cxx::Release(this);
}

PmiCoordinateNoteBuilder* PmiAttributeCollection::CreateCoordinateNoteBuilder(NXObject* note) {
    NX_ENTER_CXX("PmiAttributeCollection::CreateCoordinateNoteBuilder", part_);
    // Editing an existing note is not offered.
    if (note) Throw(core::kErrBadArgument);
    return Keep(new PmiCoordinateNoteBuilder(part_));
}

DimensionData* AnnotationManager::NewDimensionData() {
    return Keep(new DimensionData);
}
Associativity* AnnotationManager::NewAssociativity() {
    return Keep(new Associativity);
}
AppendedText* AnnotationManager::NewAppendedText() {
    return Keep(new AppendedText);
}
PmiData* AnnotationManager::NewPmiData() {
    return Keep(new PmiData);
}
LeaderData* AnnotationManager::CreateLeaderData() {
    return Keep(new LeaderData);
}
LetteringPreferences* AnnotationManager::GetLetteringPreferences() {
    return Keep(new LetteringPreferences);
}

} // namespace Annotations
} // namespace NXOpen
