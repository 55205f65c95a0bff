// What the feature proxies ask of the host beside the history: the objects a feature made, datum
// coordinate systems read back, colour tables and colour features, gateway groups, product
// interfaces, component patterns and the empty reference set.
#include "platform/nxopen/nxopen/assemblies.h"
#include "platform/nxopen/nxopen/colors.h"
#include "platform/nxopen/nxopen/component_patterns.h"
#include "platform/nxopen/nxopen/features.h"
#include "platform/nxopen/nxopen/groups.h"
#include "platform/nxopen/nxopen/part.h"
#include "platform/nxopen/nxopen/product_interface.h"
#include "platform/nxopen/testing.h"
#include "platform/nxopen/uf_group.h"
#include "platform/nxopen/uf_modl.h"
#include "platform/nxopen/uf_obj.h"
#include "tests/platform/nxopen/fixture.h"

#include <gtest/gtest.h>

#include <vector>

namespace nxtest {
namespace {

// The call hands its array over to the caller, so the tags are copied out before UF_free gets it.
// With no objects, count stays 0 and the null pointer gives an empty range, hence an empty vector.
std::vector<tag_t> FeatObjects(tag_t feature) {
    int count = 0;
    tag_t* objects = nullptr;
    EXPECT_EQ(UF_MODL_ask_feat_object(feature, &count, &objects), 0);
    std::vector<tag_t> out(objects, objects + count);
    if (objects) UF_free(objects);
    return out;
}

// Takes the set-up and tear-down of Fresh unchanged: a reset session before the test, the check
// for memory faults after it.
class FeatureServices : public Fresh {};

TEST_F(FeatureServices, FeaturesNameTheObjectsTheyMadeAndDatumCsysKeepsItsCoordinateSystem) {
    NXOpen::Part* part = NewPart("services");
    NXOpen::Features::Feature* block = Block(part, 0, 0, 0, 1, 2, 3);
    EXPECT_EQ(FeatObjects(block->Tag()), std::vector<tag_t>{FirstBody(part)->Tag()});
    // A feature that changes a body made none.
    NXOpen::Features::Feature* boss = Block(part, 0, 0, 3, 1, 1, 1, 1, FirstBody(part));
    EXPECT_TRUE(FeatObjects(boss->Tag()).empty());

    // The matrix is a quarter turn, not the identity: its first row (0, 1, 0) points the x axis
    // along absolute y. A reader that fell back to a default orientation would give Xy = 0 and
    // fail below.
    NXOpen::CartesianCoordinateSystem* csys = part->CoordinateSystems()->CreateCoordinateSystem(
        NXOpen::Point3d(1, 2, 3), NXOpen::Matrix3x3{0, 1, 0, -1, 0, 0, 0, 0, 1}, false);
    // A null argument asks for a new feature; further down the same method gets the committed
    // datum and opens it for reading.
    NXOpen::Features::DatumCsysBuilder* builder = part->Features()->CreateDatumCsysBuilder(nullptr);
    builder->SetCsys(csys);
    NXOpen::Features::Feature* datum = builder->CommitFeature();
    builder->Destroy();
    ASSERT_TRUE(dynamic_cast<NXOpen::Features::DatumCsys*>(datum));
    // The feature names the very coordinate system it was given, by tag, not a copy of it.
    EXPECT_EQ(FeatObjects(datum->Tag()), std::vector<tag_t>{csys->Tag()});
    tag_t owner = 0;
    // The same link followed the other way, from the object to its feature.
    UF_MODL_ask_object_feat(csys->Tag(), &owner);
    EXPECT_EQ(owner, datum->Tag());
    NXOpen::Features::DatumCsysBuilder* reader = part->Features()->CreateDatumCsysBuilder(datum);
    // Fatal, because the next check dereferences the result. It compares pointers: the reader
    // returns the same proxy object.
    ASSERT_EQ(reader->Csys(), csys);
    EXPECT_EQ(reader->Csys()->Orientation()->Element().Xy, 1);
    reader->Destroy();
    // Other features still cannot be edited by a builder.
    EXPECT_THROW(part->Features()->CreateDatumCsysBuilder(block), NXOpen::NXException);

    // A datum plane deleted as an object takes its feature along.
    NXOpen::Features::DatumPlaneBuilder* plane = part->Features()->CreateDatumPlaneBuilder(nullptr);
    plane->SetOriginAndNormal({0, 0, 5}, {0, 0, 1});
    auto* planeFeature = dynamic_cast<NXOpen::Features::DatumPlaneFeature*>(plane->CommitFeature());
    plane->Destroy();
    ASSERT_NE(planeFeature, nullptr);
    // The tag and the feature count are taken before the deletion, so the checks after it need no
    // call on the proxy of the deleted feature.
    const tag_t planeFeatureTag = planeFeature->Tag();
    const size_t features = part->Features()->ToArray().size();
    ASSERT_EQ(UF_OBJ_delete_object(planeFeature->DatumPlane()->Tag()), 0);
    EXPECT_EQ(part->Features()->ToArray().size(), features - 1);
    // The old tag can still be asked about: it answers with a status instead of passing to another
    // object.
    EXPECT_EQ(UF_OBJ_ask_status(planeFeatureTag), UF_OBJ_DELETED);
}

TEST_F(FeatureServices, ColoursComeFromThePartsTableAndColourFeaturesColourBodies) {
    NXOpen::Part* part = NewPart("colours");
    NXOpen::Features::Feature* block = Block(part, 0, 0, 0, 1, 1, 1);
    NXOpen::ColorManager* colors = part->Colors();
    // The colour before any colour feature; the change to 186 at the end is measured against it.
    EXPECT_EQ(block->GetFeatureColor()->Handle(), 87);
    const NXOpen::NXColor::Rgb red = colors->Find(186)->GetRgb();
    EXPECT_EQ(red.R, 1);
    EXPECT_EQ(red.G, 0);
    // The name is read from the table and looked up again, so the test depends on no particular
    // spelling. The two overloads treat a miss differently: an unknown name gives null, the number
    // 217 throws.
    NXOpen::NXColor* byName = colors->Find(colors->Find(186)->Name());
    ASSERT_TRUE(byName);
    EXPECT_EQ(byName->Handle(), 186);
    EXPECT_EQ(colors->Find(NXOpen::NXString("no such colour")), nullptr);
    EXPECT_THROW(colors->Find(217), NXOpen::NXException);

    // Set up like the builder after it except for SetColor, so the missing colour alone accounts
    // for the exception. A builder whose commit threw still has to be destroyed.
    NXOpen::Features::ColorFeatureBuilder* refused = part->Features()->CreateColorFeatureBuilder();
    refused->SetSpecifyColor(0);
    refused->SelectFeature()->Add({block});
    EXPECT_THROW(refused->Commit(), NXOpen::NXException); // no colour
    refused->Destroy();
    NXOpen::Features::ColorFeatureBuilder* builder = part->Features()->CreateColorFeatureBuilder();
    builder->SetSpecifyColor(0);
    builder->SetColor(colors->Find(186));
    builder->SelectFeature()->Add({block});
    builder->Commit();
    builder->Destroy();
    // One commit reaches both the body and the block feature that made it, and adds a feature of
    // its own at the end of the history.
    EXPECT_EQ(FirstBody(part)->Color(), 186);
    EXPECT_EQ(block->GetFeatureColor()->Handle(), 186);
    EXPECT_EQ(part->Features()->ToArray().back()->FeatureType().str(), "COLOR_FEATURE");
}

TEST_F(FeatureServices, GroupsProductInterfacesPatternsAndTheEmptyReferenceSet) {
    NXOpen::Part* child = NewPart(TempDir("feature_services") + "/child.prt");
    Block(child, 0, 0, 0, 1, 1, 1);
    // TempDir empties the folder at each call, so it is called here before SaveAs writes. A later
    // call with the same name would remove child.prt.
    child->SaveAs(TempDir("feature_services") + "/child.prt")->Dispose();
    NXOpen::Part* assembly = NewPart("assembly");
    std::vector<NXOpen::Assemblies::Component*> components;
    for (const char* name : {"A", "B", "C"}) {
        // Starts as null because the call may leave no status behind; one that is returned belongs
        // to the caller and is disposed of.
        NXOpen::PartLoadStatus* status = nullptr;
        components.push_back(assembly->ComponentAssembly()->AddComponent(child, "", name, NXOpen::Point3d(),
                                                                         NXOpen::Matrix3x3(), -1, &status));
        if (status) status->Dispose();
    }

    tag_t members[] = {components[0]->Tag()};
    tag_t group = 0;
    ASSERT_EQ(UF_GROUP_create_group(members, 1, &group), 0);
    UF_OBJ_set_name(group, "Fasteners");
    // The group was made through the C interface. The object manager turns its tag into a proxy,
    // and the cast proves that it is a Group.
    auto* wrapped = dynamic_cast<NXOpen::Group*>(NXOpen::NXObjectManager::Get(group));
    ASSERT_TRUE(wrapped);
    NXOpen::GatewayGroupBuilder* named = assembly->CreateGatewayGroupBuilder(wrapped);
    EXPECT_EQ(named->GroupName().str(), "FASTENERS"); // NX keeps object names in capitals
    EXPECT_EQ(named->GetMembers().size(), 1u);
    named->Destroy();

    NXOpen::ProductInterface::ObjectBuilder* publish =
        assembly->ProductInterface()->CreateObjectBuilderWithBuilderVersion(0);
    publish->AddProductInterfaceObject(FirstBody(child)); // of another part: refused
    EXPECT_THROW(publish->Commit(), NXOpen::NXException);
    publish->Destroy();
    // The refused commit must leave nothing half published.
    EXPECT_TRUE(assembly->ProductInterface()->GetProductInterfaceObjects().empty());

    // Component A is the master, B and C are the members.
    const tag_t pattern = nxopen::test::MakeComponentPattern(assembly->Tag(), components[0]->Tag(),
                                                             {components[1]->Tag(), components[2]->Tag()});
    ASSERT_NE(pattern, 0u);
    NXOpen::Assemblies::ComponentPattern* master = nullptr;
    std::vector<NXOpen::Assemblies::ComponentPattern*> patterns;
    // Fills both results by the part the component plays: A leads the pattern, so it comes back as
    // master and the list stays empty.
    components[0]->FindComponentPatterns(&master, &patterns);
    ASSERT_TRUE(master);
    EXPECT_EQ(master->Tag(), pattern);
    EXPECT_TRUE(patterns.empty());
    // The same variables are used again and master still holds the pattern from the call before,
    // so the call has to clear it. C is a member, so the pattern now stands in the list.
    components[2]->FindComponentPatterns(&master, &patterns);
    EXPECT_EQ(master, nullptr);
    ASSERT_EQ(patterns.size(), 1u);
    // The master is not counted: the two are B and C.
    EXPECT_EQ(patterns[0]->GetMembers().size(), 2u);

    assembly->ComponentAssembly()->SetEmptyRefset(components[1]);
    EXPECT_EQ(components[1]->ReferenceSet().str(), "Empty");
}

} // namespace
} // namespace nxtest
