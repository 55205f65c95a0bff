// Mechatronics records: what a builder records, the journal identifiers the records and components
// are found by, what a commit refuses, navigator folders, signals of adapters, and undo.
#include "tests/platform/nxopen/fixture.h"

#include "platform/nxopen/nxopen/assemblies.h"
#include "platform/nxopen/nxopen/geometry.h"
#include "platform/nxopen/nxopen/mechatronics.h"
#include "platform/nxopen/nxopen/session.h"

#include <cmath>
#include <limits>

namespace {

using namespace NXOpen;
namespace MCD = NXOpen::Mechatronics;
namespace t = nxopen::test;

// Three parts are set up with top as the work part. Only a holds a solid, so rigid bodies can be
// made on the components of a alone; b stays empty and serves for naming.
class MechatronicsRecords : public nxtest::Fresh {
public:
    // top with two components of a and one of b.
    void SetUp() override {
        nxtest::Fresh::SetUp();
        a = nxtest::NewPart("a");
        nxtest::Block(a, 0, 0, 0, 10, 10, 10);
        b = nxtest::NewPart("b");
        top = nxtest::NewPart("top");
        // a is listed twice so that two components share one part and differ only in their number.
        for (Part* p : {a, a, b})
            top->ComponentAssembly()->AddComponent(p, "", "C", {}, {}, -1, nullptr);
        Session::GetSession()->Parts()->SetWork(top);
    }
    // Commits a new rigid body of mass 1 under the given name and returns it, or null when the
    // commit yields another type. The geometry is looked up from a body of a, so the component has
    // to be one of a's: Components()[0] or [1], not [2].
    MCD::RigidBody* Body(const char* name, Assemblies::Component* component) {
        MCD::RigidBodyBuilder* builder = top->PhysicsManager()->CreateRigidBodyBuilder(nullptr);
        // The occurrence is passed and not the body of the part itself, because it ties the record
        // to one component. With a placed twice, the part's own body could not tell which of the
        // two is meant.
        builder->SetGeometry({component->FindOccurrence(nxtest::FirstBody(a))});
        builder->SetMass(1.0);
        builder->SetName(name);
        auto* body = dynamic_cast<MCD::RigidBody*>(builder->Commit());
        builder->Destroy();
        return body;
    }
    // Children come in the order SetUp added them: 0 and 1 are of a, 2 is of b.
    std::vector<Assemblies::Component*> Components() {
        return top->ComponentAssembly()->RootComponent()->GetChildren();
    }
    Part *a = nullptr, *b = nullptr, *top = nullptr;
};

TEST_F(MechatronicsRecords, ComponentsAndRecordsAreFoundByTheirJournalIdentifiers) {
    const std::vector<Assemblies::Component*> c = Components();
    ASSERT_EQ(c.size(), 3u);
    // The number counts the components of one part, not those of the whole assembly, so b starts
    // at 1 again although it is the third child.
    EXPECT_EQ(c[0]->JournalIdentifier().str(), "COMPONENT a 1");
    EXPECT_EQ(c[1]->JournalIdentifier().str(), "COMPONENT a 2");
    EXPECT_EQ(c[2]->JournalIdentifier().str(), "COMPONENT b 1");

    MCD::RigidBody* body = Body("RB_a_2", c[1]);
    ASSERT_NE(body, nullptr);
    EXPECT_EQ(body->JournalIdentifier().str(), "RigidBody[RB_a_2]");
    EXPECT_EQ(top->PhysicsManager()->RigidBodies()->FindObject("RigidBody[RB_a_2]"), body);
    EXPECT_EQ(body->OwningComponent(), c[1]);
    EXPECT_EQ(t::McdSetting(body->Tag(), "Mass"), "1");
    EXPECT_THROW(top->PhysicsManager()->RigidBodies()->FindObject("RigidBody[RB_a_1]"), NXException);
    // The identifier is valid, as the lookup in RigidBodies showed, so what is refused here is the
    // kind.
    EXPECT_THROW(top->PhysicsManager()->ProxyObjects()->FindObject("RigidBody[RB_a_2]"), NXException)
        << "a collection finds its own kind only";

    // A builder opened on the record changes it in place, keeping what was not set again.
    MCD::RigidBodyBuilder* edit = top->PhysicsManager()->CreateRigidBodyBuilder(body);
    edit->SetMass(2.5);
    // The commit hands back the same object, so pointers and tags taken before the edit still
    // hold.
    EXPECT_EQ(edit->Commit(), body);
    edit->Destroy();
    EXPECT_EQ(t::McdSetting(body->Tag(), "Mass"), "2.5");
    // One link after two commits: the geometry was neither lost nor linked a second time.
    EXPECT_EQ(t::McdLinks(body->Tag(), "Geometry").size(), 1u);
}

TEST_F(MechatronicsRecords, ACommitRefusesWhatTheObjectCannotBeMadeWith) {
    const size_t before = t::McdObjects(top->Tag()).size();
    MCD::HingeJointBuilder* hinge = top->PhysicsManager()->CreateHingeJointBuilder(nullptr);
    hinge->SetName("H");
    EXPECT_THROW(hinge->Commit(), NXException) << "a joint without attachment";
    // The same builder goes on after its refused commit. With the attachment supplied, the angle
    // is what is left to refuse.
    hinge->SetAttachment(Body("RB", Components()[0]));
    hinge->SetStartAngle(std::numeric_limits<double>::quiet_NaN());
    EXPECT_THROW(hinge->Commit(), NXException) << "a number that is not finite";
    hinge->Destroy();

    MCD::PositionControlBuilder* control = top->PhysicsManager()->CreatePositionControlBuilder(nullptr);
    EXPECT_THROW(control->Commit(), NXException) << "a control without its joint";
    control->Destroy();

    MCD::GanttOperationBuilder* gantt = top->GanttCollection()->CreateGanttOperationBuilder(nullptr);
    // The physics object is valid, which leaves the negative duration as the reason for the
    // refusal.
    gantt->SetPhysicsObject(Body("RB2", Components()[1]));
    gantt->SetDuration(-1);
    EXPECT_THROW(gantt->Commit(), NXException) << "an operation that ends before it starts";
    gantt->Destroy();
    // Body ran twice, which accounts for the 2. The refused commits of the hinge, the control and
    // the operation must each add nothing.
    EXPECT_EQ(t::McdObjects(top->Tag()).size(), before + 2) << "only the two rigid bodies were made";
}

TEST_F(MechatronicsRecords, AnAdapterBringsItsSignalsAndFoldersHoldEachObjectOnce) {
    MCD::RigidBody* body = Body("RB", Components()[0]);
    MCD::SignalAdapterBuilder* builder = top->PhysicsManager()->CreateSignalAdapterBuilder(nullptr);
    MCD::SignalAdapterBuilder::SignalData signal;
    signal.Name = "SIG_X";
    signal.SignalId = 1001;
    builder->SetSignalData({signal});
    builder->SetName("Signals_X");
    auto* adapter = dynamic_cast<MCD::SignalAdapter*>(builder->Commit());
    builder->Destroy();
    // No signal was made directly: the one found here came into being with the adapter's commit,
    // from the SignalData entry. Its link leads from the signal to the adapter.
    const std::vector<MCD::AdapterSignal*> signals = top->PhysicsManager()->AdapterSignals()->ToArray();
    ASSERT_EQ(signals.size(), 1u);
    EXPECT_EQ(signals[0]->JournalIdentifier().str(), "AdapterSignal[SIG_X]");
    EXPECT_EQ(t::McdLinks(signals[0]->Tag(), "Adapter"), std::vector<tag_t>{adapter->Tag()});

    MCD::PMNavFolderObjectCollection* folders = top->PhysicsManager()->PMNavFolderObjects();
    MCD::PMNavFolderObject* first = folders->Create("first");
    MCD::PMNavFolderObject* second = folders->Create("second");
    EXPECT_THROW(folders->Create("first"), NXException);
    first->MoveObjects({body, adapter});
    // body already lies in first, so this move has to take it out there; first is left with the
    // adapter alone.
    second->MoveObjects({body});
    EXPECT_EQ(first->GetObjects(), std::vector<NXObject*>{adapter});
    EXPECT_EQ(second->GetObjects(), std::vector<NXObject*>{body});
    // The null stands behind a valid adapter on purpose. If objects were moved one by one until
    // the null is met, the adapter would already have left first.
    EXPECT_THROW(second->MoveObjects({adapter, nullptr}), NXException);
    EXPECT_EQ(first->GetObjects(), std::vector<NXObject*>{adapter}) << "nothing moved";
    EXPECT_EQ(folders->FindObject("PMNavFolderObject[second]"), second);
}

TEST_F(MechatronicsRecords, UndoTakesTheRecordsBack) {
    Session* s = Session::GetSession();
    // The mark is set after SetUp made parts and components and before the first record, so the
    // undo takes back the records and keeps the assembly.
    const Session::UndoMarkId mark = s->SetUndoMark(Session::MarkVisibilityInvisible, "records");
    MCD::RigidBody* body = Body("RB", Components()[0]);
    top->PhysicsManager()->PMNavFolderObjects()->Create("F")->MoveObjects({body});
    // The two objects are the rigid body and the folder.
    EXPECT_EQ(t::McdObjects(top->Tag()).size(), 2u);
    s->UndoToMark(mark, "records");
    EXPECT_TRUE(t::McdObjects(top->Tag()).empty());
    // The lookup goes by identifier, because body must not be used once the undo has removed its
    // record.
    EXPECT_THROW(top->PhysicsManager()->RigidBodies()->FindObject("RigidBody[RB]"), NXException);
}

} // namespace
