// The feature definitions over a session of the CAD host: the factory's choice of class and tag,
// datum geometry and positions, status bits, names, layers, reference sets, attributes, groups,
// patterns, the product interface, the script methods and the colour attributes.
#include "platform/nxopen/model/ops.h"
#include "platform/nxopen/nxopen/assemblies.h"
#include "platform/nxopen/nxopen/colors.h"
#include "platform/nxopen/nxopen/component_patterns.h"
#include "platform/nxopen/nxopen/features.h"
#include "platform/nxopen/nxopen/part.h"
#include "platform/nxopen/nxopen/product_interface.h"
#include "platform/nxopen/uf_csys.h"
#include "platform/nxopen/uf_disp.h"
#include "platform/nxopen/uf_group.h"
#include "platform/nxopen/uf_modl.h"
#include "platform/nxopen/uf_obj.h"
#include "plugin/TviaCore/loader/proxy_factory.h"
#include "plugin/TviaCore/loader/proxyobj.h"
#include "plugin/TviaCore/mzcomengine.h"
#include "plugin/geomcore/cdlklib/ugtviaattr.h"
#include "plugin/proxy/core/attributes/prxColorPropertyAttribute.h"
#include "plugin/proxy/core/attributes/prxParameterAttribute.h"
#include "plugin/proxy/core/features/prxComponentFeatureDefinition.h"
#include "plugin/proxy/core/features/prxDatumFeatureDefinitions.h"
#include "plugin/proxy/core/prxFeatureDefinition.h"
#include "plugin/proxy/core/prxModelDefinition.h"
#include "plugin/proxy/core/prxModelRepresentation.h"
#include "tests/plugin/TviaCore/runtime_test_support.h"
#include "tests/plugin/proxy/core/family_fixture.h"
#include "tests/plugin/proxy/core/proxy_constants.h"
#include "tests/plugin/proxy/core/proxy_errors.h"
#include "tests/plugin/proxy/core/test_name.h"
#include "tests/support/lua_script_objects.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace wq5test {
namespace {

using namespace TviaCadProxies;
using RIVU::createFeatureDefinition;
using RIVU::FeatureDefinition;

// The bits do not overlap, so a combined status can be compared as one number: regenerated and
// suppressed is 0x2002, incomplete and failed is 0x480. SetUp puts these values into the proxies'
// constants, so both sides use the same ones.
constexpr int32_t kRegenerated = 0x2, kFailed = 0x80, kIncomplete = 0x400, kSuppressed = 0x2000,
                  kHidden = 0x4000;

// Used for folder names, so that each test works on files of its own.
std::string TestName() {
    return CurrentTestName("proxy_features_");
}

// A null definition gives 0, the same as a definition that holds no feature, so compare against a
// tag known to be nonzero.
tag_t FeatureTag(const ProxyPtrT<cadFeatureDefinitionC>& d) {
    return FeatureDefinition::getNativeHandle(d);
}

std::string Text(const mzComStringC& s) {
    return s.toUtf8();
}

// There is one text per entry, in list order. Entries that are objects still count, which is why
// the size can be used to count attributes.
std::vector<std::string> Texts(const mzComVariantArrayC& list) {
    std::vector<std::string> out;
    for (int32_t i = 0; i < list.count(); ++i)
        out.push_back(list.at(i).asString().toUtf8());
    return out;
}

// Copies the sixteen values in storage order, so the expected lists below also pin down where the
// translation sits.
std::vector<double> Values(const matrixC4x4<double>& m) {
    return std::vector<double>(m.m, m.m + 16);
}

// Each test gets an empty part, the proxies' constants with the status bits above, and helpers
// that build datums, features of a given type and a small assembly. Definitions are then made by
// the factory or constructed directly, and their answers are checked against the host.
class Features : public nxtest::Fresh {
protected:
    void SetUp() override {
        nxtest::Fresh::SetUp();
        SetTestConstants();
        // The reference matters: the assignments have to land in the shared constants that the
        // proxies read, not in a copy. They come after SetTestConstants, so these values stand
        // whatever it set.
        cachedProxyConstantsS& c = cachedProxyConstants();
        c.featureStatus_REGENERATED = kRegenerated;
        c.featureStatus_FAILED = kFailed;
        c.featureStatus_INCOMPLETE = kIncomplete;
        c.featureStatus_SUPPRESSED = kSuppressed;
        c.featureStatus_HIDDEN = kHidden;
        part = nxtest::NewPart(nxtest::TempDir(TestName()) + "/part.prt");
    }
    void TearDown() override {
        // Counted before the base class tears the session down, so that a buffer the proxies did
        // not free still shows. TearDown also runs after a failed ASSERT, so tests that stop early
        // are counted too.
        EXPECT_EQ(nxopen::test::OutstandingAllocations(), 0u);
        nxtest::Fresh::TearDown();
    }

    // Passing nullptr to the builder asks for a new feature instead of editing one. The builder is
    // destroyed once it has committed, and the feature stays in the part.
    NXOpen::Features::Feature* Plane(NXOpen::Point3d origin, NXOpen::Vector3d normal) {
        NXOpen::Features::DatumPlaneBuilder* b = part->Features()->CreateDatumPlaneBuilder(nullptr);
        b->SetOriginAndNormal(origin, normal);
        NXOpen::Features::Feature* f = b->CommitFeature();
        b->Destroy();
        return f;
    }
    // Through the optional argument a caller also gets the coordinate-system object the feature
    // was built from. Its tag differs from the feature's, and several tests depend on that
    // difference.
    NXOpen::Features::Feature* Csys(NXOpen::Point3d origin,
                                    NXOpen::CartesianCoordinateSystem** made = nullptr) {
        NXOpen::CartesianCoordinateSystem* csys =
            part->CoordinateSystems()->CreateCoordinateSystem(origin, NXOpen::Matrix3x3(), false);
        NXOpen::Features::DatumCsysBuilder* b = part->Features()->CreateDatumCsysBuilder(nullptr);
        b->SetCsys(csys);
        NXOpen::Features::Feature* f = b->CommitFeature();
        b->Destroy();
        if (made) *made = csys;
        return f;
    }
    // A feature of any type text, as NX's other features give them.
    tag_t FeatureOfType(const std::string& type) {
        // This goes past the builders and adds a bare record to the part's model, with a type text
        // and no boolean. Such a feature has no body and no datum geometry, which the error cases
        // rely on.
        nxopen::model::FeatureData data;
        data.type = type;
        data.boolean = nxopen::model::kBoolNone;
        return nxopen::model::AddFeature(part->Tag(), data);
    }
    // An assembly with the children C1, C2, C3 of one saved part (C1 at the point).
    NXOpen::Part* Assembly(std::vector<NXOpen::Assemblies::Component*>& children,
                           NXOpen::Point3d first = NXOpen::Point3d(100, 0, 0)) {
        // The folder depends only on the test's name, so a second call within one test would aim
        // at the same files.
        const std::string dir = nxtest::TempDir(TestName() + "_asm");
        NXOpen::Part* child = nxtest::NewPart(dir + "/child.prt");
        nxtest::Block(child, 0, 0, 0, 10, 10, 10);
        // The reference set is created before the save so that it belongs to the file the
        // components load. It is left without members, since the tests only need a set of that
        // name to exist.
        NXOpen::ReferenceSet* set = child->CreateReferenceSet();
        set->SetName("MODEL");
        child->SaveAs(dir + "/child.prt")->Dispose();
        NXOpen::Part* assembly = nxtest::NewPart(dir + "/asm.prt");
        for (const char* name : {"C1", "C2", "C3"}) {
            NXOpen::PartLoadStatus* status = nullptr;
            // The second character of the name picks the position: "C1" goes to the point passed
            // in, while "C2" and "C3" go to the origin.
            children.push_back(assembly->ComponentAssembly()->AddComponent(
                dir + "/child.prt", "", name, name[1] == '1' ? first : NXOpen::Point3d(), NXOpen::Matrix3x3(),
                -1, &status));
            if (status) status->Dispose();
        }
        return assembly;
    }

    InstalledCore core;
    NXOpen::Part* part = nullptr;
};

// The table covers both decisions of the factory: which class stands for an object, and whether
// the definition holds the object's own tag or that of the feature behind it.
TEST_F(Features, TheFactoryPicksTheClassAndTheTagByTheObject) {
    NXOpen::Features::Feature* plane = Plane({0, 0, 10}, {0, 0, 1});
    // The datum plane object and its feature have different tags. The first two rows of the table
    // expect both to lead to the feature's.
    const tag_t planeObject = dynamic_cast<NXOpen::Features::DatumPlaneFeature*>(plane)->DatumPlane()->Tag();
    const tag_t axis = FeatureOfType("absolute_datum_axis");
    const tag_t other = FeatureOfType("EXTRUDE");
    NXOpen::Features::Feature* csys = Csys({1, 2, 3});
    NXOpen::Features::Feature* block = nxtest::Block(part, 0, 0, 0, 1, 1, 1);
    NXOpen::Body* body = nxtest::FirstBody(part);
    const tag_t face = body->GetFaces().front()->Tag();
    // The body is put into the model directly, with no feature creating it. The search for its
    // feature finds nothing, so the definition exists but holds 0 and is invalid.
    const tag_t bare = nxopen::model::M().Create(70, 0, part->Tag(), nxopen::model::BodyData{}, true).tag;
    tag_t expression = 0;
    // An expression is neither a feature nor a body, so the factory falls back to the unknown
    // class and keeps the expression's own tag.
    UF_MODL_create_exp_tag("w=4", &expression);
    std::vector<NXOpen::Assemblies::Component*> children;
    Assembly(children);

    struct Case {
        const char* what;
        tag_t object;
        const char* type; // the feature type text
        tag_t tag;        // the feature tag held
        bool valid;
    } cases[] = {
        {"datum plane object", planeObject, "cadPlaneFeatureDefinitionC", plane->Tag(), true},
        {"datum plane feature", plane->Tag(), "cadPlaneFeatureDefinitionC", plane->Tag(), true},
        {"axis type in another case", axis, "cadAxisFeatureDefinitionC", axis, true},
        {"datum csys", csys->Tag(), "cadCsysFeatureDefinitionC", csys->Tag(), true},
        {"other feature", other, "cadUnknownFeatureDefinitionC", other, true},
        {"body", body->Tag(), "cadUnknownFeatureDefinitionC", block->Tag(), true},
        {"face", face, "cadUnknownFeatureDefinitionC", block->Tag(), true},
        {"body without a feature", bare, "cadUnknownFeatureDefinitionC", 0, false},
        {"expression", expression, "cadUnknownFeatureDefinitionC", expression, true},
        {"component", children[2]->Tag(), "cadComponentFeatureDefinitionC", children[2]->Tag(), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The component's row also passes the plain part as owner, although the component lives in
        // the assembly. The class therefore follows from the object, not from the owner.
        const ProxyPtrT<cadFeatureDefinitionC> d = createFeatureDefinition(part->Tag(), c.object);
        // Even the body without a feature gets a definition. The factory reports such a case
        // through IsValid, not through a null result.
        ASSERT_TRUE(d);
        EXPECT_EQ(Text(d->GetFeatureType()), c.type);
        // The object type is the common interface's name in every row; the feature type is what
        // tells the classes apart.
        EXPECT_EQ(Text(d->GetObjectType()), "cadFeatureDefinitionC");
        EXPECT_EQ(FeatureTag(d), c.tag);
        EXPECT_EQ(d->IsValid(), c.valid);
    }
    // The class's own name answers the object.
    const ProxyPtrT<cadFeatureDefinitionC> d = createFeatureDefinition(part->Tag(), plane->Tag());
    mzComPtrT<mzIUnknown> out;
    // Both the short name and the full interface name are answered, while the name of a sibling
    // class is turned down.
    EXPECT_EQ(d->queryInterface(mzIIDS("PlaneFeatureDefinition"), out), mzStatusOk);
    EXPECT_EQ(d->queryInterface(mzIIDS("cadPlaneFeatureDefinitionC"), out), mzStatusOk);
    EXPECT_NE(d->queryInterface(mzIIDS("AxisFeatureDefinition"), out), mzStatusOk);
    EXPECT_EQ(FeatureDefinition::getNativeHandle(ProxyPtrT<cadFeatureDefinitionC>()), 0u);
    // The classes reach the proxy factory, with their interfaces as bases, when the server starts.
    ASSERT_EQ(mzComEngineStartup(), 0u);
    for (const char* name : {"PlaneFeatureDefinition", "AxisFeatureDefinition", "CsysFeatureDefinition",
                             "UnknownFeatureDefinition", "ComponentFeatureDefinition"}) {
        SCOPED_TRACE(name);
        EXPECT_TRUE(
            proxyFactoryC::instance()->isA(mzComStringC(name), mzComStringC("cadFeatureDefinitionC")));
    }
    // Pairs with the successful startup above. The checks in the loop are EXPECTs, so a mismatch
    // there does not skip the shutdown.
    mzComEngineShutdown();
}

// The definitions are constructed directly instead of through the factory, so that a class can
// also be tried on a feature it does not fit.
TEST_F(Features, DatumsAndPositionsAreReadFromTheHost) {
    NXOpen::Features::Feature* up = Plane({0, 0, 10}, {0, 0, 1});
    NXOpen::Features::Feature* down = Plane({0, 0, 10}, {0, 0, -1});
    auto plane = [&](NXOpen::Features::Feature* f) {
        return ProxyPtrT<cadPlaneFeatureDefinitionC>(new RIVU::PlaneFeatureDefinition(part->Tag(), f->Tag()));
    };
    // The offset is signed along the normal. For origin (0,0,10) the normal (0,0,1) gives 10, and
    // the opposite normal (0,0,-1) gives -10 for the same place.
    EXPECT_DOUBLE_EQ(plane(up)->GetOffset(), 10);
    EXPECT_DOUBLE_EQ(plane(down)->GetOffset(), -10);
    EXPECT_EQ(plane(down)->GetNormal(), (vectorC3d<double>{0, 0, -1}));
    // U and V are the first two rows of the matrix of the feature's datum plane.
    tag_t matrix = 0;
    // The normal alone does not fix the two directions within the plane, so the expected values
    // are asked from the host instead of being written down here.
    UF_CSYS_ask_matrix_of_object(dynamic_cast<NXOpen::Features::DatumPlaneFeature*>(up)->DatumPlane()->Tag(),
                                 &matrix);
    double m[9] = {};
    UF_CSYS_ask_matrix_values(matrix, m);
    EXPECT_EQ(plane(up)->GetUDirection(), (vectorC3d<double>{m[0], m[1], m[2]}));
    EXPECT_EQ(plane(up)->GetVDirection(), (vectorC3d<double>{m[3], m[4], m[5]}));

    // A feature of another kind has no plane.
    const tag_t other = FeatureOfType("EXTRUDE");
    // The factory would give an EXTRUDE the unknown class. Constructing the plane class by hand
    // succeeds, and the error comes only when plane data is asked for.
    const auto wrong =
        ProxyPtrT<cadPlaneFeatureDefinitionC>(new RIVU::PlaneFeatureDefinition(part->Tag(), other));
    EXPECT_EQ(ErrorOf([&] { wrong->GetOffset(); }), "-1 -1 Proxies Couldn't retrieve plane data.");
    EXPECT_EQ(ErrorOf([&] { wrong->GetUDirection(); }), "-1 -1 Proxies Couldn't retrieve plane data.");
    const auto axis =
        ProxyPtrT<cadAxisFeatureDefinitionC>(new RIVU::AxisFeatureDefinition(part->Tag(), other));
    EXPECT_EQ(ErrorOf([&] { axis->GetPoint(); }), "-1 -1 Proxies Couldn't retrieve axis data.");

    NXOpen::CartesianCoordinateSystem* plain = nullptr;
    NXOpen::Features::Feature* csys = Csys({10, 20, 30}, &plain);
    const auto position =
        ProxyPtrT<cadCsysFeatureDefinitionC>(new RIVU::CsysFeatureDefinition(part->Tag(), csys->Tag()));
    // The translation sits in the last column here: 10, 20 and 30 are at indices 3, 7 and 11.
    EXPECT_EQ(Values(position->GetPosition()),
              (std::vector<double>{1, 0, 0, 10, 0, 1, 0, 20, 0, 0, 1, 30, 0, 0, 0, 1}));
    // A coordinate-system object is no datum coordinate system: sixteen zeros.
    const auto object =
        ProxyPtrT<cadCsysFeatureDefinitionC>(new RIVU::CsysFeatureDefinition(part->Tag(), plain->Tag()));
    // Unlike the plane and the axis, the coordinate system raises no error for an object of the
    // wrong kind, so a caller has to recognise the zero matrix.
    EXPECT_EQ(Values(object->GetPosition()), std::vector<double>(16, 0.0));

    std::vector<NXOpen::Assemblies::Component*> children;
    NXOpen::Part* assembly = Assembly(children);
    const auto component = ProxyPtrT<cadComponentFeatureDefinitionC>(
        new RIVU::ComponentFeatureDefinition(assembly->Tag(), children[0]->Tag()));
    // A component's translation sits in the last row instead: the 100 of C1 is at index 12. Code
    // that reads both kinds of position has to allow for the two layouts.
    EXPECT_EQ(Values(component->GetPosition()),
              (std::vector<double>{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 100, 0, 0, 1}));
}

TEST_F(Features, StatusBitsFollowTheObjectsState) {
    NXOpen::Features::Feature* plane = Plane({0, 0, 0}, {0, 0, 1});
    NXOpen::Features::Feature* gone = Plane({0, 0, 1}, {0, 0, 1});
    tag_t expression = 0;
    UF_MODL_create_exp_tag("w=4", &expression);
    // The definitions are made while all three objects are alive and unsuppressed. They hold a tag
    // and ask the host on each call, so the later changes must show without building new ones.
    const ProxyPtrT<cadFeatureDefinitionC> live = createFeatureDefinition(part->Tag(), plane->Tag());
    const ProxyPtrT<cadFeatureDefinitionC> dead = createFeatureDefinition(part->Tag(), gone->Tag());
    const ProxyPtrT<cadFeatureDefinitionC> plain = createFeatureDefinition(part->Tag(), expression);
    EXPECT_EQ(live->GetFeatureStatus(), kRegenerated);
    // A plain object reports its live state, not SUPPRESSED.
    EXPECT_EQ(plain->GetFeatureStatus(), kRegenerated);
    plane->Suppress();
    // Suppressing adds a bit and does not replace the state: 0x2 becomes 0x2002.
    EXPECT_EQ(live->GetFeatureStatus(), kRegenerated | kSuppressed);
    // Only the host's object goes away; the definition keeps the dead tag and still has to answer.
    // Its status loses the regenerated bit and becomes 0x480, and its name is empty instead of
    // raising an error.
    nxopen::model::DeleteFeatures({gone->Tag()});
    EXPECT_EQ(dead->GetFeatureStatus(), kIncomplete | kFailed);
    EXPECT_FALSE(dead->IsValid());
    EXPECT_EQ(Text(dead->GetName()), "");

    std::vector<NXOpen::Assemblies::Component*> children;
    NXOpen::Part* assembly = Assembly(children);
    // Makes a fresh definition for each question, from the tag of the child at that index.
    auto component = [&](int i) {
        return ProxyPtrT<cadFeatureDefinitionC>(
            new RIVU::ComponentFeatureDefinition(assembly->Tag(), children[i]->Tag()));
    };
    EXPECT_EQ(component(0)->GetFeatureStatus(), kRegenerated);
    children[1]->Blank();
    // Hiding likewise adds to the regenerated state: 0x2 and 0x4000 give 0x4002.
    EXPECT_EQ(component(1)->GetFeatureStatus(), kRegenerated | kHidden);
    children[2]->Suppress();
    // Only the suppressed bit is tested, so the other bits of a suppressed component are left
    // open.
    EXPECT_TRUE(component(2)->GetFeatureStatus() & kSuppressed);
    // A component whose part is closed is suppressed.
    dynamic_cast<NXOpen::BasePart*>(children[0]->Prototype())
        ->Close(NXOpen::BasePart::CloseWholeTreeFalse, NXOpen::BasePart::CloseModifiedCloseModified, nullptr);
    // The same component answered plain regenerated above. It was not suppressed itself, so the
    // bit comes from closing the part it refers to.
    EXPECT_TRUE(component(0)->GetFeatureStatus() & kSuppressed);
}

TEST_F(Features, ComponentsAreNamedByTheirPlaceAndReferenceTheirPart) {
    std::vector<NXOpen::Assemblies::Component*> children;
    NXOpen::Part* assembly = Assembly(children);
    const auto third = ProxyPtrT<cadComponentFeatureDefinitionC>(
        new RIVU::ComponentFeatureDefinition(assembly->Tag(), children[2]->Tag()));
    // The name is the component's one-based place in the assembly followed by its own name. The
    // representation name below leaves the place out.
    EXPECT_EQ(Text(third->GetName()), "3: C3");
    EXPECT_TRUE(third->IsValid());
    EXPECT_EQ(Text(third->GetRepresentationName()), "C3");
    const ProxyPtrT<cadModelDefinitionC> model = third->GetReferencedModel();
    ASSERT_TRUE(model);
    // The referenced model is the definition of the child part, so its handle is the prototype's
    // tag and not the component's.
    EXPECT_EQ(static_cast<RIVU::ModelDefinition*>(model.get())->getHandle(), children[2]->Prototype()->Tag());
    // The root component is no child of the assembly and so has no place to be named by. It gets
    // the placeholder name and counts as invalid, although the component itself exists.
    const auto root = ProxyPtrT<cadComponentFeatureDefinitionC>(new RIVU::ComponentFeatureDefinition(
        assembly->Tag(), assembly->ComponentAssembly()->RootComponent()->Tag()));
    EXPECT_EQ(Text(root->GetName()), "<unknown>");
    EXPECT_FALSE(root->IsValid());
    // A deleted component answers its texts.
    const tag_t gone = children[1]->Tag();
    // Only the tag saved above is used from here on, since the pointer in children[1] no longer
    // refers to a live component.
    assembly->ComponentAssembly()->RemoveComponent(children[1]);
    const auto removed = ProxyPtrT<cadComponentFeatureDefinitionC>(
        new RIVU::ComponentFeatureDefinition(assembly->Tag(), gone));
    EXPECT_FALSE(removed->IsValid());
    EXPECT_EQ(Text(removed->GetName()), "<unknown>");
    // The removed component has two ways to answer: the referenced model is a null proxy, so
    // callers must test it, while the position on the next line raises an error.
    EXPECT_FALSE(removed->GetReferencedModel());
    EXPECT_EQ(ErrorOf([&] { removed->GetPosition(); }), "-1 -1 Proxies Couldn't retrieve referenced model");
}

// The list has to follow the order in which the children were added, because the names carry their
// place.
TEST_F(Features, ARepresentationListsItsComponentsInOrder) {
    std::vector<NXOpen::Assemblies::Component*> children;
    NXOpen::Part* assembly = Assembly(children);
    const ProxyPtrT<cadModelRepresentationC> representation(new RIVU::ModelRepresentation(assembly->Tag()));
    const mzComVariantArrayC list = representation->GetComponents();
    std::vector<std::string> names;
    for (int32_t i = 0; i < list.count(); ++i) {
        const ProxyPtrT<cadComponentFeatureDefinitionC> c =
            variantToProxy<cadComponentFeatureDefinitionC>(list.at(i));
        // An entry that does not convert to a component definition comes back null. Stopping here
        // keeps the following lines from dereferencing it.
        ASSERT_TRUE(c);
        names.push_back(Text(c->GetName()));
        // Each listed definition has to know the assembly as its owner. The static_cast is
        // unchecked and relies on the list holding RIVU::ComponentFeatureDefinition objects.
        EXPECT_EQ(static_cast<RIVU::ComponentFeatureDefinition*>(c.get())->getOwnerTag(), assembly->Tag());
    }
    EXPECT_EQ(names, (std::vector<std::string>{"1: C1", "2: C2", "3: C3"}));
    // A part without components has none; a representation of nothing is refused.
    EXPECT_EQ(ProxyPtrT<cadModelRepresentationC>(new RIVU::ModelRepresentation(part->Tag()))
                  ->GetComponents()
                  .count(),
              0);
    // Building a representation on 0 is accepted and the refusal comes with the first question.
    // That differs from a part without components, which gives an empty list and no error.
    const ProxyPtrT<cadModelRepresentationC> none(new RIVU::ModelRepresentation(0));
    EXPECT_EQ(ErrorOf([&] { none->GetComponents(); }), "-1 -1 Proxies Representation Handle Is Not Valid.");
}

// The script methods, called by name as a script calls them.
int32_t Call(const ProxyPtrT<cadFeatureDefinitionC>& d, const char* method, const mzComVariantArrayC& args,
             std::string* error = nullptr) {
    // The result and the exception come back through the last two arguments, so the status has to
    // be checked before the result is used.
    mzComVariantC result;
    mzComPtrT<mzIException> exception;
    const mzStatus status = d->invokeByName(mzComStringC(method), kProxyCall, args, result, exception);
    if (status != mzStatusOk) {
        // The text is written only if the call failed with an exception and the caller wants it. A
        // successful call leaves the string as it was, which is why the tests clear it between
        // calls.
        if (error && exception) {
            mzComStringC category, text;
            exception->getCategory(category);
            exception->getMessage(text);
            *error = category.toUtf8() + ": " + text.toUtf8();
        }
        // A failed call comes back as -100 minus its status, so -101 for a status of 1. The
        // methods' own codes in these tests are 0, 1 and 2, so the two cannot be confused there.
        return -100 - static_cast<int32_t>(status);
    }
    int32_t value = 0;
    result.toInt(value);
    return value;
}

// Wraps a single argument. Methods without arguments are called with an empty list instead.
mzComVariantArrayC Args(const mzComVariantC& value) {
    mzComVariantArrayC args;
    args.append(value);
    return args;
}

// Codes as the table shows them: 2 for a layer outside the accepted range, 1 for a refusal, 0 for
// success. Coordinate systems have rows of their own, and for them the code alone does not tell
// whether the layer moved.
TEST_F(Features, SetLayerTakesLayersOneTo256AndTheCsysRowsKeepTheirCodes) {
    NXOpen::Features::Feature* plane = Plane({0, 0, 0}, {0, 0, 1});
    const tag_t planeObject = dynamic_cast<NXOpen::Features::DatumPlaneFeature*>(plane)->DatumPlane()->Tag();
    // Three tags are told apart here: the datum feature, the coordinate system it holds, and a
    // loose one that belongs to no feature. The table expects different codes for them.
    NXOpen::CartesianCoordinateSystem* held = nullptr;
    NXOpen::Features::Feature* datumCsys = Csys({0, 0, 0}, &held);
    NXOpen::CartesianCoordinateSystem* loose =
        part->CoordinateSystems()->CreateCoordinateSystem(NXOpen::Point3d(), NXOpen::Matrix3x3(), false);
    // Constructed directly because the factory would replace the datum plane object with its
    // feature, and a feature has no layer to set.
    const ProxyPtrT<cadFeatureDefinitionC> object(new RIVU::PlaneFeatureDefinition(part->Tag(), planeObject));
    const ProxyPtrT<cadFeatureDefinitionC> csysFeature(
        new RIVU::CsysFeatureDefinition(part->Tag(), datumCsys->Tag()));
    const ProxyPtrT<cadFeatureDefinitionC> csysHeld(
        new RIVU::CsysFeatureDefinition(part->Tag(), held->Tag()));
    const ProxyPtrT<cadFeatureDefinitionC> csysLoose(
        new RIVU::CsysFeatureDefinition(part->Tag(), loose->Tag()));
    const ProxyPtrT<cadFeatureDefinitionC> feature = createFeatureDefinition(part->Tag(), plane->Tag());
    struct Case {
        const char* what;
        // The row holds a reference, not a copy, so the definitions above have to live as long as
        // the table does.
        const ProxyPtrT<cadFeatureDefinitionC>& d;
        int32_t layer, code;
    } cases[] = {
        {"below the range", object, 0, 2},
        {"above the range", object, 257, 2},
        {"negative", object, -1, 2},
        {"the last layer", object, 256, 0},
        // A feature has no layer of its own: NX refuses, nothing changes.
        {"a feature", feature, 20, 1},
        {"csys above 255", csysHeld, 256, 2},
        {"datum csys feature", csysFeature, 30, 1},
        {"csys without a feature", csysLoose, 30, 0},
        {"csys of a datum csys", csysHeld, 40, 1},
    };
    // The rows share their objects and run in order. The layers checked below are what remains
    // after the last row that changed each object.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(Call(c.d, "SetLayer", Args(mzComVariantC(c.layer))), c.code);
    }
    // The plane object keeps 256 from its last row. Neither the refused values nor the attempt
    // through its feature moved it.
    EXPECT_EQ(dynamic_cast<NXOpen::DisplayableObject*>(NXOpen::NXObjectManager::Get(planeObject))->Layer(),
              256);
    // The coordinate system held by the feature answered 1 and still ends on layer 40, whereas the
    // loose one answered 0 and stays on layer 1. A change to the codes or to the moves has to keep
    // these pairs.
    EXPECT_EQ(held->Layer(), 40);
    EXPECT_EQ(loose->Layer(), 1);
}

// The same method does two different things: a datum object becomes a member of a set in its part,
// while a component is switched to another set of the part it refers to.
TEST_F(Features, ReferenceSetsTakeTheObjectOrRaiseTheirErrors) {
    NXOpen::Features::Feature* plane = Plane({0, 0, 0}, {0, 0, 1});
    const tag_t planeObject = dynamic_cast<NXOpen::Features::DatumPlaneFeature*>(plane)->DatumPlane()->Tag();
    NXOpen::ReferenceSet* set = part->CreateReferenceSet();
    set->SetName("MODEL");
    const ProxyPtrT<cadFeatureDefinitionC> object(new RIVU::PlaneFeatureDefinition(part->Tag(), planeObject));
    // The set is called "MODEL" and is found as "model", so case does not matter here. The
    // membership is then read from the host, because the code 0 alone would not prove it.
    EXPECT_EQ(Call(object, "SetReferenceSet", Args(mzComVariantC(mzComStringC("model")))), 0);
    EXPECT_TRUE(set->HasMember(dynamic_cast<NXOpen::NXObject*>(NXOpen::NXObjectManager::Get(planeObject))));
    std::string error;
    Call(object, "SetReferenceSet", Args(mzComVariantC(mzComStringC("NOSUCH"))), &error);
    // The text before the colon is the exception's category. It begins with a small letter here
    // and with a capital in the component's error below, so the two spellings must not be unified.
    EXPECT_EQ(error, "setReferenceSet: Failed to add object '" + Text(object->GetName()) +
                         "' to the Reference Set 'NOSUCH' in 'part'. Reason: Reference Set not found");
    // The unknown class supports neither of the two methods. The set "MODEL" exists in this part,
    // so the refusal is due to the class and not to a missing set.
    const ProxyPtrT<cadFeatureDefinitionC> unknown =
        createFeatureDefinition(part->Tag(), FeatureOfType("EXTRUDE"));
    error.clear();
    Call(unknown, "SetReferenceSet", Args(mzComVariantC(mzComStringC("MODEL"))), &error);
    EXPECT_EQ(error, "Proxies: Invalid Operation");
    error.clear();
    Call(unknown, "AddToProductInterface", {}, &error);
    EXPECT_EQ(error, "Proxies: Invalid Operation");

    std::vector<NXOpen::Assemblies::Component*> children;
    NXOpen::Part* assembly = Assembly(children);
    const ProxyPtrT<cadFeatureDefinitionC> component(
        new RIVU::ComponentFeatureDefinition(assembly->Tag(), children[0]->Tag()));
    // No set of this name was created in the child. The request is still accepted, and the host
    // reports it as "Empty", in its own spelling.
    EXPECT_EQ(Call(component, "SetReferenceSet", Args(mzComVariantC(mzComStringC("EMPTY")))), 0);
    EXPECT_EQ(children[0]->ReferenceSet().str(), "Empty");
    EXPECT_EQ(Call(component, "SetReferenceSet", Args(mzComVariantC(mzComStringC("MODEL")))), 0);
    EXPECT_EQ(children[0]->ReferenceSet().str(), "MODEL");
    error.clear();
    Call(component, "SetReferenceSet", Args(mzComVariantC(mzComStringC("NOSUCH"))), &error);
    // The message names the component, the requested set and the child part whose sets were
    // searched.
    EXPECT_EQ(error, "SetReferenceSet: Unable to set the Reference Set of component 'C1' to 'NOSUCH'. The "
                     "reference set 'NOSUCH' does not exist in 'child'.");
    // The failed request must leave the component on the set it had before.
    EXPECT_EQ(children[0]->ReferenceSet().str(), "MODEL");
    error.clear();
    Call(component, "AddToProductInterface", {}, &error);
    EXPECT_EQ(error, "Proxies: Invalid Operation");
}

// The accepted calls come first, because the later refusals for a name already in use depend on
// the attributes these calls leave behind.
TEST_F(Features, AddAttributeWritesTheConvertedValueOrRefusesTheClass) {
    NXOpen::Features::Feature* plane = Plane({0, 0, 0}, {0, 0, 1});
    const ProxyPtrT<cadFeatureDefinitionC> d = createFeatureDefinition(part->Tag(), plane->Tag());
    const ProxyPtrT<cadAttributeC> added =
        d->AddAttribute(mzComStringC("width"), kParameter | kCad, kDouble, mzComVariantC(2.5));
    ASSERT_TRUE(added);
    EXPECT_EQ(added->GetAttributeClass(), kParameter | kCad);
    // Read straight from the host and not through the proxy, so the stored type and value are what
    // is checked. The index -1 addresses an attribute that is not an array element.
    const NXOpen::NXObject::AttributeInformation record =
        plane->GetUserAttribute("width", NXOpen::NXObject::AttributeTypeAny, -1);
    EXPECT_EQ(record.Type, NXOpen::NXObject::AttributeTypeReal);
    EXPECT_DOUBLE_EQ(record.RealValue, 2.5);
    // The attribute writes back to the feature it was added to.
    EXPECT_EQ(added->SetValue(mzComVariantC(mzComStringC("3.5"))), 1);
    EXPECT_DOUBLE_EQ(plane->GetUserAttribute("width", NXOpen::NXObject::AttributeTypeAny, -1).RealValue, 3.5);
    // A class without flags is accepted as well; what the method refuses is a flag outside CAD and
    // Parameter, as the kProperty case below shows.
    d->AddAttribute(mzComStringC("count"), 0, kSint, mzComVariantC(int32_t(7)));
    EXPECT_EQ(plane->GetUserAttribute("count", NXOpen::NXObject::AttributeTypeAny, -1).IntegerValue, 7);
    EXPECT_EQ(Texts(d->GetAttributes()).size(), 2u);

    EXPECT_EQ(
        ErrorOf([&] {
            d->AddAttribute(mzComStringC("p"), kProperty, kString, mzComVariantC(mzComStringC("x")));
        }),
        "-1 -1 Proxies Attribute creation failed. AttributeClass not supported. Only CAD and Parameter flags "
        "are allowed at FeatureDefinitions.");
    // The name alone decides. The existing "width" is a number and the new one would be a text
    // with another class, yet the call is refused and nothing is overwritten.
    EXPECT_EQ(ErrorOf([&] {
                  d->AddAttribute(mzComStringC("width"), kCad, kString, mzComVariantC(mzComStringC("x")));
              }),
              "-1 -1 Proxies Attribute creation failed. An attribute with the given name + 'width' + already "
              "exists "
              "in 'DATUM_PLANE(0)'.");
    // NX holds a name without its outer blanks: " width " is the attribute "width", which stays.
    EXPECT_EQ(
        ErrorOf([&] { d->AddAttribute(mzComStringC(" width "), kCad, kDouble, mzComVariantC(9.0)); }),
        "-1 -1 Proxies Attribute creation failed. An attribute with the given name + ' width ' + already "
        "exists in 'DATUM_PLANE(0)'.");
    // Still 3.5 and not 9.0, so the refusal came before anything was written.
    EXPECT_DOUBLE_EQ(plane->GetUserAttribute("width", NXOpen::NXObject::AttributeTypeAny, -1).RealValue, 3.5);
    // A new name with blanks is written and read back as NX holds it.
    const ProxyPtrT<cadAttributeC> padded =
        d->AddAttribute(mzComStringC(" depth"), kCad, kDouble, mzComVariantC(1.5));
    ASSERT_TRUE(padded);
    // The returned attribute carries the name as stored, without the blank that was passed in, so
    // a caller should go on with this name.
    EXPECT_EQ(Text(padded->GetName()), "depth");
    // The definition outlives its feature. Adding an attribute has to notice the dead tag and
    // raise its own error.
    nxopen::model::DeleteFeatures({plane->Tag()});
    EXPECT_EQ(
        ErrorOf([&] { d->AddAttribute(mzComStringC("q"), kCad, kString, mzComVariantC(mzComStringC("x"))); }),
        "-1 -1 Proxies Attribute creation failed. Invalid Feature handle.");
}

TEST_F(Features, AnObjectsDefinitionListsOneIdentityAsATviaProperty) {
    // The part itself is such an object: its definition is an unknown one of the part. The part
    // identity is a record of the meta-object core.
    std::filesystem::copy_file(WQ5_TEST_METATREE_MODULE,
                               core.root() / "inst" / "bin" / "x86" / "64" / "TviaMetaApi.dll");
    part->SetUserAttribute("A", -1, 3, 0);
    ugPartAttrC identity = ugPartAttrC::create();
    identity.setMIdent(mzComStringC("x"));
    setTviaAttr(part->Tag(), identity);
    // A further attribute is written by hand beside the one that setTviaAttr stores. It must not
    // turn up in the list, neither as an ordinary attribute nor as a second identity.
    part->SetUserAttribute("TVIAPARTIDENT_1_", -1, "y", 0);
    std::vector<std::string> listed;
    // The part is passed both as owner and as object, which is how a definition of the part itself
    // is made.
    const mzComVariantArrayC list = createFeatureDefinition(part->Tag(), part->Tag())->GetAttributes();
    for (int32_t i = 0; i < list.count(); ++i) {
        const ProxyPtrT<cadAttributeC> a = variantToProxy<cadAttributeC>(list.at(i));
        listed.push_back(Text(a->GetName()) + " " + std::to_string(a->GetAttributeClass()));
    }
    // The order counts as well: the ordinary attribute comes first, then the identity under its
    // property name with the Tvia and property flags.
    EXPECT_EQ(listed, (std::vector<std::string>{"A " + std::to_string(kParameter | kCad),
                                                "MIdent " + std::to_string(kTvia | kProperty)}));
}

TEST_F(Features, AComponentOfAFamilyInstanceRefusesAttributes) {
    FamilyOnDisk family(TestName() + "_family");
    NXOpen::BasePart* member = family.SaveFirstMember();
    // The member is added by its file path, so the component has to be recognised as a family
    // instance from the part it loads.
    const std::string memberFile = member->FullPath().str();
    NXOpen::PartLoadStatus* status = nullptr;
    NXOpen::Assemblies::Component* component = part->ComponentAssembly()->AddComponent(
        memberFile, "", "M", NXOpen::Point3d(), NXOpen::Matrix3x3(), -1, &status);
    if (status) status->Dispose();
    const ProxyPtrT<cadComponentFeatureDefinitionC> d(
        new RIVU::ComponentFeatureDefinition(part->Tag(), component->Tag()));
    // Being a family instance gives the definition a different strategy. The checks that follow
    // depend on this, and the definition built while the query fails shows the opposite answer.
    EXPECT_FALSE(static_cast<RIVU::ComponentFeatureDefinition*>(d.get())->isGenericStrategy());
    // The class and type used here are accepted on an ordinary feature, so the refusal comes from
    // the family strategy. Its error also carries a source text of its own.
    EXPECT_EQ(
        ErrorOf([&] { d->AddAttribute(mzComStringC("a"), kCad, kString, mzComVariantC(mzComStringC("x"))); }),
        "-1 -1 FamilyInstanceFeature Cannot add an attribute to a family instance feature");
    // The family's template is the referenced model; the member's column-1 text its name.
    const ProxyPtrT<cadModelDefinitionC> model = d->GetReferencedModel();
    ASSERT_TRUE(model);
    EXPECT_EQ(static_cast<RIVU::ModelDefinition*>(model.get())->getHandle(), family.templatePart->Tag());
    // The component was added under the name "M", so "m1" can only have come from the family's
    // table.
    EXPECT_EQ(Text(d->GetRepresentationName()), "m1");
    // A failed family query is reported and the definition goes on as an ordinary one.
    nxopen::test::FailCall("UF_PART_is_family_instance", 1600005);
    // A second definition is built over the same component while the query fails, because the
    // first one has already answered as a family instance.
    const ProxyPtrT<cadComponentFeatureDefinitionC> unsure(
        new RIVU::ComponentFeatureDefinition(part->Tag(), component->Tag()));
    EXPECT_TRUE(static_cast<RIVU::ComponentFeatureDefinition*>(unsure.get())->isGenericStrategy());
    // Lifts the injected failure so that it does not reach later calls.
    nxopen::test::ClearFailures();
}

// The definition has to open the template for some answers. The number of loaded parts is compared
// after each of them, so a template left open shows at once.
TEST_F(Features, AFamilyComponentsNameAndStatusCloseTheTemplateTheyOpened) {
    FamilyOnDisk family(TestName() + "_family");
    const std::string memberFile = family.SaveFirstMember()->FullPath().str();
    NXOpen::PartLoadStatus* status = nullptr;
    NXOpen::Assemblies::Component* component = part->ComponentAssembly()->AddComponent(
        memberFile, "", "M", NXOpen::Point3d(), NXOpen::Matrix3x3(), -1, &status);
    if (status) status->Dispose();
    // With the template closed and its member still loaded, the name can only be answered by
    // opening the template again.
    family.templatePart->Close(NXOpen::BasePart::CloseWholeTreeFalse,
                               NXOpen::BasePart::CloseModifiedCloseModified, nullptr);
    const ProxyPtrT<cadComponentFeatureDefinitionC> d(
        new RIVU::ComponentFeatureDefinition(part->Tag(), component->Tag()));
    // The count is taken after the template was closed and before the first question, which makes
    // it the baseline for the checks below.
    const int loaded = UF_PART_ask_num_parts();
    EXPECT_EQ(Text(d->GetRepresentationName()), "m1");
    EXPECT_EQ(UF_PART_ask_num_parts(), loaded);
    // The status looks at the template's model and closes it again.
    EXPECT_EQ(d->GetFeatureStatus(), kRegenerated);
    // The status question must bring the count back to the baseline too, not only the question for
    // the name.
    EXPECT_EQ(UF_PART_ask_num_parts(), loaded);
    // Without the member's row the display name stands in, and the template is closed all the same.
    nxopen::test::FailCall("UF_FAM_ask_instance_data", 1600005);
    // The failure strikes after the template was opened, so it tests the early way out: "M" is the
    // component's own name, and the count below shows that the template was closed again.
    EXPECT_EQ(Text(d->GetRepresentationName()), "M");
    nxopen::test::ClearFailures();
    EXPECT_EQ(UF_PART_ask_num_parts(), loaded);
}

TEST_F(Features, GroupsPatternsAndTheProductInterface) {
    NXOpen::Features::Feature* plane = Plane({0, 0, 0}, {0, 0, 1});
    const tag_t planeObject = dynamic_cast<NXOpen::Features::DatumPlaneFeature*>(plane)->DatumPlane()->Tag();
    const ProxyPtrT<cadFeatureDefinitionC> d = createFeatureDefinition(part->Tag(), plane->Tag());
    EXPECT_TRUE(Texts(d->GetGroupNames()).empty());
    // The group holds the datum plane object and not the feature. The feature still has to report
    // the group, so its definition looks at the objects belonging to it.
    tag_t objects[] = {planeObject};
    tag_t group = 0;
    UF_GROUP_create_group(objects, 1, &group);
    UF_OBJ_set_name(group, "G1");
    EXPECT_EQ(Texts(d->GetGroupNames()), std::vector<std::string>{"G1"});
    EXPECT_FALSE(d->IsPatterned());
    // Without a pattern the list is empty; no error is raised.
    EXPECT_TRUE(Texts(d->GetPatternNames()).empty());

    EXPECT_EQ(Call(d, "AddToProductInterface", {}), 0);
    const std::vector<NXOpen::NXObject*> published = part->ProductInterface()->GetProductInterfaceObjects();
    ASSERT_EQ(published.size(), 1u);
    // The published object is the feature itself and not its datum plane object.
    EXPECT_EQ(published[0]->Tag(), plane->Tag());

    std::vector<NXOpen::Assemblies::Component*> children;
    NXOpen::Part* assembly = Assembly(children);
    // C1 is the pattern's source, C2 its one instance, and C3 stays outside as the counterexample.
    const tag_t pattern =
        nxopen::test::MakeComponentPattern(assembly->Tag(), children[0]->Tag(), {children[1]->Tag()});
    auto component = [&](int i) {
        return ProxyPtrT<cadFeatureDefinitionC>(
            new RIVU::ComponentFeatureDefinition(assembly->Tag(), children[i]->Tag()));
    };
    // The source counts as patterned just as the instance does.
    EXPECT_TRUE(component(0)->IsPatterned());
    EXPECT_TRUE(component(1)->IsPatterned());
    EXPECT_FALSE(component(2)->IsPatterned());
    // The pattern is listed by its tag, written as a decimal number.
    EXPECT_EQ(Texts(component(1)->GetPatternNames()), std::vector<std::string>{std::to_string(pattern)});
    // The feature's geometry collection names the feature's definition as its owner.
    const ProxyPtrT<cadFeatureDefinitionGeometryC> geometry = d->GetGeometry();
    ASSERT_TRUE(geometry);
    EXPECT_EQ(geometry->GetGeometryType(), 2);
    const ProxyPtrT<cadObjectC> owner = geometry->GetOwner();
    ASSERT_TRUE(owner);
    // If the owner were of another class, the dynamic_cast would give null and the tag 0, so the
    // comparison would fail without a crash.
    EXPECT_EQ(FeatureTag(ProxyPtrT<cadFeatureDefinitionC>(dynamic_cast<cadFeatureDefinitionC*>(owner.get()))),
              plane->Tag());
}

// One attribute stands for one channel of the colour. Writing it has to keep the other two
// channels and settle on a colour from the host's table.
TEST_F(Features, ColourAttributesReadAndWriteTheObjectsColour) {
    std::vector<NXOpen::Assemblies::Component*> children;
    NXOpen::Part* assembly = Assembly(children);
    const ProxyPtrT<cadFeatureDefinitionC> component(
        new RIVU::ComponentFeatureDefinition(assembly->Tag(), children[0]->Tag()));
    const std::vector<std::string> names = [&] {
        std::vector<std::string> out;
        const mzComVariantArrayC list = component->GetAttributes();
        for (int32_t i = 0; i < list.count(); ++i)
            out.push_back(Text(variantToProxy<cadAttributeC>(list.at(i))->GetName()));
        return out;
    }();
    // A component without attributes of its own still lists the three channels, in this order.
    EXPECT_EQ(names, (std::vector<std::string>{"Color_R", "Color_G", "Color_B"}));
    // The attributes get a plain pointer to their owner, so the definition in "component" has to
    // stay alive while they are used.
    auto* owner = static_cast<RIVU::ComponentFeatureDefinition*>(component.get());
    const ProxyPtrT<cadAttributeC> red(new RIVU::ColorPropertyAttribute(owner, mzComStringC("Color_R")));
    // The channel name is matched with its case. Constructing the attribute with a wrong name
    // succeeds, and the error comes when it is read or written.
    const ProxyPtrT<cadAttributeC> wrong(new RIVU::ColorPropertyAttribute(owner, mzComStringC("color_R")));
    EXPECT_EQ(ErrorOf([&] { wrong->GetValue(); }), "-1 -1 Proxies Unknown Color Component");
    EXPECT_EQ(ErrorOf([&] { wrong->SetValue(mzComVariantC(0.5)); }), "-1 -1 Proxies Unknown Color Component");
    EXPECT_FALSE(red->IsReadOnly());
    EXPECT_EQ(red->GetAttributeType(), kDouble);
    EXPECT_EQ(red->GetAttributeClass(), kProperty | kTvia | kCad);

    // The nearest table colour to (0.5, g, b) of the component's grey.
    double rgb[3] = {};
    // Starting from the component's present colour keeps green and blue as they are. Only red is
    // replaced, just as a write through the red attribute should do.
    ASSERT_TRUE(RIVU::ColorPropertyAttribute::getColorValues(children[0]->Tag(), rgb));
    rgb[0] = 0.5;
    int expected = 0;
    // The host can only store colours from its table, so the expected index is found with the
    // host's own search instead of being written down as a constant.
    UF_DISP_ask_closest_color(0, rgb, 1, &expected);
    EXPECT_EQ(red->SetValue(mzComVariantC(0.5)), 1);
    EXPECT_EQ(children[0]->Color(), expected);

    // A body feature commits a colour feature that colours its body.
    NXOpen::Features::Feature* block = nxtest::Block(part, 0, 0, 0, 1, 1, 1);
    auto blockDefinition = createFeatureDefinition(part->Tag(), block->Tag());
    const ProxyPtrT<cadAttributeC> blue(new RIVU::ColorPropertyAttribute(
        dynamic_cast<FeatureDefinition*>(blockDefinition.get()), mzComStringC("Color_B")));
    EXPECT_TRUE(blue->IsValid());
    // The count before the write lets the test show that exactly one feature was added, and that
    // the last one is the colour feature.
    const size_t before = part->Features()->ToArray().size();
    EXPECT_EQ(blue->SetValue(mzComVariantC()), 1); // an empty value writes 0
    const std::vector<NXOpen::Features::Feature*> after = part->Features()->ToArray();
    ASSERT_EQ(after.size(), before + 1);
    EXPECT_EQ(after.back()->FeatureType().str(), "COLOR_FEATURE");
    double written[3] = {};
    RIVU::ColorPropertyAttribute::getColorValues(block->Tag(), written);
    // The colour is read back through the block's tag, so the lookup has to go from the feature to
    // the body that was coloured.
    EXPECT_DOUBLE_EQ(written[2], 0.0);
    // The body's colour index has to be the one held by the new feature, which ties the visible
    // colour to that feature.
    EXPECT_EQ(nxtest::FirstBody(part)->Color(), after.back()->GetFeatureColor()->Handle());

    // A feature without a body has no colour to change.
    NXOpen::Features::Feature* plane = Plane({0, 0, 0}, {0, 0, 1});
    auto planeDefinition = createFeatureDefinition(part->Tag(), plane->Tag());
    const ProxyPtrT<cadAttributeC> green(new RIVU::ColorPropertyAttribute(
        dynamic_cast<FeatureDefinition*>(planeDefinition.get()), mzComStringC("Color_G")));
    EXPECT_FALSE(green->IsValid());
    // Reading still gives a number although the attribute is invalid; the write on the next line
    // is what raises the error. IsValid is therefore the way to learn beforehand that a write
    // cannot work.
    EXPECT_EQ(green->GetValue().isNumber(), true);
    EXPECT_EQ(ErrorOf([&] { green->SetValue(mzComVariantC(0.1)); }),
              "-1 -1 Proxies Couldn't Retrieve Color Information");
}

TEST_F(Features, AColourOutsideZeroToOneOrOneNXDoesNotGiveFails) {
    std::vector<NXOpen::Assemblies::Component*> children;
    NXOpen::Part* assembly = Assembly(children);
    const ProxyPtrT<cadFeatureDefinitionC> component(
        new RIVU::ComponentFeatureDefinition(assembly->Tag(), children[0]->Tag()));
    auto* owner = static_cast<RIVU::ComponentFeatureDefinition*>(component.get());
    const ProxyPtrT<cadAttributeC> red(new RIVU::ColorPropertyAttribute(owner, mzComStringC("Color_R")));
    const int before = children[0]->Color();
    // NaN is the awkward value: each comparison with it is false, so a check for "below 0 or above
    // 1" would let it pass. The value 255 has to be refused and not scaled down from a byte range.
    for (double value : {std::nan(""), 2.0, -0.1, 255.0, HUGE_VAL}) {
        SCOPED_TRACE(value);
        EXPECT_EQ(ErrorOf([&] { red->SetValue(mzComVariantC(value)); }),
                  "-1 -1 Proxies Couldn't Retrieve Color Information");
        // Checked after each value, so a refused write that still changed the colour is traced to
        // the value that caused it.
        EXPECT_EQ(children[0]->Color(), before);
    }
    // The model definition's strategy refuses with its own write text.
    nxtest::Block(part, 0, 0, 0, 1, 1, 1);
    // The attribute accepts a model definition as owner as well as a feature definition, and the
    // wording of the error depends on which it is.
    const ProxyPtrT<cadModelDefinitionC> model(new RIVU::ModelDefinition(part->Tag()));
    const ProxyPtrT<cadAttributeC> modelRed(new RIVU::ColorPropertyAttribute(
        static_cast<RIVU::ModelDefinition*>(model.get()), mzComStringC("Color_R")));
    EXPECT_EQ(ErrorOf([&] { modelRed->SetValue(mzComVariantC(std::nan(""))); }),
              "-1 -1 Proxies Couldn't Change Color Information");
    // Both ends of the range belong to it, so 0 and 1 must be accepted.
    for (double value : {0.0, 1.0})
        EXPECT_EQ(red->SetValue(mzComVariantC(value)), 1);
    // A colour NX does not give is no colour 0.
    nxopen::test::FailCall("UF_DISP_ask_color", 1600005);
    EXPECT_EQ(ErrorOf([&] { red->GetValue(); }), "-1 -1 Proxies Couldn't Retrieve Color Information");
    // Cleared before the next read, which has to succeed again through the same attribute; the
    // earlier failure must leave nothing behind in it.
    nxopen::test::ClearFailures();
    // Starting at -1, a value the channel cannot have, shows that getDouble really filled the
    // variable in.
    double read = -1;
    EXPECT_EQ(red->GetValue().getDouble(read), mzStatusOk);
    EXPECT_GE(read, 0.0);
}

// Starting from a face, the colour has to reach the body that the face belongs to, not simply the
// first body of the part.
TEST_F(Features, AFaceIsColouredThroughItsOwnBody) {
    nxtest::Block(part, 0, 0, 0, 1, 1, 1);
    // This block starts at x = 5 while the first ends at x = 1, so the two do not touch and remain
    // separate bodies.
    nxtest::Block(part, 5, 0, 0, 1, 1, 1);
    const std::vector<NXOpen::Body*> bodies = part->Bodies()->ToArray();
    ASSERT_EQ(bodies.size(), 2u);
    // The face is taken from the second body on purpose: code that picks the part's first body
    // would colour the wrong one, and the two index checks below would show it.
    const tag_t face = bodies[1]->GetFaces().front()->Tag();
    const double red[3] = {1, 0, 0};
    ASSERT_TRUE(RIVU::ColorPropertyAttribute::setColorValues(face, red));
    // The first body stays at its index while the second moves to the one the host uses for red.
    EXPECT_EQ(bodies[0]->Color(), 87);
    EXPECT_EQ(bodies[1]->Color(), 186);
    double read[3] = {};
    ASSERT_TRUE(RIVU::ColorPropertyAttribute::getColorValues(face, read));
    // Reading goes from the face to the same body. The red value is exactly 1, so this colour was
    // in the host's table and was not rounded to a neighbour.
    EXPECT_DOUBLE_EQ(read[0], 1.0);
}

TEST_F(Features, ALuaScriptWalksAnAssemblysComponentsAndAPartsDatums) {
    std::vector<NXOpen::Assemblies::Component*> children;
    NXOpen::Part* assembly = Assembly(children);
    // Hiding C2 makes its status differ from that of C1 and C3, so the walk also shows the hidden
    // bit.
    children[1]->Blank();
    NXOpen::Features::Feature* plane = Plane({0, 0, 10}, {0, 0, -1});
    NXOpen::Features::Feature* csys = Csys({10, 20, 30});
    NXOpen::Features::Feature* block = nxtest::Block(part, 0, 0, 0, 1, 2, 3);
    const ProxyPtrT<cadModelRepresentationC> representation(new RIVU::ModelRepresentation(assembly->Tag()));
    mzComVariantArrayC features;
    // The order of the tags here is the order of the feature lines in the output.
    for (tag_t tag : {plane->Tag(), csys->Tag(), block->Tag()})
        features.append(proxyToVariant(ProxyPtrT<cadObjectC>(createFeatureDefinition(part->Tag(), tag))));
    LuaScripts lua;
    // The script changes the model as it goes: the reference set is really switched to Empty,
    // while layer 0 is out of range and only answers its code. Expected errors are caught by pcall
    // so that the walk continues. Each step appends to one list, so the order of the calls is the
    // order of the lines, and the colours are printed with four decimals to keep the text stable.
    const char* const kScript = R"(
        local r, features = ...
        local out = {}
        local function line(...) out[#out + 1] = table.concat({...}, ' ') end
        for _, c in ipairs(r:GetComponents()) do
            line('component', c:GetName(), c:GetFeatureType(), 'status=' .. tostring(c:GetFeatureStatus()),
                 'valid=' .. tostring(c:IsValid()), 'model=' .. c:GetReferencedModel():GetName(),
                 'representation=' .. c:GetRepresentationName())
            line('  layer 0', tostring(c:SetLayer(0)), 'refset Empty', tostring(c:SetReferenceSet('empty')))
            local ok, e = pcall(function() return c:SetReferenceSet('NOSUCH') end)
            line('  refset NOSUCH', tostring(ok), tostring(e.Number), e.Source, e.Description)
            for _, a in ipairs(c:GetAttributes()) do
                line('  attribute', a:GetName(), string.format('%.4f', a:GetValue()))
            end
        end
        for _, f in ipairs(features) do
            line('feature', f:GetName(), f:GetFeatureType(), f:GetObjectType(), 'status=' .. tostring(f:GetFeatureStatus()))
            if f:GetFeatureType() == 'cadPlaneFeatureDefinitionC' then
                line('  offset', tostring(f:GetOffset()))
            elseif f:GetFeatureType() == 'cadCsysFeatureDefinitionC' then
                line('  layer 256', tostring(f:SetLayer(256)))
            else
                local g = f:GetGeometry()
                line('  geometry', tostring(#g:GetFaces()), 'faces', tostring(#g:GetEdges()), 'edges')
                local ok, e = pcall(function() return f:SetReferenceSet('MODEL') end)
                line('  refset', tostring(ok), e.Source, e.Description)
            end
        end
        local nl = string.char(10)
        return table.concat(out, nl) .. nl
    )";
    // The two arguments arrive in the script as r and features; the array becomes a table that
    // ipairs can walk.
    const mzComVariantC answer =
        lua.run(kScript, {proxyToVariant(ProxyPtrT<cadObjectC>(representation)), mzComVariantC(features)});
    // On a script error the test stops with Lua's own message, which says more than a mismatch
    // with the expected text would.
    if (lua.lastError) {
        mzComStringC message;
        lua.lastError->getMessage(message);
        FAIL() << message.toUtf8();
    }
    // The expected text is read from the source tree, so the folder in WQ5_SOURCE_DIR has to be
    // reachable when the test runs. A change to the script or to an answer it prints needs the
    // matching change in that file.
    const std::filesystem::path goldenPath =
        std::filesystem::path(WQ5_SOURCE_DIR) / "tests/plugin/proxy/core/golden/feature_walk.txt";
    std::ifstream golden(goldenPath);
    std::stringstream expected;
    // If the file cannot be opened, nothing is copied and the expected text stays empty. The
    // comparison then fails, since the script's answer always ends with a line break and is never
    // empty.
    expected << golden.rdbuf();
    EXPECT_EQ(answer.asString().toUtf8(), expected.str());
}

} // namespace
} // namespace wq5test
