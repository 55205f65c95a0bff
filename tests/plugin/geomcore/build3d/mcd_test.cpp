// Mechatronics objects: rigid bodies and the base of an assembly, joints chosen from the mates,
// controls with their adapters, cam profiles and Gantt operations of actuated mates, the navigator
// folder, and the sensors and transport surfaces of a classified part.
#include "platform/nxopen/model/model.h"
#include "platform/nxopen/nxopen/assemblies.h"
#include "platform/nxopen/nxopen/geometry.h"
#include "platform/nxopen/nxopen/mechatronics.h"
#include "platform/nxopen/nxopen/part.h"
#include "platform/nxopen/testing.h"
#include "plugin/TviaCadXchg/TviaCadXchgCallbacks.h"
#include "plugin/geomcore/build3d/buildMCD.h"
#include "tests/plugin/geomcore/build3d/assembly_fixture.h"

#include <gmock/gmock.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

namespace {

using namespace buildtest;
namespace MCD = NXOpen::Mechatronics;
using nxopen::test::McdLinks;
using nxopen::test::McdSetting;

// A's connection point TOP on its top face, Z up; B's point BOT on its bottom face, Z down.
const std::string kTop =
    "CONNECT{CONNPOINT{NAME{\"TOP\"} MAT{1.0 0.0 0.0 0.0 0.0 1.0 0.0 0.0 0.0 0.0 1.0 0.0 5.0 5.0 "
    "10.0 1.0}}}";
// The sixteen numbers are four rows of four: the X axis, the Y axis, the Z axis and the origin,
// here (5, 5, 0). Y is turned over together with Z, because X × Y = (1, 0, 0) × (0, -1, 0) = (0,
// 0, -1) must give the Z axis for the frame to stay right-handed.
const std::string kBottom =
    "CONNECT{CONNPOINT{NAME{\"BOT\"} MAT{1.0 0.0 0.0 0.0 0.0 -1.0 0.0 0.0 0.0 0.0 -1.0 0.0 "
    "5.0 5.0 0.0 1.0}}}";

// Wraps a text as one quoted string for use inside another text. Quotes and backslashes get a
// backslash in front, so a"b becomes "a\"b" and the inner quotes do not end the outer string.
std::string Quoted(const std::string& text) {
    std::string out = "\"";
    for (char c : text) {
        if (c == '"' || c == '\\') out += '\\';
        out += c;
    }
    return out + "\"";
}

// One name and value pair. Both texts go in unescaped, because Vlt later quotes the whole list at
// once; escaping here as well would double the backslashes. The trailing space lets calls be
// joined with +.
std::string Var(const std::string& name, const std::string& value) {
    return "DOCCLASSIFYVARINFO{VARNAME{\"" + name + "\"} VALUE{\"" + value + "\"}} ";
}

// One classified entry whose vars are Var results joined together. An instId is needed just where
// a face mark refers to the entry; otherwise the field is written empty.
std::string Id(const std::string& classId, const std::string& vars, const std::string& instId = "") {
    return "DOCCLASSIFYIDINFO{CLASSID{\"" + classId + "\"} INSTID{\"" + instId + "\"} DOCCLASSIFYVARLIST{" +
           vars + "}} ";
}

// Packs Id entries into the classification block. The list is a document text of its own inside a
// string, so it passes through Quoted exactly once, after it is complete.
std::string Vlt(const std::string& ids) {
    return "CLASSIFICATIONINFO{" +
           Quoted("DOCCLASSIFYLIST{DOCCLASSIFYINFO{NAME{\"vlt\"} DOCCLASSIFYIDLIST{" + ids + "}}}") + "}";
}

// A mate between the points of kTop and kBottom. The pair is fixed, so several mates in one test
// belong to the same two members and are answered by one joint, as TRANSZ plus ROTATEZ show below.
// The tag gives the direction or axis, the values its freedom.
std::string Mate(const std::string& tag, const std::string& values, const std::string& classification = "") {
    return tag + "{MEMBER{\"TOP@1\" \"BOT@2\"} " + values + " " + classification + "} ";
}

// A cam entry whose values are "master,slave" points separated by semicolons. Empty arguments
// still write their variables, with empty values, which the test with the cam named Empty relies
// on.
std::string Cam(const std::string& description, const std::string& values) {
    return Id("CAM", Var("VLT_SIM_DESCRIPTION", description) + Var("VLT_SIM_VALUES", values));
}

// Keeps the order of the input, so a comparison with a list of names checks the order of the
// objects as well as their names.
std::vector<std::string> Names(const std::vector<NXOpen::NXObject*>& objects) {
    std::vector<std::string> out;
    for (NXOpen::NXObject* o : objects)
        out.push_back(o->Name().str());
    return out;
}

// Takes the typed arrays that the collections return. The pointers are copied into a vector of
// base pointers, since a vector of T* does not convert by itself. The inner call picks the plain
// overload, which wins over the template for an exact match, so there is no recursion.
template <class T> std::vector<std::string> Names(const std::vector<T*>& objects) {
    return Names(std::vector<NXOpen::NXObject*>(objects.begin(), objects.end()));
}

// Builds a two-member assembly with mechatronics switched on and keeps the error text of the build
// in a member, because Build already returns the part. Tests compare that text with "" first and
// only then look at the part's physics objects.
class Mechatronics : public AssemblySession {
public:
    // Builds a (the first member, at the origin) and b above it with the mates; the assembly part.
    NXOpen::Part* Build(const std::string& mates, const SettingList& extra = {}, const std::string& a = "a",
                        const std::string& b = "b") {
        // The switch for the mechatronics objects comes first and the test's own settings follow
        // it, so a test names just what it adds.
        SettingList settings = {{"EnableMCD", "1"}};
        settings.insert(settings.end(), extra.begin(), extra.end());
        // B is placed 20 up, so its point BOT stands at (5, 5, 20) while A's TOP is at (5, 5, 10).
        // The two differ in height, which lets a test tell which of them a joint was placed at.
        // Without mates the MATES block is left out altogether.
        metaObjectC& document =
            Document(AssemblyText("asm", AsmSettings(settings),
                                  Member("A", kIdentity, BlockPart(a, {}, kTop)) +
                                      Member("B", At(0, 0, 20), BlockPart(b, {}, kBottom)),
                                  mates.empty() ? "" : "MATES{" + mates + "}"));
        // The build has to run before the lookup below, which finds the assembly by its full path
        // in the pool. The cast gives null when the object found is no part, so callers check the
        // pointer or the text.
        text = BuildOrText(document);
        return dynamic_cast<NXOpen::Part*>(Parts()->FindObject((Pool() + "/asm.prt").c_str()));
    }
    static MCD::PhysicsManager* Physics(NXOpen::Part* part) { return part->PhysicsManager(); }

    std::string text;
};

// Builds with no mates, checks the objects of the first build one kind at a time, then calls the
// creation function again to show that it finds existing objects by itself and does not duplicate
// them.
TEST_F(Mechatronics, EveryComponentGetsARigidBodyAndTheAssemblyItsBaseOnce) {
    NXOpen::Part* part = Build("");
    ASSERT_EQ(text, "");
    ASSERT_NE(part, nullptr);
    const std::vector<MCD::RigidBody*> bodies = Physics(part)->RigidBodies()->ToArray();
    ASSERT_EQ(Names(bodies), (std::vector<std::string>{"RB_a_1", "RB_b_1"}));
    for (MCD::RigidBody* body : bodies) {
        EXPECT_EQ(McdSetting(body->Tag(), "Mass"), "1");
        // The settings are texts, so + joins them: three moments of "1" read "111" and three
        // products of "0" read "000". One comparison thus covers three settings, and a failure
        // shows which digit is off.
        EXPECT_EQ(McdSetting(body->Tag(), "Ixx") + McdSetting(body->Tag(), "Iyy") +
                      McdSetting(body->Tag(), "Izz"),
                  "111");
        EXPECT_EQ(McdSetting(body->Tag(), "Ixy") + McdSetting(body->Tag(), "Ixz") +
                      McdSetting(body->Tag(), "Iyz"),
                  "000");
        EXPECT_EQ(McdLinks(body->Tag(), "Geometry").size(), 1u) << "the block's body, seen in the component";
        EXPECT_NE(body->OwningComponent(), nullptr);
    }
    // The collection is also searched by an identifier made of the type and the name in brackets.
    // It must give the same object as the array does, hence the comparison of pointers.
    EXPECT_EQ(Physics(part)->RigidBodies()->FindObject("RigidBody[RB_b_1]"), bodies[1]);
    const std::vector<MCD::ProxyObject*> proxies = Physics(part)->ProxyObjects()->ToArray();
    ASSERT_EQ(proxies.size(), 1u);
    EXPECT_EQ(proxies[0]->Name().str(), "BASE_asm");
    EXPECT_EQ(McdSetting(proxies[0]->Tag(), "Parameter1.AttributeName"), "BASE_asm");
    // The base has a single parameter, numbered 1000, and the stored maximum is one above it. The
    // pair has to stay in step when parameters are added.
    EXPECT_EQ(McdSetting(proxies[0]->Tag(), "Parameter1.ParameterId"), "1000");
    EXPECT_EQ(McdSetting(proxies[0]->Tag(), "MaxParameterId"), "1001");

    // Without mates both members are fixed to the base.
    const std::vector<MCD::PhysicsJoint*> joints = Physics(part)->PhysicsJoints()->ToArray();
    ASSERT_EQ(Names(joints), (std::vector<std::string>{"Fix_a_1", "Fix_b_1"}));
    // The direction of the joint matters: the assembly's base object is the Base and the member's
    // rigid body the Attachment. Tags are compared, so an object of the same name would not pass.
    EXPECT_EQ(McdLinks(joints[0]->Tag(), "Base"), std::vector<unsigned>{proxies[0]->Tag()});
    EXPECT_EQ(McdLinks(joints[0]->Tag(), "Attachment"), std::vector<unsigned>{bodies[0]->Tag()});

    // A second run finds what the first made.
    Parts()->SetWork(part);
    // Counted before the two extra calls. The first of them adds the folder and the second must
    // add nothing, so the total is before + 1; a folder made on each call would give before + 2.
    const size_t before = nxopen::test::McdObjects(part->Tag()).size();
    createRigidBodiesFromAsmComponents(part->ComponentAssembly(), true);
    createRigidBodiesFromAsmComponents(part->ComponentAssembly(), true);
    EXPECT_EQ(nxopen::test::McdObjects(part->Tag()).size(), before + 1) << "only the folder is new";
}

// The part names x-y and x_y differ, but the hyphen becomes an underscore in object names, so both
// lead to RB_x_y_1. The second object gets a further _2, and its joint follows the same numbering.
// Without that, a lookup by name would give both members one rigid body.
TEST_F(Mechatronics, ComponentNamesThatCollideGetRigidBodiesOfTheirOwn) {
    NXOpen::Part* part = Build("", {}, "x-y", "x_y");
    ASSERT_EQ(text, "");
    EXPECT_EQ(Names(Physics(part)->RigidBodies()->ToArray()),
              (std::vector<std::string>{"RB_x_y_1", "RB_x_y_1_2"}));
    EXPECT_EQ(Names(Physics(part)->PhysicsJoints()->ToArray()),
              (std::vector<std::string>{"Fix_x_y_1", "Fix_x_y_1_2"}));
}

TEST(MateJoints, TheJointFollowsTheFreedomsAndSpansOfTheMates) {
    // The fields are filled by position: whether the direction is free, its value, then a flag and
    // number for the lower limit and a flag and number for the upper one. So {true, 30, true, 0,
    // true, 90} is free at 30 within 0 to 90.
    const mateDofS none{}, free{true, 5, false, 0, false, 0}, freeRot{true, 30, true, 0, true, 90};
    const mateDofS at5{false, 5, false, 0, false, 0}, atMinus3{false, -3, false, 0, false, 0};
    // Not free and at value 0, but with limits 0 and 20. It separates a span from a freedom: a
    // direction with a span of 20 moves even though its free flag is off.
    const mateDofS span{false, 0, true, 0, true, 20};
    // Each row gives translation, rotation and the expected joint. A value that is not 0 in the
    // direction that does not move turns a simple joint into a cylindrical one: rotation free with
    // translation 0 is a hinge, with translation 5 it is cylindrical. Rows that add a rule to the
    // choice belong here.
    struct {
        const char* name;
        mateDofS lin, rot;
        mateJointE joint;
    } cases[] = {
        {"translation free, rotation none", free, none, mateJointE::sliding},
        {"translation free, rotation fixed at 5", free, at5, mateJointE::cylindrical},
        {"both free", free, freeRot, mateJointE::cylindrical},
        {"rotation free, no translation", none, freeRot, mateJointE::hinge},
        {"rotation free, translation at 5", at5, freeRot, mateJointE::cylindrical},
        {"nothing free, no spans", at5, at5, mateJointE::fixed},
        {"nothing free, a rotation span", none, span, mateJointE::hinge},
        {"nothing free, a translation span", span, none, mateJointE::sliding},
        {"nothing free, spans and values", span, mateDofS{false, 5, true, 0, true, 20},
         mateJointE::cylindrical},
        // A translation of -3 lies as far from the point as one of 3: magnitudes are compared, so
        // the rotation joint is cylindrical for both, not a hinge at the wrong offset.
        {"rotation free, translation at -3", atMinus3, freeRot, mateJointE::cylindrical},
        {"translation at -3 alone: both spans 0", atMinus3, none, mateJointE::fixed},
    };
    // Translation is the first argument and rotation the second. Both have the same type, so the
    // compiler would not notice a swap; the sliding and hinge rows would.
    for (const auto& c : cases)
        EXPECT_EQ(chooseMateJoint(c.lin, c.rot), c.joint) << c.name;
}

// Follows one actuated mate through the objects made from it: joint, axis, position control,
// signal adapter and signal. Each is linked to or named after the one before, with TOPBOT, the two
// point names joined, as the common part.
TEST_F(Mechatronics, AnActuatedHingeGetsItsControlAndTheAdapterThatSwitchesItsEnds) {
    // The actuator data of the mate. The 10 is expected again as the control's Speed and the 2.5
    // as its MaxAcceleration, so different numbers are used to expose a mix-up.
    const std::string vlt =
        Vlt(Id("VLTSPECPROPSIMACTROTPL", Var("VLT_SIM_SDPS", "10") + Var("VLT_SIM_MAXADPS2", "2.5")));
    NXOpen::Part* part = Build(Mate("ROTATEZ", "FREEVAL{90.0} MINVAL{0.0} MAXVAL{90.0}", vlt));
    ASSERT_EQ(text, "");
    const std::vector<MCD::PhysicsJoint*> joints = Physics(part)->PhysicsJoints()->ToArray();
    // a is the first member of the mate only, so it is fixed to the base; b is moved by the mate.
    ASSERT_EQ(Names(joints), (std::vector<std::string>{"Fix_a_1", "TOPBOT"}));
    // Index 1 is the joint made from the mate, since the joint that fixes a to the base comes
    // before it. The assertion on the names above guards this index.
    MCD::PhysicsJoint* hinge = joints[1];
    EXPECT_NE(dynamic_cast<MCD::HingeJoint*>(hinge), nullptr);
    // The free value 90 of the mate becomes the start angle. The limits 0 and 90 are both given,
    // so both limit flags are on, read here as two joined texts.
    EXPECT_EQ(McdSetting(hinge->Tag(), "StartAngle"), "90");
    EXPECT_EQ(McdSetting(hinge->Tag(), "LowerLimitEnabled") + McdSetting(hinge->Tag(), "UpperLimitEnabled"),
              "truetrue");
    EXPECT_EQ(McdLinks(hinge->Tag(), "Base"),
              std::vector<unsigned>{Physics(part)->RigidBodies()->FindObject("RigidBody[RB_a_1]")->Tag()});
    // The axis stands at A's point TOP, along its Z axis, in the assembly.
    auto* axis = dynamic_cast<NXOpen::Direction*>(
        NXOpen::NXObjectManager::Get(McdLinks(hinge->Tag(), "AxisVector")[0]));
    ASSERT_NE(axis, nullptr);
    // The sum 5 + 5 + 10 = 20 is the place of TOP; A stands at the origin, so its own coordinates
    // are those of the assembly. Had the axis been put at B's point, the sum would be 5 + 5 + 20 =
    // 30.
    EXPECT_EQ(axis->Origin().X + axis->Origin().Y + axis->Origin().Z, 20);
    EXPECT_EQ(axis->Vector().Z, 1);

    const std::vector<MCD::PositionControl*> controls = Physics(part)->PositionControls()->ToArray();
    ASSERT_EQ(Names(controls), std::vector<std::string>{"Ang_TOPBOT"});
    const unsigned control = controls[0]->Tag();
    EXPECT_EQ(McdSetting(control, "Speed"), "10");
    // The control aims at the free value, which is also the start angle, so the joint rests until
    // the signal below changes the destination.
    EXPECT_EQ(McdSetting(control, "Destination"), "90");
    EXPECT_EQ(McdSetting(control, "MaxAcceleration"), "2.5");
    EXPECT_EQ(McdSetting(control, "UseAcceleration"), "true");
    EXPECT_EQ(McdSetting(control, "AngularPath"), "3");
    // The control acts on the joint through this link. It must be the tag of the hinge itself, not
    // of one of the rigid bodies.
    EXPECT_EQ(McdLinks(control, "AxisJoint"), std::vector<unsigned>{hinge->Tag()});

    const std::vector<MCD::SignalAdapter*> adapters = Physics(part)->SignalAdapters()->ToArray();
    ASSERT_EQ(Names(adapters), std::vector<std::string>{"Signals_Ang_TOPBOT"});
    const unsigned adapter = adapters[0]->Tag();
    EXPECT_EQ(McdSetting(adapter, "Parameter1.Name"), "AngMovPos");
    EXPECT_EQ(McdSetting(adapter, "Parameter1.PropertyId"), "3000");
    // The signal chooses between the two ends of the range: the mate starts at 90, its upper
    // limit, so an active signal sends it to 0 and an inactive one back to 90. The numbers are
    // compared as text, with fourteen decimals.
    EXPECT_EQ(McdSetting(adapter, "Parameter1.Formula"),
              "If (SIG_Ang_TOPBOT_Activate) Then (0.00000000000000) Else (90.00000000000000)");
    EXPECT_EQ(McdSetting(adapter, "MaxSignalId"), "1001");
    EXPECT_EQ(McdSetting(adapter, "Signal1.IoType") + McdSetting(adapter, "Signal1.Mapped"), "1false");
    // The signal's name has to be the very one the formula uses, because the formula refers to it
    // by name. Renaming one means renaming the other.
    EXPECT_EQ(Names(Physics(part)->AdapterSignals()->ToArray()),
              std::vector<std::string>{"SIG_Ang_TOPBOT_Activate"});
}

// Both mates hold the value 0 with no freedom and no limits, so they give one fixed joint between
// the members. Here b is the Base and a the Attachment, while the hinge above has a as its Base.
// Only a is also fixed to the assembly's base, since the mate already holds b.
TEST_F(Mechatronics, AGroupWithoutFreedomIsAFixedJointFromTheFirstMemberToTheSecond) {
    NXOpen::Part* part = Build(Mate("TRANSZ", "VALUE{0.0}") + Mate("ROTATEZ", "VALUE{0.0}"));
    ASSERT_EQ(text, "");
    const std::vector<MCD::PhysicsJoint*> joints = Physics(part)->PhysicsJoints()->ToArray();
    ASSERT_EQ(Names(joints), (std::vector<std::string>{"Fix_a_1", "Fix_b_1_to_a_1"}));
    MCD::McdCollection<MCD::RigidBody>* bodies = Physics(part)->RigidBodies();
    EXPECT_EQ(McdLinks(joints[1]->Tag(), "Base"),
              std::vector<unsigned>{bodies->FindObject("RigidBody[RB_b_1]")->Tag()});
    EXPECT_EQ(McdLinks(joints[1]->Tag(), "Attachment"),
              std::vector<unsigned>{bodies->FindObject("RigidBody[RB_a_1]")->Tag()});
}

TEST_F(Mechatronics, TheAdapterSwitchesToTheOtherEndOfTheRange) {
    // The start value is 90 in each row. In the first it equals the upper limit, so the other end
    // is the lower one, 0. In the other two it lies outside the range and the upper limit is
    // taken, 45 and -100. The Else branch keeps 90 even where the range does not contain it.
    struct {
        const char* limits;
        const char* formula;
    } cases[] = {
        {"MINVAL{0.0} MAXVAL{90.0}",
         "If (SIG_Ang_TOPBOT_Activate) Then (0.00000000000000) Else (90.00000000000000)"},
        {"MINVAL{-90.0} MAXVAL{45.0}",
         "If (SIG_Ang_TOPBOT_Activate) Then (45.00000000000000) Else (90.00000000000000)"},
        {"MINVAL{-120.0} MAXVAL{-100.0}",
         "If (SIG_Ang_TOPBOT_Activate) Then (-100.00000000000000) Else (90.00000000000000)"},
    };
    const std::string vlt = Vlt(Id("VLTSPECPROPSIMACTROTPL", Var("VLT_SIM_SDPS", "10")));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.limits);
        // Each round builds files of the same names, so the host session and the pool folder are
        // both emptied first. Otherwise the assembly and the parts of the round before would still
        // be there.
        nxopen::test::Reset();
        std::filesystem::remove_all(Pool());
        NXOpen::Part* part = Build(Mate("ROTATEZ", std::string("FREEVAL{90.0} ") + c.limits, vlt));
        ASSERT_EQ(text, "");
        const std::vector<MCD::SignalAdapter*> adapters = Physics(part)->SignalAdapters()->ToArray();
        ASSERT_EQ(adapters.size(), 1u);
        EXPECT_EQ(McdSetting(adapters[0]->Tag(), "Parameter1.Formula"), c.formula);
    }
}

TEST_F(Mechatronics, APortNameNamesTheJoint) {
    const std::string top = "CONNECT{CONNPOINT{NAME{\"TOP\"} CREAOPTS{CREAOPTSETS{" +
                            Settings({{"PortName", "Base Port"}}) +
                            "}} MAT{1.0 0.0 0.0 0.0 0.0 1.0 0.0 0.0 0.0 0.0 1.0 0.0 5.0 5.0 10.0 1.0}}}";
    // Written out instead of calling Build, because Build has A's plain connection point built in
    // and this test needs one with creation options.
    metaObjectC& document = Document(AssemblyText("asm", AsmSettings({{"EnableMCD", "1"}}),
                                                  Member("A", kIdentity, BlockPart("a", {}, top)) +
                                                      Member("B", At(0, 0, 20), BlockPart("b", {}, kBottom)),
                                                  "MATES{" + Mate("ROTATEZ", "FREEVAL{10.0}") + "}"));
    ASSERT_EQ(BuildOrText(document), "");
    auto* part = dynamic_cast<NXOpen::Part*>(Parts()->FindObject((Pool() + "/asm.prt").c_str()));
    // The port name takes the place of TOP in the joint's name, with its space turned into an
    // underscore. B's point has no port name, so BOT stays: Base_Port and BOT give Base_PortBOT.
    EXPECT_EQ(Names(Physics(part)->PhysicsJoints()->ToArray()),
              (std::vector<std::string>{"Fix_a_1", "Base_PortBOT"}));
}

TEST_F(Mechatronics, APartWithoutBodiesGetsNoRigidBodyAndItsJointIsAWarning) {
    // The recorder has to exist before the build starts, since it gathers the warnings given
    // during its lifetime.
    TviaCadXchg::creationWarningRecorderC warnings;
    const SettingList settings = {{"FileName", "b.prt"}, {"poolpath", "@POOL@"}};
    // B has a connection point but empty content, so the mate can be resolved while there is no
    // geometry for a rigid body. The build must still end without an error text; the lost joint is
    // reported as a warning.
    metaObjectC& document =
        Document(AssemblyText("asm", AsmSettings({{"EnableMCD", "1"}}),
                              Member("A", kIdentity, BlockPart("a", {}, kTop)) +
                                  Member("B", At(0, 0, 20), PartText("b", settings, "", kBottom)),
                              "MATES{" + Mate("ROTATEZ", "FREEVAL{10.0}") + "}"));
    ASSERT_EQ(BuildOrText(document), "");
    auto* part = dynamic_cast<NXOpen::Part*>(Parts()->FindObject((Pool() + "/asm.prt").c_str()));
    EXPECT_EQ(Names(Physics(part)->RigidBodies()->ToArray()), std::vector<std::string>{"RB_a_1"});
    EXPECT_EQ(Names(Physics(part)->PhysicsJoints()->ToArray()), std::vector<std::string>{"Fix_a_1"});
    bool warned = false;
    // Searches the warnings for one that matches in level, source and message together. Others may
    // be present, so neither their number nor their order is checked. The member appears as b_1,
    // the rigid body's name without its RB_ prefix.
    for (const TviaCadXchg::creationWarningS& w : warnings.warnings())
        warned =
            warned || (w.level == 25 && w.source == "Geometry engine" &&
                       w.message == "Joint creation failed: Unable to find Rigid Body (Attachment) 'b_1'");
    EXPECT_TRUE(warned);
}

// Reads cam texts without a host or a part. The checks cover the slopes, the ranges of both axes
// and the inputs that would lead to a division by zero or an overflow.
TEST(CamTables, PointsBecomeElementsWithTheSlopesOfTheirSegments) {
    const camProfileS three = readCamProfile(mzComStringC("0,0;1,90;2,90"));
    ASSERT_EQ(three.elements.size(), 3u);
    // Pairs of incoming and outgoing slope. The first segment gives (90 - 0) / (1 - 0) = 90 and
    // the second (90 - 90) / (2 - 1) = 0. A point's outgoing slope is the next point's incoming
    // one, and the outer sides of the first and last point are 0.
    const double slopes[3][2] = {{0, 90}, {90, 0}, {0, 0}};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(three.elements[i].inSlope, slopes[i][0]) << i;
        EXPECT_EQ(three.elements[i].outSlope, slopes[i][1]) << i;
    }
    EXPECT_EQ(three.masterMin + three.masterMax + three.slaveMin + three.slaveMax, 0 + 2 + 0 + 90);
    EXPECT_EQ(three.flatSlopes, 0);

    // A single point has no segment, so both slopes are 0, and the lowest and highest values
    // coincide on each axis.
    const camProfileS one = readCamProfile(mzComStringC("3,7"));
    ASSERT_EQ(one.elements.size(), 1u);
    EXPECT_EQ(one.elements[0].inSlope + one.elements[0].outSlope, 0);
    EXPECT_EQ(one.masterMin + one.masterMax + one.slaveMin + one.slaveMax, 3 + 3 + 7 + 7);

    // Two points at one master value would divide by zero: the slope is flat instead, and no
    // number that is not finite reaches the host; neither does text that is no number.
    for (const char* values : {"0,0;0,90;1,90", "a,b;1e999,nan;;,", "1e308,0;-1e308,1e308"}) {
        // In the last text the numbers are finite, but the master difference -1e308 - 1e308 is
        // beyond the range of a double. The slope therefore has to be checked after the
        // calculation and not just the numbers read. One sum per element is enough, as an infinity
        // or NaN in any term makes the sum not finite.
        const camProfileS cam = readCamProfile(mzComStringC(values));
        for (const camElementS& e : cam.elements)
            EXPECT_TRUE(std::isfinite(e.master + e.slave + e.inSlope + e.outSlope)) << values;
    }
    // One segment has no length on the master axis, from (0, 0) to (0, 90). It is the outgoing
    // side of one point and the incoming side of the next, hence two flat slopes.
    EXPECT_EQ(readCamProfile(mzComStringC("0,0;0,90;1,90")).flatSlopes, 2);
}

TEST(CamTables, GanttStepsRunFromPointToPointAcrossTheEntries) {
    // The points of all entries form one sequence: three points in two texts give two steps. The
    // second step starts at (1, 90), the last point of the first entry, so there is no gap where
    // one entry ends and the next begins.
    const std::vector<ganttStepS> steps = readGanttSteps({mzComStringC("0,0;1,90"), mzComStringC("2,180")});
    ASSERT_EQ(steps.size(), 2u);
    EXPECT_EQ(steps[0].startTime + steps[0].endTime + steps[0].startValue + steps[0].endValue,
              0 + 1 + 0 + 90);
    EXPECT_EQ(steps[1].startTime + steps[1].endTime + steps[1].startValue + steps[1].endValue,
              1 + 2 + 90 + 180);
    // Speed is the change of value over the duration: (90 - 0) / (1 - 0) and (180 - 90) / (2 - 1)
    // both give 90.
    EXPECT_EQ(steps[0].speed, 90);
    EXPECT_EQ(steps[1].speed, 90);
    // Both points have the time 1, so the duration is 0. The step is kept and marked flat instead
    // of being dropped, which lets a caller see that the value jumps.
    const std::vector<ganttStepS> still = readGanttSteps({mzComStringC("1,0;1,90")});
    ASSERT_EQ(still.size(), 1u);
    EXPECT_TRUE(still[0].flat);
    EXPECT_EQ(still[0].speed, 0) << "a step of no duration has no speed, not infinity";
    EXPECT_TRUE(readGanttSteps({}).empty());
}

TEST_F(Mechatronics, ACylindricalJointGetsCamProfilesGanttOperationsAndOneFolderInCreationOrder) {
    // Three cam entries: one complete, one without a description and one without values. The speed
    // of 45 differs on purpose from the 90 that the curves give, so the operations below show
    // which of the two they use.
    const std::string vlt = Vlt(Id("VLTSPECPROPSIMACTROTPL", Var("VLT_SIM_SDPS", "45")) +
                                Cam("Lift", "0,0;1,90") + Cam("", "2,180") + Cam("Empty", ""));
    // The fixed translation of 5 beside a free rotation makes the joint cylindrical and becomes
    // its Offset. Profiles, Gantt operations and the folder each have their own setting, so all
    // three are switched on here.
    NXOpen::Part* part = Build(
        Mate("TRANSZ", "VALUE{5.0}") + Mate("ROTATEZ", "FREEVAL{0.0}", vlt),
        {{"CreateMCDCAMProfiles", "1"}, {"CreateMCDGanttOperations", "1"}, {"CreateMCDContainers", "1"}});
    ASSERT_EQ(text, "");
    const std::vector<MCD::PhysicsJoint*> joints = Physics(part)->PhysicsJoints()->ToArray();
    ASSERT_EQ(joints.size(), 2u);
    EXPECT_NE(dynamic_cast<MCD::CylindricalJoint*>(joints[1]), nullptr);
    EXPECT_EQ(McdSetting(joints[1]->Tag(), "Offset"), "5");

    const std::vector<MCD::GraphControl*> graphs = Physics(part)->GraphControls()->ToArray();
    ASSERT_EQ(Names(graphs), (std::vector<std::string>{"EC_Lift", "EC_Ang_TOPBOT"}))
        << "an entry without values is no cam; one without a description is named after the control";
    EXPECT_EQ(Names(Physics(part)->MotionProfiles()->ToArray()),
              (std::vector<std::string>{"MP_Lift", "MP_Ang_TOPBOT"}));
    // at() is used so that a missing link ends the test with an exception and not with a read past
    // the end of the list.
    const unsigned profile = McdLinks(graphs[0]->Tag(), "MotionProfile").at(0);
    const auto& elements = nxopen::test::Model().Find(profile)->As<nxopen::model::McdData>().elements;
    ASSERT_EQ(elements.size(), 2u);
    EXPECT_EQ(elements[0][3], 90) << "the outgoing slope of (0, 0)";
    EXPECT_EQ(McdSetting(profile, "SlaveUnit"), "1") << "an angular profile";

    const std::vector<MCD::GanttOperation*> operations = part->GanttCollection()->ToArray();
    // Points of the cam entries run on across entries, so Lift and the nameless one together give
    // two operations, 0 to 1 and 1 to 2. Both are named after the control, not after the entry,
    // and the repeated name gets no number.
    ASSERT_EQ(Names(operations), (std::vector<std::string>{"OP_Ang_TOPBOT", "OP_Ang_TOPBOT"}));
    EXPECT_EQ(McdSetting(operations[0]->Tag(), "StartTime") + " " +
                  McdSetting(operations[0]->Tag(), "Duration"),
              "0 1");
    EXPECT_EQ(McdSetting(operations[1]->Tag(), "StartTime") + " " +
                  McdSetting(operations[1]->Tag(), "Duration"),
              "1 1");
    // The speed comes from the curve, (180 - 90) / (2 - 1) = 90, and not from the actuator's 45.
    // The position that goes with it is the step's end value, 180.
    EXPECT_EQ(McdSetting(operations[1]->Tag(), "Parameter1.Name") + "=" +
                  McdSetting(operations[1]->Tag(), "Parameter1.Value"),
              "speed=90.00000000000000");
    EXPECT_EQ(McdSetting(operations[1]->Tag(), "Parameter2.Value"), "180.00000000000000");
    EXPECT_EQ(McdSetting(operations[1]->Tag(), "Parameter3.Value"), "Auto Calculate");
    EXPECT_EQ(McdSetting(operations[1]->Tag(), "ParentId"), "Root");

    const std::vector<MCD::PMNavFolderObject*> folders = Physics(part)->PMNavFolderObjects()->ToArray();
    ASSERT_EQ(folders.size(), 1u);
    // The list fixes the order: rigid bodies, base, joints, control, then graph, profile and
    // adapter for each cam, the control's own adapter, the operations, and last the signals. The
    // signals stand apart from their adapters, so a new kind of object has to be added at its
    // place in this order.
    EXPECT_EQ(Names(folders[0]->GetObjects()),
              (std::vector<std::string>{"RB_a_1", "RB_b_1", "BASE_asm", "Fix_a_1", "TOPBOT", "Ang_TOPBOT",
                                        "EC_Lift", "MP_Lift", "SignalsMP_EC_Lift", "EC_Ang_TOPBOT",
                                        "MP_Ang_TOPBOT", "SignalsMP_EC_Ang_TOPBOT", "Signals_Ang_TOPBOT",
                                        "OP_Ang_TOPBOT", "OP_Ang_TOPBOT", "SIG_EC_Lift", "SIG_EC_Ang_TOPBOT",
                                        "SIG_Ang_TOPBOT_Activate"}));
}

TEST_F(Mechatronics, AMateWhoseMemberHasNoComponentStopsTheBuild) {
    SettingList settings = {{"EnableMCD", "1"}};
    // The member N is marked NEG and gets no component, yet the mate still refers to its point
    // BOT. Unlike a missing rigid body, which costs one joint and a warning, this ends the build
    // with an error.
    metaObjectC& document =
        Document(AssemblyText("asm", AsmSettings(settings),
                              Member("A", kIdentity, BlockPart("a", {}, kTop)) +
                                  Member("N", At(0, 0, 20), BlockPart("n", {}, kBottom + " MTYP{NEG}")),
                              "MATES{" + Mate("TRANSZ", "VALUE{5.0}") + "}"));
    const std::string result = BuildOrText(document);
    // The two texts are searched as one, so the check holds whichever of them carries the message.
    // Only a part of the text is matched, because other words may stand around it.
    EXPECT_THAT(
        failure + result,
        testing::HasSubstr("Unable to create a joint between components 'a' and 'n': 'n' is missing."));
}

// A block with the connection point P1 on its top face, Z up, X along the world's Y.
const std::string kPoint =
    "CONNECT{CONNPOINT{NAME{\"P1\"} MAT{0.0 1.0 0.0 0.0 -1.0 0.0 0.0 0.0 0.0 0.0 1.0 0.0 5.0 5.0 10.0 1.0}}}";

// One sensor entry. ref names the connection point and needs the prefix "PNT,"; the diameter
// decides between a line, with 0, and a box; axis picks the axis of the point along which the
// sensor looks.
std::string Sensor(const std::string& ref, const std::string& name, const std::string& length,
                   const std::string& diameter, const std::string& axis) {
    return Id("VLT_CP|5|1|1", Var("VLT_3DID", ref) + Var("VLT_ATTR_NAME", name) +
                                  Var("Line Sensor Length", length) + Var("Line Sensor Diameter", diameter) +
                                  Var("VLT_DIR_AXIS", axis));
}

// A mark on the face through (5, 5, z) with its normal up. The class and instance in the quoted
// text are the same pair, VLT_FACE|2|1 and F1, that the classified entry in the test carries; this
// ties the face to that entry's velocity and name.
std::string FaceMark(double z) {
    const std::string facd =
        "RCCINS{NAME{\"ECLASSREF\"} RCIPL{RCIPS{NAME{\"CLASSNAME\"} VALUE{\"vlt\"}} "
        "RCIPS{NAME{\"CLASSID\"} VALUE{\"VLT_FACE|2|1\"}} RCIPS{NAME{\"INSTID\"} VALUE{\"F1\"}}}}";
    return "ANNOTATIONFACE{POINT3D{5.0 5.0 " + std::to_string(z) + "} VEC3D{0.0 0.0 1.0} FACD{" +
           Quoted(facd) + "}}";
}

// Builds a single part in place of an assembly, with the classification among the part's own
// attributes. It reuses the text member and Physics of its base class, and the same rule holds:
// check the text before using the part.
class ClassifiedPart : public Mechatronics {
public:
    NXOpen::Part* BuildPart(const std::string& ids, const std::string& content) {
        // Set before the document is built, so that it is in force while the part's geometry and
        // its marked faces are worked on.
        nxopen::test::SetShapeEvaluation(true);
        metaObjectC& document =
            Document(BlockPart("conveyor", {{"EnableMCD", "1"}}, content + " PARTATTR{" + Vlt(ids) + "}"));
        text = BuildOrText(document);
        return dynamic_cast<NXOpen::Part*>(Parts()->FindObject((Pool() + "/conveyor.prt").c_str()));
    }
};

TEST_F(ClassifiedPart, SensorsStandAtTheirConnectionPointsAndMarkedFacesCarryTransport) {
    // Three entries should give a sensor and two should not: one lacks the "PNT," prefix and one
    // names a point that does not exist. The entry called Range has another class and is checked
    // separately as a distance sensor; the last entry belongs to the marked faces.
    const std::string ids =
        Sensor("PNT,P1", "Line 1", "50", "0", "1") + Sensor("PNT,P1", "Box", "50", "10", "2") +
        Sensor("P1", "Unprefixed", "50", "0", "0") + Sensor("PNT,NOPE", "Lost", "50", "0", "0") +
        Sensor("PNT,P1", "Odd", "50", "0", "7") +
        Id("VLT_CP|5|1|2", Var("VLT_3DID", "PNT,P1") + Var("VLT_ATTR_NAME", "Range")) +
        Id("VLT_FACE|2|1",
           Var("VLT_ATTR_NAME", "Belt") + Var("VLT_SIM_SMMPS", "250") + Var("VLTSIMDIRX", "1"), "F1");
    // The same face is marked twice. Each mark is handled on its own, which is why two collision
    // bodies and two surfaces are expected further down.
    NXOpen::Part* part = BuildPart(ids, kPoint + " ANNOTATIONSETS{ANNOTATIONSETFACE{" + FaceMark(10) + " " +
                                            FaceMark(10) + "}}");
    ASSERT_EQ(text, "");
    ASSERT_NE(part, nullptr);
    const std::vector<MCD::CollisionSensor*> sensors = Physics(part)->CollisionSensors()->ToArray();
    ASSERT_EQ(Names(sensors), (std::vector<std::string>{"Line_1", "Box", "Odd"}))
        << "no prefix and a missing point give no sensor";
    // The two sensors differ in diameter, 0 and 10, and that alone leads to different shapes. For
    // the box the diameter serves as both width and height, so a length of 50 gives 50 × 10 × 10.
    const unsigned line = sensors[0]->Tag(), box = sensors[1]->Tag();
    EXPECT_EQ(McdSetting(line, "CollisionShape"), "2");
    EXPECT_EQ(McdSetting(box, "CollisionShape"), "0");
    EXPECT_EQ(McdSetting(box, "Length") + " " + McdSetting(box, "Width") + " " + McdSetting(box, "Height"),
              "50 10 10");
    auto* centre =
        dynamic_cast<NXOpen::Point*>(NXOpen::NXObjectManager::Get(McdLinks(line, "CenterPoint").at(0)));
    // The point P1 is at (5, 5, 10), which sums to 20; the sensor is centred there and not shifted
    // by half its length.
    EXPECT_EQ(centre->Coordinates().X + centre->Coordinates().Y + centre->Coordinates().Z, 20)
        << "at the point";
    // VLT_DIR_AXIS 1: the sensor's X is the point's Y axis, (-1, 0, 0) here.
    auto* csys = dynamic_cast<NXOpen::CoordinateSystem*>(
        NXOpen::NXObjectManager::Get(McdLinks(line, "Orientation").at(0)));
    // The first letter of an element names the axis and the second its component, so Xx = -1 is
    // the X axis (-1, 0, 0). The point's axes are passed on in a cycle: its Y becomes the sensor's
    // X and its Z the sensor's Y, which keeps the frame right-handed.
    const NXOpen::Matrix3x3 m = csys->Orientation()->Element();
    EXPECT_EQ(m.Xx, -1);
    EXPECT_EQ(m.Yz, 1) << "and its Y the point's Z";
    auto* odd = dynamic_cast<NXOpen::CoordinateSystem*>(
        NXOpen::NXObjectManager::Get(McdLinks(sensors[2]->Tag(), "Orientation").at(0)));
    // The axis 7 is outside the known values. The sensor is still made, and its X axis is the
    // point's own X, (0, 1, 0).
    EXPECT_EQ(odd->Orientation()->Element().Xy, 1) << "an unknown axis keeps the point's own frame";

    EXPECT_TRUE(Physics(part)->DistanceSensors()->ToArray().empty()) << "a part without a rigid body";

    EXPECT_EQ(Physics(part)->CollisionBodies()->ToArray().size(), 2u);
    const std::vector<MCD::TransportSurface*> surfaces = Physics(part)->TransportSurfaces()->ToArray();
    // Both surfaces are called Belt: unlike rigid bodies, they get no number when a name repeats.
    // Code that looks one up must not count on the name being unique.
    ASSERT_EQ(Names(surfaces), (std::vector<std::string>{"Belt", "Belt"}));
    EXPECT_EQ(McdSetting(surfaces[0]->Tag(), "ParallelVelocity"), "250");
    EXPECT_EQ(McdLinks(surfaces[0]->Tag(), "Faces").size(), 1u);
}

// The same kind of entry as before, but the part has no connection point at all. The check is on
// the full list of physics objects, so a helper point or frame left behind would fail it too.
TEST_F(ClassifiedPart, APartWithoutConnectionPointsGetsNoSensors) {
    NXOpen::Part* part = BuildPart(Sensor("PNT,P1", "Line", "50", "0", "0"), "");
    ASSERT_EQ(text, "");
    ASSERT_NE(part, nullptr);
    EXPECT_TRUE(nxopen::test::McdObjects(part->Tag()).empty());
}

} // namespace
