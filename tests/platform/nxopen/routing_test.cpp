// Routing ports and anchors, display modifications and feature groups: what they hold, what they
// refuse, and that a saved part keeps its ports and anchors.
#include "tests/platform/nxopen/fixture.h"

#include "platform/nxopen/model/ops.h"
#include "platform/nxopen/model/partfile.h"
#include "platform/nxopen/nxopen/display.h"
#include "platform/nxopen/nxopen/feature_groups.h"
#include "platform/nxopen/nxopen/geometry.h"
#include "platform/nxopen/nxopen/routing.h"
#include "platform/nxopen/uf_modl.h"

#include <cmath>
#include <fstream>
#include <memory>
#include <sstream>

namespace {

using namespace NXOpen;
namespace t = nxopen::test;

// Three tests check NXOpen objects by reading their state back after accepted and refused calls.
// The routing test flattens a part's ports and anchors into one text, which serves as the expected
// state, as the check that refusals changed nothing, and as the comparison once the part is
// reopened. It then adds a misplaced record to the saved text and expects the load to throw. The
// display and group tests read colours, translucency and member counts from the live objects
// instead.
class RoutingObjects : public nxtest::Fresh {};

std::string Read(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

// Objects are written in the order their collections return them, so two descriptions are equal
// only if that order is kept too. Numbers use the stream's default six significant digits; smaller
// differences do not show.
std::string Describe(Part* part) {
    std::ostringstream out;
    for (Routing::FittingPort* p : part->RouteManager()->FittingPorts()->ToArray()) {
        out << "port " << p->Name().str() << " at " << p->Position().X << "," << p->Position().Y << ","
            << p->Position().Z << " flow " << p->FlowDirection() << " feature "
            << p->AskFeature()->FeatureType().str() << ";";
        // All three value fields are written whatever the type, so a value left over from another
        // type would show: Size as 3:50/0 is type 3, empty text, integer 50 and real 0.
        for (const auto& c : p->GetCharacteristics())
            out << " " << c.Title.str() << "=" << c.Type << ":" << c.StringValue.str() << c.IntegerValue
                << "/" << c.RealValue;
        out << "\n";
    }
    for (Routing::MultiPort* p : part->RouteManager()->MultiPorts()->ToArray())
        out << "multi " << p->Name().str() << "\n";
    for (Routing::Anchor* a : part->RouteManager()->Anchors()->ToArray())
        out << "anchor " << a->Name().str() << " at " << a->Position().X << "\n";
    return out.str();
}

TEST_F(RoutingObjects, PortsAndAnchorsKeepTheirDataThroughAPartFile) {
    const std::string dir = nxtest::TempDir("routing");
    Part* part = nxtest::NewPart(dir + "/pipe.prt");
    Routing::RouteManager* routes = part->RouteManager();
    Routing::FittingPort* port = routes->FittingPorts()->CreateFittingPort({1, 2, 3}, {0, 0, 2});
    EXPECT_EQ(port->Direction().Z, 1) << "kept as a unit vector";
    // Names are expected back in capitals: inlet as INLET, m as M, anch as ANCH.
    port->SetName("inlet");
    port->SetFlowDirection(Routing::Port::FlowDirectionTypeIn);
    port->SetIntegerCharacteristic("Size", 40);
    port->SetRealCharacteristic("Rating", 1.5);
    // The blanks around the title must be gone when it is read back; the expected text has plain
    // Norm.
    port->SetStringCharacteristic(" Norm ", "DIN");
    // Size must also keep its place in the list: the expected text has it once, ahead of Rating.
    port->SetIntegerCharacteristic("Size", 50); // replaces, whatever the type
    routes->MultiPorts()->CreateMultiPort({0, 0, 0}, {1, 0, 0})->SetName("m");
    routes->Anchors()->CreateAnchor({7, 0, 0})->SetName("anch");
    tag_t feature = 0;
    // The UF call and the port's own method must name the same feature.
    ASSERT_EQ(UF_MODL_ask_object_feat(port->Tag(), &feature), 0);
    EXPECT_EQ(feature, port->AskFeature()->Tag());
    const std::string before = Describe(part);
    EXPECT_EQ(before,
              "port INLET at 1,2,3 flow 1 feature FITTING_PORT; Size=3:50/0 Rating=4:0/1.5 Norm=5:DIN0/0\n"
              "multi M\nanchor ANCH at 7\n");

    // Refused before anything changes.
    EXPECT_THROW(routes->FittingPorts()->CreateFittingPort({0, 0, 0}, {0, 0, 0}), NXException);
    EXPECT_THROW(port->SetRealCharacteristic(" ", 1), NXException);
    EXPECT_THROW(routes->Anchors()->CreateAnchor({NAN, 0, 0}), NXException);
    EXPECT_EQ(Describe(part), before);

    part->Save(BasePart::SaveComponentsFalse, BasePart::CloseAfterSaveFalse);
    const std::string file = Read(dir + "/pipe.prt");
    // Only strings cross the reset: the description and the file's bytes. The part, port and
    // collection pointers from before it are not used again.
    t::Reset();
    PartLoadStatus* status = nullptr;
    auto* opened = dynamic_cast<Part*>(Session::GetSession()->Parts()->OpenBase(dir + "/pipe.prt", &status));
    ASSERT_NE(opened, nullptr);
    EXPECT_EQ(Describe(opened), before);

    // A characteristic must follow a port.
    const size_t at = file.find(" type=225 ");
    ASSERT_NE(at, std::string::npos);
    // The match lies inside a record, so the search goes back to the newline before it. On the
    // first line rfind gives npos, and adding 1 wraps to 0, the start of the file. The 3 skips
    // "id=".
    const size_t line = file.rfind('\n', at) + 1, id = file.find("id=", line) + 3;
    const std::string anchor = file.substr(id, file.find(' ', id) - id);
    const std::string body = file.substr(0, file.find("end\n"));
    // One record refers to the object found above, the other to the number 999.
    for (const std::string& bad :
         std::vector<std::string>{"charac of=" + anchor + " title=\"x\" type=3 text=\"\" int=1 real=0\n",
                                  "charac of=999 title=\"x\" type=3 text=\"\" int=1 real=0\n"}) {
        const std::string path = dir + "/bad.prt";
        // The bad record goes in before the closing end line, and sealing comes last because it
        // takes the whole altered text. The temporary stream is destroyed at the end of this
        // statement, which closes the file before it is opened below.
        std::ofstream(path, std::ios::binary) << nxopen::model::SealPartText(body + bad + "end\n");
        t::Reset();
        EXPECT_THROW(Session::GetSession()->Parts()->OpenBase(path, &status), NXException) << bad;
    }
}

TEST_F(RoutingObjects, ADisplayModificationChangesBodiesAndTheirTaggedFaces) {
    Part* part = nxtest::NewPart("shown");
    nxtest::Block(part, 0, 0, 0, 10, 10, 10);
    Body* body = nxtest::FirstBody(part);
    const std::vector<Face*> faces = body->GetFaces();
    ASSERT_FALSE(faces.empty());
    // A face with a colour of its own shows whether the change reaches the faces: 6 must become
    // 186 as well.
    faces[0]->SetColor(6);
    std::unique_ptr<DisplayModification> change(part->DisplayManager()->NewDisplayModification());
    change->SetApplyToAllFaces(true);
    change->SetNewColor(186);
    change->SetNewTranslucency(25);
    change->Apply({body});
    EXPECT_EQ(body->Color(), 186);
    EXPECT_EQ(faces[0]->Color(), 186);
    EXPECT_EQ(t::Model().Find(body->Tag())->display.translucency, 25);

    for (auto [colour, translucency] : {std::pair{217, -1}, {0, -1}, {-1, 101}, {-1, -2}}) {
        std::unique_ptr<DisplayModification> bad(part->DisplayManager()->NewDisplayModification());
        // Here -1 means the setting is left alone, so each round has a single bad value: colour
        // 217 or 0, translucency 101 or -2. The setters stand outside the expectation, so the
        // exception has to come from Apply.
        if (colour != -1) bad->SetNewColor(colour);
        if (translucency != -1) bad->SetNewTranslucency(translucency);
        EXPECT_THROW(bad->Apply({body}), NXException) << colour << " " << translucency;
    }
    EXPECT_EQ(body->Color(), 186);
}

TEST_F(RoutingObjects, FeatureGroupsRefuseRepeatsAndCyclesAndMoveMembersUnlessAllowed) {
    Part* part = nxtest::NewPart("grouped");
    tag_t a = nxtest::Block(part, 0, 0, 0, 1, 1, 1)->Tag(), b = nxtest::Block(part, 5, 0, 0, 1, 1, 1)->Tag();
    tag_t inner = 0, outer = 0, other = 0;
    // The starting tree: inner holds a, outer holds inner, other is empty, and b is in none of
    // them.
    ASSERT_EQ(UF_MODL_create_set_of_feature("inner", &a, 1, 0, &inner), 0);
    ASSERT_EQ(UF_MODL_create_set_of_feature("outer", &inner, 1, 0, &outer), 0);
    ASSERT_EQ(UF_MODL_create_set_of_feature("other", nullptr, 0, 0, &other), 0);
    auto group = [](tag_t tag) { return dynamic_cast<Features::FeatureGroup*>(NXObjectManager::Get(tag)); };
    auto feature = [](tag_t tag) { return dynamic_cast<Features::Feature*>(NXObjectManager::Get(tag)); };
    ASSERT_NE(group(inner), nullptr);
    auto count = [&](tag_t g) { return group(g)->GetMembers().size(); };

    try {
        // The acceptable b comes before the repeated a, so adding members one by one until the
        // first refusal would leave inner with two.
        group(inner)->AddMembersWithRelocation({feature(b), feature(a)}, false, false);
        ADD_FAILURE() << "a repeated member was added";
    } catch (const NXException& e) {
        EXPECT_EQ(e.ErrorCode(), 674983);
    }
    EXPECT_EQ(count(inner), 1u) << "nothing of a refused call is added";
    EXPECT_THROW(group(inner)->AddMembersWithRelocation({feature(inner)}, false, false), NXException);
    // Since outer already holds inner, this would close a loop; the call before it tries the
    // shortest one, a group inside itself.
    EXPECT_THROW(group(inner)->AddMembersWithRelocation({feature(outer)}, false, false), NXException);

    // Allowed in other groups, a feature stays where it was; otherwise it moves.
    group(other)->AddMembersWithRelocation({feature(a)}, false, true);
    EXPECT_EQ(count(inner), 1u);
    EXPECT_EQ(count(other), 1u);
    // Here a sits in both inner and other and must leave both, so outer ends with inner and a.
    group(outer)->AddMembersWithRelocation({feature(a)}, false, false);
    EXPECT_EQ(count(inner), 0u);
    EXPECT_EQ(count(other), 0u);
    EXPECT_EQ(count(outer), 2u);
}

} // namespace
