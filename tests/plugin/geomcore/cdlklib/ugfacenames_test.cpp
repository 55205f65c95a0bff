// Names on faces and edges: by kind across the part, or by feature per body.
#include "plugin/geomcore/cdlklib/ugfacenames.h"

#include "platform/nxopen/nxopen/features.h"
#include "platform/nxopen/nxopen/geometry.h"
#include "platform/nxopen/nxopen/part.h"
#include "platform/nxopen/uf_modl.h"
#include "tests/platform/nxopen/fixture.h"
#include "tests/plugin/geomcore/cdlklib/cdlk_fixture.h"

#include <algorithm>
#include <cctype>
#include <string>
#include <vector>

namespace {

// The function to ask is passed in, so faces and edges share one loop. The order of the list is
// kept, and the tests below lean on it when they look at the first, second or last name.
std::vector<tag_t> List(int (*ask)(tag_t, uf_list_p_t*), tag_t body) {
    uf_list_p_t list = nullptr;
    EXPECT_EQ(ask(body, &list), 0);
    std::vector<tag_t> out;
    for (uf_list_p_t l = list; l && l->eid; l = l->next)
        out.push_back(l->eid);
    UF_MODL_delete_list(&list);
    return out;
}
std::vector<std::string> Names(const std::vector<tag_t>& tags) {
    std::vector<std::string> out;
    for (tag_t t : tags)
        out.push_back(nxopen::test::Model().Find(t)->name);
    return out;
}
std::string Upper(std::string s) {
    // The cast matters for bytes above 127: toupper is undefined for negative values other than
    // EOF, and char may be signed.
    for (char& c : s)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

class FaceNames : public cdlktest::Session {
public:
    void SetUp() override { nx = nxtest::NewPart("names"); }
    NXOpen::Part* nx = nullptr;
};

TEST_F(FaceNames, KindsAreNumberedAcrossTheBodiesOfThePart) {
    nxtest::Block(nx, 0, 0, 0, 10, 10, 10);
    nxtest::Block(nx, 20, 0, 0, 10, 10, 10);
    nxtest::Cylinder(nx, 50, 0, 0, 10, 10);
    tag_t part = nx->Tag();
    // Each kind has a counter of its own that runs on from body to body. The blocks use up planes
    // 0 to 5 and 6 to 11, so the cylinder's two ends get 12 and 13 while its wall starts at 0.
    createFaceNames(part);
    const std::vector<NXOpen::Body*> bodies = nx->Bodies()->ToArray();
    ASSERT_EQ(bodies.size(), 3u);
    EXPECT_EQ(Names(List(UF_MODL_ask_body_faces, bodies[0]->Tag())),
              (std::vector<std::string>{"PLAN_FACE0", "PLAN_FACE1", "PLAN_FACE2", "PLAN_FACE3", "PLAN_FACE4",
                                        "PLAN_FACE5"}));
    EXPECT_EQ(Names(List(UF_MODL_ask_body_faces, bodies[1]->Tag())).front(), "PLAN_FACE6");
    std::vector<std::string> cylinder = Names(List(UF_MODL_ask_body_faces, bodies[2]->Tag()));
    // Sorted, so the check does not depend on which of the cylinder's faces NX lists first.
    std::sort(cylinder.begin(), cylinder.end());
    EXPECT_EQ(cylinder, (std::vector<std::string>{"CYL_FACE0", "PLAN_FACE12", "PLAN_FACE13"}));
}

TEST_F(FaceNames, FeaturesNameTheirFacesAndEdgesPerBody) {
    NXOpen::Features::Feature* first = nxtest::Block(nx, 0, 0, 0, 10, 10, 10);
    NXOpen::Features::Feature* second = nxtest::Block(nx, 20, 0, 0, 10, 10, 10);
    second->SetName("a*b:c?");
    NXOpen::Body* plate = nx->Bodies()->ToArray()[0];
    // The cylinder starts at z = -1 and is 12 long, so it passes through both the bottom and the
    // top of the plate, which is 10 thick.
    NXOpen::Features::Feature* hole = nxtest::Cylinder(nx, 5, 5, -1, 4, 12, 2, plate);
    createFaceAndEdgeNames(nx);
    // No part at all must be put up with, and the names just given must outlast the call.
    createFaceAndEdgeNames(nullptr);

    // Builds the wanted name from the feature's own name, the kind and the number. Refused
    // characters are replaced before everything is put in capitals, so a*b:c? turns into A_B_C_.
    auto expected = [](NXOpen::Features::Feature* f, const char* kind, int n) {
        std::string name = f->GetFeatureName().GetUTF8Text();
        for (char& c : name)
            if (std::string("@*!?:<>|`").find(c) != std::string::npos) c = '_';
        return Upper(name + kind + std::to_string(n));
    };
    const std::vector<NXOpen::Body*> bodies = nx->Bodies()->ToArray();
    // The block keeps its four sides; bottom and top gained the hole's rims and are the hole's
    // now, as is its wall.
    std::vector<std::string> want;
    // Four sides for the block and three faces for the hole, the wall and both pierced faces, make
    // up the plate's seven. Each feature counts from 0.
    for (int i = 0; i < 4; ++i)
        want.push_back(expected(first, "_face_", i));
    for (int i = 0; i < 3; ++i)
        want.push_back(expected(hole, "_face_", i));
    std::vector<std::string> got = Names(List(UF_MODL_ask_body_faces, bodies[0]->Tag()));
    std::sort(got.begin(), got.end());
    std::sort(want.begin(), want.end());
    EXPECT_EQ(got, want);
    EXPECT_EQ(Names(List(UF_MODL_ask_body_faces, bodies[1]->Tag())).front(), expected(second, "_face_", 0))
        << "refused characters become underscores, and the second body counts from 0";
    // A block has 12 edges, and they are numbered apart from the faces, so the last one is 11.
    EXPECT_EQ(Names(List(UF_MODL_ask_body_edges, bodies[1]->Tag())).back(), expected(second, "_edge_", 11));
}

TEST_F(FaceNames, NamesNXRefusesAreReportedAndNamingGoesOn) {
    nxtest::Block(nx, 0, 0, 0, 10, 10, 10);
    tag_t part = nx->Tag();
    // One call is made to fail, which hits the first face to be named.
    nxopen::test::FailCall("UF_OBJ_set_name", 1600005);
    // The length of the log is noted first, so that only messages from the call under test are
    // searched.
    const size_t from = core.log().size();
    createFaceNames(part);
    bool reported = false;
    for (const std::string& m : TraceAt(40000, from))
        reported = reported || m.find("UF_OBJ_set_name") != std::string::npos;
    EXPECT_TRUE(reported);
    const std::vector<std::string> names = Names(List(UF_MODL_ask_body_faces, nxtest::FirstBody(nx)->Tag()));
    EXPECT_EQ(names[0], "");
    // The refused name has used up its number: the second face is still 1 and not 0.
    EXPECT_EQ(names[1], "PLAN_FACE1");

    // The naming by feature goes through another NX call, so the failure has to be injected there.
    nxopen::test::FailCall("NXObject::SetName", 1600005);
    TviaCadXchg::creationWarningRecorderC warnings;
    createFaceAndEdgeNames(nx);
    ASSERT_EQ(warnings.warnings().size(), 1u);
    EXPECT_EQ(warnings.warnings()[0].level, 75);
    // The second face had its name from createFaceNames; a new one shows that naming went on after
    // the first refusal.
    EXPECT_NE(Names(List(UF_MODL_ask_body_faces, nxtest::FirstBody(nx)->Tag()))[1], "PLAN_FACE1");
}

} // namespace
