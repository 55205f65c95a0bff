// Script calls on the live proxies of a host session are outside input: any method name, call kind
// and argument list must end in a result or a script error. The proxies are documents, model
// definitions, model representations, feature definitions (datums, components, other objects),
// attributes (colours included), geometry items and geometry collections of a session made anew for
// every input (a call may change the model). The input is a sequence of calls: a target byte, a
// kind byte, a name (a byte: below 0x80 an index into the known names, else a length of raw UTF-8
// bytes that follow) and an argument count with tagged arguments (i int, d double, s text of a
// length byte and its bytes, b bool, n empty). Every length is checked against the bytes left.
// Saving, exports and new family members are left out: a script's file name would write files
// anywhere. Selections (empty and around the session's objects), the selection manager and its query
// callback are called the same way; the user's global selection holds a component and a face.
// The attributes listed by a solid part's definition and representation (its mass properties
// among them) are targets too.
#include "bench/catalog_installation.h"
#include "fuzz/script_arguments.h"
#include "platform/base/byte_cursor.h"
#include "platform/nxopen/nxopen/assemblies.h"
#include "platform/nxopen/nxopen/families.h"
#include "platform/nxopen/nxopen/features.h"
#include "platform/nxopen/nxopen/geometry.h"
#include "platform/nxopen/nxopen/part.h"
#include "platform/nxopen/nxopen/session.h"
#include "platform/nxopen/testing.h"
#include "platform/nxopen/uf_fam.h"
#include "platform/nxopen/uf_part.h"
#include "platform/nxopen/uf_undo.h"
#include "plugin/proxy/core/geometry/NXGeometryCollections.h"
#include "plugin/proxy/core/prxDocument.h"
#include "plugin/proxy/core/prxFeatureDefinition.h"
#include "plugin/proxy/core/prxGeometryItem.h"
#include "plugin/proxy/core/prxModelDefinition.h"
#include "plugin/proxy/core/prxModelRepresentation.h"
#include "plugin/proxy/core/prxNxObjects.h"
#include "plugin/proxy/online/prxSelection.h"
#include "plugin/proxy/online/prxSelectionManager.h"
#include "plugin/proxy/online/prxSelectionQueryCallback.h"
#include "tests/support/part_family.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

using namespace TviaCadProxies;

namespace {

constexpr int kMaxCalls = 32;
constexpr uint8_t kMaxArguments = 6;

const char* const kNames[] = {"GetScriptingRoot",
                              "ToString",
                              "IsValid",
                              "GetObjectType",
                              "GetName",
                              "GetAttributes",
                              "GetAttributesFilteredByFlags",
                              "GetAttributesFilteredByName",
                              "AddAttribute",
                              "GetFileName",
                              "GetAuxiliaryFileNames",
                              "GetRootModelDefinition",
                              "GetModelDefinitionByName",
                              "GetModelDefinitions",
                              "IsModified",
                              "IsRootModel",
                              "IsEmbedded",
                              "GetDocument",
                              "GetModelType",
                              "GetDefaultRepresentationName",
                              "GetDefaultRepresentation",
                              "GetRepresentationByName",
                              "GetRepresentations",
                              "GetRepresentationsFiltered",
                              "GetOwner",
                              "GetFamilyTableMemberName",
                              "GetLevelOfDetailName",
                              "GetViewName",
                              "GetRepresentationType",
                              "GetFeatures",
                              "GetComponents",
                              "CreateCsysOffsetMetaFeatures",
                              "GetAttributeClass",
                              "GetAttributeType",
                              "IsReadOnly",
                              "GetValue",
                              "SetValue",
                              "GetFeatureType",
                              "GetFeatureStatus",
                              "IsGrouped",
                              "GetGroupNames",
                              "IsPatterned",
                              "GetPatternNames",
                              "GetGeometry",
                              "GetNormal",
                              "GetUDirection",
                              "GetVDirection",
                              "GetOffset",
                              "GetPoint",
                              "GetDirection",
                              "GetPosition",
                              "GetReferencedModel",
                              "GetRepresentationName",
                              "AddToProductInterface",
                              "SetReferenceSet",
                              "SetLayer",
                              "GetGeometryType",
                              "GetItems",
                              "GetVertices",
                              "GetEdges",
                              "GetFaces",
                              "GetGeometryItemType",
                              "GetEdgeType",
                              "GetFaceType",
                              "GetMesh",
                              "GetOrigin",
                              "GetAxis1",
                              "GetAxis2",
                              "GetAngle1",
                              "GetAngle2",
                              "GetRadius",
                              "GetEndPoint1",
                              "GetEndPoint2",
                              "GetX",
                              "GetY",
                              "GetZ",
                              "GetXDirection",
                              "GetYDirection",
                              "GetZDirection",
                              "GetLength",
                              "GetAngle",
                              "GetOrientation",
                              "GetContext",
                              "SetContext",
                              "GetComponentPath",
                              "GetComponentPathList",
                              "SetComponentPath",
                              "SetComponentPathList",
                              "GetObject",
                              "SetObject",
                              "SetPoint",
                              "SetHighlight",
                              "GetComponentPathMatrix",
                              "Execute",
                              "CreateSelection",
                              "GetPreselections",
                              "ClearPreselections",
                              "AddPreselection",
                              "RemovePreselection",
                              "GetSelectionQueryCallback",
                              "CreateSelectionQuery",
                              "ResultSucceeded",
                              "GetFeatureByName",
                              "SearchComponents",
                              "IsGroupExisting",
                              "CreateGroup",
                              "DestroyGroup",
                              "CanExportToFormat",
                              "Regenerate",
                              "CreateAbsoluteCsys",
                              "CreateAbsolutePlane",
                              "CreateAbsoluteAxis",
                              "CreateCsysOffsetPlane"};

// A part family whose members are all loaded (nothing is looked for on disk or saved): the
// template's tag.
tag_t Family(const char* name, int members) {
    NXOpen::PartCollection* parts = NXOpen::Session::GetSession()->Parts();
    NXOpen::Part* part = parts->NewDisplay(name, NXOpen::BasePart::UnitsMillimeters);
    part->Expressions()->CreateExpression("Length", "width=5 // across");
    std::vector<std::string> names;
    for (int i = 0; i < members; ++i)
        names.push_back(std::string(name) + "_m" + std::to_string(i));
    wq5test::MakeFamilyMembers(wq5test::MakePartFamily(part, names), members);
    return part->Tag();
}

// The session: an assembly with one member, a loaded family, the family instance of a member
// whose parts are closed, a closed part, a deleted expression; all in memory. The proxies on them,
// and the geometry items and collections of a part with a drilled block and a cone, some of them
// undone again.
struct Session {
    std::vector<ProxyPtrT<cadObjectC>> targets;
    std::vector<ProxyPtrT<proxyObjectC>> selections; // selections, the manager, its callback
};

// A block with a hole and a cone, evaluated; every face, edge and vertex of them, the collections of
// the part and of the block feature, and proxies of a body that an undo took away.
void AddGeometry(Session& s) {
    nxopen::test::SetShapeEvaluation(true);
    NXOpen::Part* part =
        NXOpen::Session::GetSession()->Parts()->NewDisplay("geometry", NXOpen::BasePart::UnitsMillimeters);
    auto axis = [&](double x, double y, double z) {
        return part->Axes()->CreateAxis(
            part->Points()->CreatePoint({x, y, z}),
            part->Directions()->CreateDirection({x, y, z}, {0, 0, 1},
                                                NXOpen::SmartObject::UpdateOptionWithinModeling),
            NXOpen::SmartObject::UpdateOptionWithinModeling);
    };
    auto* block = part->Features()->CreateBlockFeatureBuilder(nullptr);
    block->SetOriginAndLengths({0, 0, 0}, "20", "10", "5");
    NXOpen::Features::Feature* blockFeature = block->CommitFeature();
    block->Destroy();
    auto* hole = part->Features()->CreateCylinderBuilder(nullptr);
    hole->Diameter()->SetRightHandSide("4");
    hole->Height()->SetRightHandSide("7");
    hole->SetAxis(axis(10, 5, -1));
    hole->BooleanOption()->SetType(NXOpen::GeometricUtilities::BooleanOperation::BooleanTypeSubtract);
    if (blockFeature && !blockFeature->GetBodies().empty())
        hole->BooleanOption()->SetTargetBodies({blockFeature->GetBodies().front()});
    hole->CommitFeature();
    hole->Destroy();
    UF_UNDO_mark_id_t mark = 0;
    UF_UNDO_set_mark(UF_UNDO_visible, nullptr, &mark);
    auto* cone = part->Features()->CreateConeBuilder(nullptr);
    cone->BaseDiameter()->SetRightHandSide("10");
    cone->TopDiameter()->SetRightHandSide("4");
    cone->Height()->SetRightHandSide("6");
    cone->SetAxis(axis(50, 0, 0));
    cone->CommitFeature();
    cone->Destroy();
    std::vector<ProxyPtrT<cadObjectC>> undone;
    for (NXOpen::Body* body : part->Bodies()->ToArray())
        for (NXOpen::Face* face : body->GetFaces()) {
            tag_t owner = part->Tag();
            const ProxyPtrT<cadFaceC> f = RIVU::NXGeometryItemC::createFace(owner, face);
            s.targets.emplace_back(f);
            undone.emplace_back(f);
        }
    const ProxyPtrT<cadModelRepresentationGeometryC> geometry(
        new RIVU::NXModelRepresentationGeometryC(part->Tag()));
    s.targets.emplace_back(geometry);
    const pageMemC<ProxyPtrT<cadGeometryItemC>> items = geometry->GetItems();
    for (int64_t i = 0; i < items.count(); ++i)
        s.targets.emplace_back(items[i]);
    UF_UNDO_undo_to_mark(mark, nullptr);
    for (tag_t tag : {blockFeature ? blockFeature->Tag() : tag_t{0}, tag_t{0}})
        s.targets.emplace_back(new RIVU::NXFeatureDefinitionGeometryC(tag));
    s.targets.emplace_back(new RIVU::NXModelRepresentationGeometryC(0));
}

// The attribute lists of the geometry part's definition and representation: its expressions, the
// mass properties of its solids and its colour, as attribute proxies of their own.
void AddAttributeLists(Session& s) {
    NXOpen::BasePart* part = NXOpen::Session::GetSession()->Parts()->FindObject("geometry");
    const ProxyPtrT<cadObjectC> owners[] = {
        ProxyPtrT<cadObjectC>(new RIVU::ModelDefinition(part->Tag())),
        ProxyPtrT<cadObjectC>(new RIVU::ModelRepresentation(part->Tag()))};
    for (const ProxyPtrT<cadObjectC>& owner : owners) {
        s.targets.push_back(owner);
        const mzComVariantArrayC list = owner->GetAttributes();
        for (int32_t i = 0; i < list.count(); ++i)
            s.targets.emplace_back(variantToProxy<cadAttributeC>(list.at(i)));
    }
}

Session Build() {
    nxopen::test::Reset();
    nxopen::test::SetShapeEvaluation(false);
    NXOpen::PartCollection* parts = NXOpen::Session::GetSession()->Parts();
    NXOpen::Part* member = parts->NewDisplay("member", NXOpen::BasePart::UnitsMillimeters);
    member->SetUserAttribute("Count", -1, 3, 0);
    member->SetUserAttribute("Size", -1, 2.5, 0);
    member->SetUserAttribute("Finish", -1, "matt", 0);
    NXOpen::Part* instance = parts->NewDisplay("instance", NXOpen::BasePart::UnitsInches);
    nxopen::test::MakeFamilyInstance(instance->Tag(), "template.prt");
    NXOpen::Part* closed = parts->NewDisplay("closed", NXOpen::BasePart::UnitsMillimeters);
    const tag_t closedTag = closed->Tag();
    closed->Close(NXOpen::BasePart::CloseWholeTreeFalse, NXOpen::BasePart::CloseModifiedCloseModified,
                  nullptr);
    const tag_t family = Family("family", 3);
    // A family instance whose member and template are no longer loaded.
    const tag_t gone = Family("gone", 1);
    tag_t goneInstance = 0;
    if (NXOpen::BasePart* goneMember = parts->FindObject("gone_m0")) {
        UF_PART_ask_family_instance(goneMember->Tag(), &goneInstance);
        goneMember->Close(NXOpen::BasePart::CloseWholeTreeFalse, NXOpen::BasePart::CloseModifiedCloseModified,
                          nullptr);
    }
    dynamic_cast<NXOpen::BasePart*>(NXOpen::NXObjectManager::Get(gone))
        ->Close(NXOpen::BasePart::CloseWholeTreeFalse, NXOpen::BasePart::CloseModifiedCloseModified, nullptr);
    NXOpen::Expression* expression = member->Expressions()->CreateExpression("Number", "e=1");
    const tag_t deleted = expression->Tag();
    member->Expressions()->Delete(expression);
    NXOpen::Part* assembly = parts->NewDisplay("assembly", NXOpen::BasePart::UnitsMillimeters);
    NXOpen::PartLoadStatus* status = nullptr;
    NXOpen::Assemblies::Component* component = assembly->ComponentAssembly()->AddComponent(
        member, "", "M", NXOpen::Point3d(), NXOpen::Matrix3x3(), -1, &status);
    if (status) status->Dispose();
    NXOpen::Assemblies::Component* root = assembly->ComponentAssembly()->RootComponent();
    const tag_t rootTag = root ? root->Tag() : tag_t{0},
                componentTag = component ? component->Tag() : tag_t{0};

    Session s;
    for (tag_t tag :
         {assembly->Tag(), rootTag, componentTag, member->Tag(), instance->Tag(), closedTag, tag_t{0}})
        s.targets.emplace_back(new RIVU::Document(tag));
    for (tag_t tag : {family, member->Tag(), componentTag, assembly->Tag(), tag_t{0}})
        s.targets.emplace_back(new RIVU::ModelDefinition(tag));
    for (tag_t tag : {family, member->Tag(), componentTag, goneInstance, deleted, tag_t{0}})
        s.targets.emplace_back(new RIVU::ModelRepresentation(tag));
    if (NXOpen::BasePart* m0 = parts->FindObject("family_m0"))
        s.targets.emplace_back(new RIVU::ModelRepresentation(m0->Tag()));
    // Feature definitions of the member's datums, a body feature, a plain coordinate system, an
    // expression, the assembly's components and objects that are gone; their attributes follow.
    const size_t firstFeature = s.targets.size();
    NXOpen::Features::DatumPlaneBuilder* plane = member->Features()->CreateDatumPlaneBuilder(nullptr);
    plane->SetOriginAndNormal(NXOpen::Point3d(0, 0, 10), NXOpen::Vector3d(0, 0, 1));
    NXOpen::Features::Feature* planeFeature = plane->CommitFeature();
    plane->Destroy();
    NXOpen::CartesianCoordinateSystem* csys = member->CoordinateSystems()->CreateCoordinateSystem(
        NXOpen::Point3d(10, 20, 30), NXOpen::Matrix3x3(), false);
    NXOpen::CartesianCoordinateSystem* loose =
        member->CoordinateSystems()->CreateCoordinateSystem(NXOpen::Point3d(), NXOpen::Matrix3x3(), false);
    NXOpen::Features::DatumCsysBuilder* datum = member->Features()->CreateDatumCsysBuilder(nullptr);
    datum->SetCsys(csys);
    NXOpen::Features::Feature* csysFeature = datum->CommitFeature();
    datum->Destroy();
    NXOpen::Features::BlockFeatureBuilder* block = member->Features()->CreateBlockFeatureBuilder(nullptr);
    block->SetOriginAndLengths(NXOpen::Point3d(), "1", "2", "3");
    NXOpen::Features::Feature* blockFeature = block->CommitFeature();
    block->Destroy();
    NXOpen::Expression* width = member->Expressions()->CreateExpression("Number", "width=4");
    for (tag_t tag : {planeFeature ? planeFeature->Tag() : tag_t{0},
                      csysFeature ? csysFeature->Tag() : tag_t{0}, csys->Tag(), loose->Tag(),
                      blockFeature ? blockFeature->Tag() : tag_t{0}, width->Tag(), deleted, tag_t{0}})
        s.targets.emplace_back(RIVU::createFeatureDefinition(member->Tag(), tag));
    for (tag_t tag : {componentTag, rootTag})
        s.targets.emplace_back(RIVU::createFeatureDefinition(assembly->Tag(), tag));
    const size_t lastFeature = s.targets.size();
    for (size_t i = firstFeature; i < lastFeature; ++i) {
        const mzComVariantArrayC list = s.targets[i]->GetAttributes();
        for (int32_t j = 0; j < list.count(); ++j)
            s.targets.emplace_back(variantToProxy<cadAttributeC>(list.at(j)));
    }
    // The attributes of the member's document, with their sub-parameters.
    const ProxyPtrT<cadDocumentC> document(new RIVU::Document(member->Tag()));
    const mzComVariantArrayC attributes = document->GetAttributes();
    for (int32_t i = 0; i < attributes.count(); ++i) {
        const ProxyPtrT<cadAttributeC> a = variantToProxy<cadAttributeC>(attributes.at(i));
        s.targets.emplace_back(a);
        const mzComVariantArrayC subs = a->GetAttributes();
        for (int32_t j = 0; j < subs.count(); ++j)
            s.targets.emplace_back(variantToProxy<cadAttributeC>(subs.at(j)));
    }
    AddGeometry(s);
    AddAttributeLists(s);
    tag_t face = 0; // a face the undo left
    for (const ProxyPtrT<cadObjectC>& t : s.targets)
        if (auto* item = dynamic_cast<cadFaceC*>(t.get()); item && face == 0) {
            const tag_t tag = RIVU::NXGeometryItemC::getNativeHandle(ProxyPtrT<cadGeometryItemC>(item));
            if (RIVU::resolveTag(tag)) face = tag;
        }
    nxopen::test::UserInterface().globalSelection = {componentTag, face};
    s.selections.emplace_back(new RIVU::Selection);
    for (tag_t tag :
         {componentTag, rootTag, face, member->Tag(), blockFeature ? blockFeature->Tag() : tag_t{0}})
        if (NXOpen::TaggedObject* object = RIVU::resolveTag(tag))
            s.selections.emplace_back(new RIVU::Selection(object));
    s.selections.emplace_back(new RIVU::SelectionManager);
    s.selections.emplace_back(new RIVU::SelectionCallback(mzComStringC("face")));
    return s;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool installed = [] {
        wq5bench::InstallCatalogCore(WQ5_FUZZ_CORE_MODULE);
        return true;
    }();
    (void)installed;
    const Session session = Build();

    platform::base::ByteCursor in(data, size);
    for (int call = 0; call < kMaxCalls && !in.AtEnd(); ++call) {
        uint8_t target = 0, kind = 0, nameByte = 0, count = 0;
        std::string name;
        if (!in.U8(&target) || !in.U8(&kind) || !in.U8(&nameByte)) break;
        if (nameByte < 0x80)
            name = kNames[nameByte % std::size(kNames)];
        else if (!Text(in, nameByte - 0x80u, name))
            break;
        if (!in.U8(&count) || count > kMaxArguments) break;
        mzComVariantArrayC arguments;
        bool complete = true;
        for (uint8_t i = 0; i < count && complete; ++i) {
            mzComVariantC value;
            complete = Argument(in, value);
            arguments.append(value);
        }
        if (!complete) break;
        std::string lower = name;
        std::transform(lower.begin(), lower.end(), lower.begin(),
                       [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
        if (lower.rfind("save", 0) == 0 || lower.rfind("addfamilytablerepresentation", 0) == 0) continue;
        const size_t index = target % (session.targets.size() + session.selections.size());
        proxyObjectC* object = index < session.targets.size()
                                   ? static_cast<proxyObjectC*>(session.targets[index].get())
                                   : session.selections[index - session.targets.size()].get();
        if (!object) continue;
        const mzComPtrT<mzIDispatch> dispatch(static_cast<mzIDispatch*>(object));
        mzComVariantC result;
        mzComPtrT<mzIException> error;
        const mzStatus status =
            dispatch->invokeByName(mzComStringC::fromUtf8(name.c_str(), static_cast<int32_t>(name.size())),
                                   kind & 0x0F, arguments, result, error);
        if (status != mzStatusOk && !error) std::abort();
    }
    return 0;
}
