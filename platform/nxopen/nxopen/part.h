// NXOpen's parts and what they hold: expressions, units, bodies, reference sets, views, the
// measure manager and the collections the feature builders draw on.
#pragma once

#include "platform/nxopen/nxopen/base.h"
#include "platform/nxopen/nxopen/session.h"

#include <memory>
#include <vector>

namespace NXOpen {

class Body;
class Face;
class Edge;
class Expression;
class ExpressionCollection;
class Unit;
class UnitCollection;
class BodyCollection;
class ReferenceSet;
class MeasureManager;
class MaterialManager;
class View;
class ViewCollection;
class PointCollection;
class DirectionCollection;
class AxisCollection;
class XformCollection;
class CoordinateSystemCollection;
class NXMatrixCollection;
class CurveCollection;
class SectionCollection;
class SketchCollection;
class PlaneCollection;
namespace Features {
class BaseFeatureCollection;
}
class ScRuleFactory;
class ScCollectorCollection;
class PartPreferences;
namespace Features {
class FeatureCollection;
}
namespace Assemblies {
class ComponentAssembly;
class AssemblyManager;
} // namespace Assemblies
namespace Drawings {
class DrawingSheetCollection;
class DraftingManager;
} // namespace Drawings
namespace Annotations {
class AnnotationManager;
}
namespace PDM {
class PdmPart;
}
namespace Routing {
class RouteManager;
}
class DisplayManager;
class GanttCollection;
namespace Mechatronics {
class PhysicsManager;
}
class WCS;
class ColorManager;
class Group;
class GatewayGroupBuilder;
namespace ProductInterface {
class Collection;
}
namespace PartFamily {
class Instance;
class TemplateManager;
} // namespace PartFamily

struct UpdateStatusEntry;

class BasePart : public DisplayableObject {
public:
    enum Units { UnitsInches = 0, UnitsMillimeters = 1 };
    enum SaveComponents { SaveComponentsFalse = 0, SaveComponentsTrue = 1 };
    enum CloseAfterSave { CloseAfterSaveFalse = 0, CloseAfterSaveTrue = 1 };
    enum CloseWholeTree { CloseWholeTreeFalse = 0, CloseWholeTreeTrue = 1 };
    enum CloseModified {
        CloseModifiedUseResponses = 0,
        CloseModifiedCloseModified = 1,
        CloseModifiedDontCloseModified = 2
    };

    explicit BasePart(tag_t tag);
    ~BasePart() override;

    NXString Leaf();
    NXString FullPath();
    bool IsModified();
    bool IsFullyLoaded();
    void LoadFully();
    // One save of the part's file: when ("yyyy-mm-dd hh:mm:ss", UTC), by whom, where, and the
    // version it made.
    struct HistoryEventInformation {
        NXString TimeStamp;
        NXString User;
        NXString Machine;
        int Version = 0;
    };
    // The file's saves, newest first; none for a part never saved.
    std::vector<HistoryEventInformation> GetHistoryInformation();
    // Takes the part off the display; its data stays in the session, as every part is whole in
    // memory here.
    void Undisplay();
    void LoadThisPartFully();
    // Makes the part's feature data ready for selection. The session holds every feature of every
    // part it has loaded, so there is nothing to load; each call is counted (test::FeatureDataLoads).
    void LoadFeatureDataForSelection();
    Units PartUnits();
    PartSaveStatus* Save(SaveComponents saveComponents, CloseAfterSave close);
    PartSaveStatus* SaveAs(const NXString& file);
    void Close(CloseWholeTree wholeTree, CloseModified modified, void* responses);
    void AssignPermanentName(const NXString& file);
    // The part's side in the data-management server; null for a part the server does not keep
    // (one not named by an encoded name, or a session not under Teamcenter).
    PDM::PdmPart* PDMPart();

    ExpressionCollection* Expressions();
    NXOpen::UnitCollection* UnitCollection();
    NXOpen::MeasureManager* MeasureManager();
    NXOpen::MaterialManager* MaterialManager();
    Assemblies::ComponentAssembly* ComponentAssembly();
    // Replacing components (replace_component.h).
    Assemblies::AssemblyManager* AssemblyManager();
    ViewCollection* Views();

    ReferenceSet* CreateReferenceSet();
    void DeleteReferenceSet(ReferenceSet* set);
    std::vector<ReferenceSet*> GetAllReferenceSets();
    NXOpen::ColorManager* Colors();                           // colors.h
    NXOpen::ProductInterface::Collection* ProductInterface(); // product_interface.h

protected:
    struct Collections;
    std::unique_ptr<Collections> c_;
};

class Part : public BasePart {
public:
    explicit Part(tag_t tag) : BasePart(tag) {}

    BodyCollection* Bodies();
    NXOpen::Features::FeatureCollection* Features();
    PointCollection* Points();
    DirectionCollection* Directions();
    AxisCollection* Axes();
    XformCollection* Xforms();
    CoordinateSystemCollection* CoordinateSystems();
    NXMatrixCollection* NXMatrices();
    CurveCollection* Curves();
    SectionCollection* Sections();
    SketchCollection* Sketches();
    PlaneCollection* Planes();                       // primitives.h
    Features::BaseFeatureCollection* BaseFeatures(); // primitives.h
    NXOpen::ScRuleFactory* ScRuleFactory();
    ScCollectorCollection* ScCollectors();
    PartPreferences* Preferences();
    Drawings::DrawingSheetCollection* DrawingSheets();
    Drawings::DrawingSheetCollection* DraftingDrawingSheets() { return DrawingSheets(); }
    Drawings::DraftingManager* DraftingManager();
    // PMI: dimensions and coordinate notes (annotations.h).
    Annotations::AnnotationManager* Annotations();
    // The template manager of a family template (throws for another part); Dispose ends it.
    PartFamily::TemplateManager* NewPartFamilyTemplateManager();
    // The instance side of a family instance (throws for another part).
    PartFamily::Instance* FamilyInstance();
    // What the last update of the part could not do, in the order it met it (holes.h).
    std::vector<UpdateStatusEntry> GetUpdateStatusReport();
    Routing::RouteManager* RouteManager();          // routing.h
    NXOpen::DisplayManager* DisplayManager();       // display.h
    Mechatronics::PhysicsManager* PhysicsManager(); // mechatronics.h
    NXOpen::GanttCollection* GanttCollection();     // mechatronics.h
    NXOpen::WCS* WCS();                             // wcs.h
    // A builder that names a group of the part (groups.h).
    GatewayGroupBuilder* CreateGatewayGroupBuilder(Group* group);
};

class PartModelingPreferences {
public:
    explicit PartModelingPreferences(tag_t part) : part_(part) {}
    bool OptimizeCurve();
    void SetOptimizeCurve(bool optimize);
    double DistanceToleranceData();
    void SetDistanceToleranceData(double tolerance);

private:
    tag_t part_;
};

class PartPreferences {
public:
    explicit PartPreferences(tag_t part) : modeling_(part) {}
    PartModelingPreferences* Modeling() { return &modeling_; }

private:
    PartModelingPreferences modeling_;
};

class Unit : public NXObject {
public:
    explicit Unit(tag_t tag) : NXObject(tag) {}
    NXString Name();
    NXString TypeName(); // the measure: "Length", "Angle", "Mass", "Constant"
    NXString Symbol();   // "mm", "in", "deg", "kg", ... ("" for a constant)
};

// Units are not objects of the part's model: the collection makes one object per unit name.
class UnitCollection {
public:
    explicit UnitCollection(tag_t part) : part_(part) {}
    Unit* FindObject(const NXString& name);
    Unit* GetBase(const NXString& measure);

private:
    tag_t part_;
};

class Expression : public NXObject {
public:
    explicit Expression(tag_t tag) : NXObject(tag) {}
    NXString Name();
    NXString RightHandSide();
    // The new text is evaluated at once; features that use the value change at the next update.
    void SetRightHandSide(const NXString& rhs);
    NXString Equation();
    NXString Type();
    double Value();
    void SetValue(double value);
    int IntegerValue();
    bool BooleanValue();
    NXString StringValue();
    Point3d PointValue();
    Vector3d VectorValue();
    Unit* Units();
    bool IsInterpartExpression() { return false; }
    // No expression of this session measures anything or is refused an edit by NX itself; a
    // user's lock refuses changes of the right-hand side.
    bool IsMeasurementExpression() { return false; }
    bool IsNoEdit() { return false; }
    bool IsUserLocked();
    void SetUserLocked(bool locked);
};

class ExpressionCollection {
public:
    explicit ExpressionCollection(tag_t part) : part_(part) {}
    // type "Number", "Integer", "Boolean", "String", "Point" or "Vector", or a measure ("Length",
    // "Angle", "Mass": a number in the part's base unit of it, whose Type is the measure); text
    // "name=rhs".
    Expression* CreateExpression(const NXString& type, const NXString& text);
    Expression* CreateWithUnits(const NXString& text, Unit* unit);
    Expression* CreateSystemExpression(const NXString& text);
    Expression* CreateSystemExpression(const NXString& type, const NXString& text);
    // Throws when the part has no expression of the name.
    Expression* FindObject(const NXString& name);
    void Delete(Expression* expression);
    std::vector<Expression*> ToArray();

private:
    tag_t part_;
};

class ReferenceSet : public DisplayableObject {
public:
    explicit ReferenceSet(tag_t tag) : DisplayableObject(tag) {}
    void SetName(const NXString& name);
    void AddObjectsToReferenceSet(const std::vector<NXObject*>& objects);
    void RemoveObjectsFromReferenceSet(const std::vector<NXObject*>& objects);
    std::vector<NXObject*> AskAllDirectMembers();
    bool HasMember(NXObject* object);
};

class View : public NXObject {
public:
    explicit View(tag_t tag) : NXObject(tag) {}
    Point3d Origin();
    double Scale();
    Matrix3x3 Matrix();
    void SetRotationTranslationScale(const Matrix3x3& matrix, const Point3d& origin, double scale);
    void Fit();
    std::vector<DisplayableObject*> AskVisibleObjects();
};

class ViewCollection {
public:
    explicit ViewCollection(tag_t part) : part_(part) {}
    View* WorkView();
    View* FindObject(const NXString& name);
    // The part's live views, in creation order.
    std::vector<View*> ToArray();

private:
    tag_t part_;
};

} // namespace NXOpen
