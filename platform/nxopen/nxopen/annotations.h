// NXOpen's product manufacturing information of a part: PMI dimensions between two points shown in
// chosen views, and coordinate notes with a leader to a face. The builders and data objects record
// what they are given; the annotations they make are objects of the part (model.h AnnotationData).
#pragma once

#include "platform/nxopen/nxopen/base.h"

#include <optional>
#include <string>
#include <vector>

namespace NXOpen {

class View;
class Xform;
class Point;

namespace Annotations {

// How one end of a dimension is tied to the model.
class Associativity {
public:
    void SetObjectView(View* view) { view_ = view; }
    void SetPointOption(int option) { pointOption_ = option; }
    void SetFirstObject(NXObject* object) { first_ = object; }
    void SetPickPoint(const Point3d& point) { pick_ = point; }

    View* view_ = nullptr;
    int pointOption_ = 0;
    NXObject* first_ = nullptr;
    std::optional<Point3d> pick_;
};

class LetteringPreferences {
public:
    // 1 top left to 9 bottom right, row by row.
    int AlignmentPosition() const { return alignment_; }
    void SetAlignmentPosition(int position) { alignment_ = position; }

    int alignment_ = 7;
};

class AppendedText {
public:
    void SetBeforeText(const std::vector<NXString>& lines);

    std::vector<std::string> before_;
};

class DimensionData {
public:
    // Index 1 or 2: the ends of the dimension.
    void SetAssociativity(int index, const std::vector<Associativity*>& associativity);
    void SetLetteringPreferences(LetteringPreferences* preferences);
    void SetAppendedText(AppendedText* text);
    void Dispose();

    Associativity* first_ = nullptr;
    Associativity* second_ = nullptr;
    std::optional<LetteringPreferences> lettering_;
    std::vector<std::string> before_;
};

class PmiData {
public:
    void Dispose();
};

class Annotation : public DisplayableObject {
public:
    explicit Annotation(tag_t tag) : DisplayableObject(tag) {}
    void SetViews(const std::vector<View*>& views);
    std::vector<View*> GetViews();
    void SetAnnotationOrigin(const Point3d& origin);
    Point3d AnnotationOrigin();
};

class Dimension : public Annotation {
public:
    explicit Dimension(tag_t tag) : Annotation(tag) {}
};

class PmiAttribute : public Annotation {
public:
    explicit PmiAttribute(tag_t tag) : Annotation(tag) {}
};

class DimensionCollection {
public:
    explicit DimensionCollection(tag_t part) : part_(part) {}
    // Both ends must be set; the text sits at the origin, in the plane of the transformation.
    Dimension* CreatePmiVerticalDimension(DimensionData* data, PmiData* pmi, Xform* plane,
                                          const Point3d& origin);
    Dimension* CreatePmiHorizontalDimension(DimensionData* data, PmiData* pmi, Xform* plane,
                                            const Point3d& origin);
    Dimension* CreatePmiParallelDimension(DimensionData* data, PmiData* pmi, Xform* plane,
                                          const Point3d& origin);
    Dimension* CreatePmiRadiusDimension(DimensionData* data, PmiData* pmi, Xform* plane, int radiusType,
                                        const Point3d& origin);
    Dimension* CreateMajorAngularDimension(DimensionData* data, const Point3d& origin);

private:
    Dimension* Make(const char* kind, DimensionData* data, Xform* plane, int radiusType,
                    const Point3d& origin);
    tag_t part_;
};

class LeaderData {
public:
    void SetStubSize(double size) { stubSize_ = size; }
    void SetStubSide(int side) { stubSide_ = side; }
    void SetArrowhead(int arrowhead) { arrowhead_ = arrowhead; }
    void SetVerticalAttachment(int attachment) { verticalAttachment_ = attachment; }
    // The object the leader points at, and where.
    void SetAttachment(NXObject* object, const Point3d& point) {
        object_ = object;
        point_ = point;
    }

    double stubSize_ = 0;
    int stubSide_ = 0, arrowhead_ = 0, verticalAttachment_ = 0;
    NXObject* object_ = nullptr;
    Point3d point_;
};

class PlaneBuilder {
public:
    void SetPlaneMethod(int method) { method_ = method; }
    int method_ = 0;
};

class OriginBuilder {
public:
    void SetAnchor(int anchor) { anchor_ = anchor; }
    void SetInferRelativeToGeometry(bool infer) { infer_ = infer; }
    void SetOriginPoint(const Point3d& point) { point_ = point; }
    PlaneBuilder* Plane() { return &plane_; }

    int anchor_ = 0;
    bool infer_ = false;
    Point3d point_;
    PlaneBuilder plane_;
};

class PmiCoordinateNoteBuilder {
public:
    explicit PmiCoordinateNoteBuilder(tag_t part) : part_(part) {}
    void SetTitle(const NXString& title) { title_ = title.str(); }
    void SetCategory(const NXString& category) { category_ = category.str(); }
    void SetIdentifier(const NXString& identifier) { identifier_ = identifier.str(); }
    void SetRevision(const NXString& revision) { revision_ = revision.str(); }
    void SetToggleLabel(bool label) { label_ = label; }
    void SetStringSuffixLabel(const NXString& suffix) { suffix_ = suffix.str(); }
    void SetTrackingPoint(Point* point) { tracking_ = point; }
    OriginBuilder* Origin() { return &origin_; }
    // The leaders of the note; the note's associated object is the first leader's.
    void AddLeader(LeaderData* leader) { leaders_.push_back(leader); }
    // The note; throws for a note without title or without a leader that points at an object.
    PmiAttribute* Commit();
    void Destroy();

private:
    tag_t part_;
    std::string title_, category_, identifier_, revision_, suffix_;
    bool label_ = false;
    Point* tracking_ = nullptr;
    OriginBuilder origin_;
    std::vector<LeaderData*> leaders_;
};

class PmiAttributeCollection {
public:
    explicit PmiAttributeCollection(tag_t part) : part_(part) {}
    // A builder of a new note (null: no note to edit).
    PmiCoordinateNoteBuilder* CreateCoordinateNoteBuilder(NXObject* note);

private:
    tag_t part_;
};

// The annotation side of a part: the data objects the dimension makers take and the collections.
class AnnotationManager {
public:
    explicit AnnotationManager(tag_t part) : part_(part), dimensions_(part), attributes_(part) {}
    DimensionData* NewDimensionData();
    Associativity* NewAssociativity();
    AppendedText* NewAppendedText();
    PmiData* NewPmiData();
    LeaderData* CreateLeaderData();
    // A copy of the part's lettering preferences.
    LetteringPreferences* GetLetteringPreferences();
    DimensionCollection* Dimensions() { return &dimensions_; }
    PmiAttributeCollection* PmiAttributes() { return &attributes_; }

private:
    tag_t part_;
    DimensionCollection dimensions_;
    PmiAttributeCollection attributes_;
};

} // namespace Annotations
} // namespace NXOpen
