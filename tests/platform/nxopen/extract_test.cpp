// Extracted bodies, instance sets, and bodies whose every feature is suppressed.
#include "tests/platform/nxopen/fixture.h"

#include "platform/nxopen/nxopen/extract.h"
#include "platform/nxopen/nxopen/geometry.h"
#include "platform/nxopen/nxopen/measure.h"
#include "platform/nxopen/nxopen/part.h"
#include "platform/nxopen/uf_modl.h"
#include "platform/nxopen/uf_obj.h"

namespace {

using namespace NXOpen;
namespace t = nxopen::test;

class Extract : public nxtest::Fresh {
public:
    // An extract builder of the part on the body with the settings; the commit's feature.
    Features::Feature* Commit(Part* part, Body* body, Features::ExtractFaceBuilder::ExtractType type,
                              bool associative) {
        Features::ExtractFaceBuilder* b = part->Features()->CreateExtractFaceBuilder(nullptr);
        b->SetType(type);
        b->SetAssociative(associative);
        b->SetInheritDisplayProperties(true);
        b->ExtractBodyCollector()->ReplaceRules({part->ScRuleFactory()->CreateRuleBodyDumb({body}, true)},
                                                true);
        auto* made = dynamic_cast<Features::Feature*>(b->Commit());
        b->Destroy();
        return made;
    }
    double Volume(Part* part, Body* body) {
        return part->MeasureManager()->NewMassProperties({}, 0.99, {body})->Volume();
    }
};

// The copy is the body as it was: a later hole in the source does not reach it.
TEST_F(Extract, TheCopyKeepsTheShapeOfTheCommitAndTheSourceColour) {
    Part* part = nxtest::NewPart("x");
    Body* block = nxtest::Block(part, 0, 0, 0, 10, 10, 10)->GetBodies().front();
    block->SetColor(186);
    Features::Feature* feature = Commit(part, block, Features::ExtractFaceBuilder::ExtractTypeBody, false);
    ASSERT_TRUE(feature);
    EXPECT_EQ(feature->FeatureType().str(), "EXTRACT_BODY");
    Body* copy = feature->GetBodies().front();
    EXPECT_NE(copy, block);
    EXPECT_EQ(copy->Color(), 186);
    nxtest::Cylinder(part, 5, 5, -1, 4, 12, 2, block);
    EXPECT_NEAR(Volume(part, copy), 1000, 1e-6);
    EXPECT_LT(Volume(part, block), 1000 - 100);

    // Faces, associative copies and no body are refused.
    EXPECT_THROW(Commit(part, block, Features::ExtractFaceBuilder::ExtractTypeFace, false), NXException);
    EXPECT_THROW(Commit(part, block, Features::ExtractFaceBuilder::ExtractTypeBody, true), NXException);
    EXPECT_THROW(Commit(part, nullptr, Features::ExtractFaceBuilder::ExtractTypeBody, false), NXException);
}

TEST_F(Extract, InstanceSetsAndSuppressedBodies) {
    Part* part = nxtest::NewPart("i");
    Features::Feature* block = nxtest::Block(part, 0, 0, 0, 10, 10, 10);
    Body* body = block->GetBodies().front();
    Features::Feature* a = nxtest::Cylinder(part, 3, 3, -1, 2, 12, 2, body);
    Features::Feature* b = nxtest::Cylinder(part, 7, 7, -1, 2, 12, 2, body);
    const tag_t set = t::MakeInstanceSet(part->Tag(), "LINEAR_ISET", {a->Tag(), b->Tag()});
    uf_list_p_t list = nullptr;
    ASSERT_EQ(UF_MODL_ask_instance(set, &list), 0);
    int count = 0;
    tag_t second = 0;
    ASSERT_EQ(UF_MODL_ask_list_count(list, &count), 0);
    ASSERT_EQ(UF_MODL_ask_list_item(list, 1, &second), 0);
    EXPECT_EQ(count, 2);
    EXPECT_EQ(second, b->Tag());
    UF_MODL_delete_list(&list);
    EXPECT_EQ(UF_MODL_ask_instance(a->Tag(), &list), 1600004) << "no instance set";

    // The body is gone while all its features are suppressed, and back with one of them.
    EXPECT_EQ(UF_OBJ_ask_status(body->Tag()), 3);
    a->Suppress();
    b->Suppress();
    block->Suppress();
    EXPECT_EQ(UF_OBJ_ask_status(body->Tag()), 0);
    block->Unsuppress();
    EXPECT_EQ(UF_OBJ_ask_status(body->Tag()), 3);
}

} // namespace
