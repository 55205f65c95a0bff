// What the PART command adds after the features: connection points as named datums, routing ports
// and anchors, feature groups and the part's colour and translucency.
#include "platform/nxopen/nxopen/feature_groups.h"
#include "platform/nxopen/nxopen/routing.h"
#include "platform/nxopen/uf_disp.h"
#include "platform/nxopen/uf_modl.h"
#include "plugin/geomcore/build3d/build3dpart.h"
#include "plugin/geomcore/build3d/buildfinish3d.h"
#include "tests/platform/nxopen/fixture.h"
#include "tests/plugin/geomcore/build3d/build3d_fixture.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <string>
#include <vector>

namespace {

using namespace buildtest;
namespace model = nxopen::model;

// The live object of the type with the (stored, upper-case) name; null when there is none.
const model::Object* Named(const std::string& name, int type) {
    // A later match replaces an earlier one, so with several live objects of the same type and
    // name the last one visited is returned.
    const model::Object* found = nullptr;
    nxopen::test::Model().ForEach([&](const model::Object& o) {
        if (o.alive && o.type == type && o.name == name) found = &o;
    });
    return found;
}

std::vector<const model::Object*> OfType(int type) {
    std::vector<const model::Object*> out;
    nxopen::test::Model().ForEach([&](const model::Object& o) {
        if (o.alive && o.type == type) out.push_back(&o);
    });
    return out;
}

// %g rounds to six significant digits, which hides ordinary floating-point error in a value such
// as 0.95. It does not hide noise around zero: 1e-15 prints as 1e-15 and negative zero as -0, so a
// comparison with 0 in the text is strict.
std::string Point(const model::Vec3& v) {
    char text[96];
    std::snprintf(text, sizeof text, "(%g,%g,%g)", v[0], v[1], v[2]);
    return text;
}

// Writes sixteen numbers in rows of four: the X, Y and Z axes, each closed by 0, then the origin
// closed by 1. The axes "0 1 0 0 0 0 1 0 1 0 0 0" thus give X = (0,1,0), Y = (0,0,1) and Z =
// (1,0,0).
std::string Mat(double x, double y, double z, const std::string& axes = "1 0 0 0 0 1 0 0 0 0 1 0") {
    return "MAT{" + axes + " " + std::to_string(x) + " " + std::to_string(y) + " " + std::to_string(z) +
           " 1}";
}

// A connection point with its own settings and, when given, piping characteristics.
std::string ConnPoint(const std::string& name, const std::string& mat,
                      const std::vector<std::pair<std::string, std::string>>& settings,
                      const std::string& characteristics = "") {
    // Stays empty without characteristics, so the point then carries no attribute map at all. An
    // empty mat likewise leaves out the MAT member.
    std::string map;
    if (!characteristics.empty())
        map = "CREAOPTATTRMAP{PAIR{CREAOPTATTRMAPKEY{\"PIPINGCHARACTERISTICS\"} EXTATTRLIST{" +
              characteristics + "}}}";
    return "CONNPOINT{NAME{\"" + name + "\"} " + mat + " CREAOPTS{CREAOPTSETS{" + Settings(settings) + "} " +
           map + "}} ";
}

std::string Characteristic(const std::string& name, const std::string& value, const std::string& custom) {
    return "EXTATTRSTR{NAME{\"" + name + "\"} VALUE{\"" + value + "\"} CUSTOM{\"" + custom + "\"}} ";
}

// Part attributes whose "vlt" classification names piping connectors of connection points.
std::string PipingClassification(const std::vector<std::array<std::string, 3>>& connectors) {
    // The whole classification is one quoted string inside PARTATTR, so the quotes of its inner
    // values are written with a backslash before them.
    auto var = [](const std::string& name, const std::string& value) {
        return "DOCCLASSIFYVARINFO{VARNAME{\\\"" + name + "\\\"} VALUE{\\\"" + value + "\\\"}} ";
    };
    // Each triple becomes one entry; its first member is the connection point's name, stored with
    // a prefix, so IN is written as PNT,IN.
    std::string entries;
    for (const auto& [point, connector, function] : connectors)
        entries += "DOCCLASSIFYIDINFO{CLASSID{\\\"VLTPIPECONNECTOR_ROUND\\\"} DOCCLASSIFYVARLIST{" +
                   var("VLT_3DID", "PNT," + point) + var("VLT_PIPE_CONNECTOR_NAME", connector) +
                   var("VLT_PIPE_CONNECTOR_FUNCTION", function) + "}} ";
    return "PARTATTR{CLASSIFICATIONINFO{\"DOCCLASSIFYLIST{DOCCLASSIFYINFO{NAME{\\\"vlt\\\"} "
           "DOCCLASSIFYIDLIST{" +
           entries + "}}}\"}}";
}

// Offers the ways the tests reach the code: settings for a whole build of a document, and direct
// calls of the port pass and of the colouring on the fixture's part.
class Finish : public Items {
public:
    std::vector<std::pair<std::string, std::string>> PartSettings(const std::string& file) {
        std::vector<std::pair<std::string, std::string>> settings = {{"FileName", file},
                                                                     {"poolpath", Pool()},
                                                                     {"LAYER1", "csys:61:2:Frames"},
                                                                     {"LAYER2", "connect:62:2:Points"},
                                                                     {"LAYER3", "ports:63:2:Ports"}};
        for (const auto& [event, code] : kEventCodes)
            settings.emplace_back(event, code);
        return settings;
    }

    // Runs the routing pass over the document's connection points in the work part.
    void Ports(const std::string& connect, const std::string& members = "") {
        // The members follow CONNECT inside the same PART, which lets a test add its
        // classification data there. No items are given, so the pass runs without any features
        // being built from the document.
        metaObjectC& document = Document(PartText("P", {}, "", "CONNECT{" + connect + "} " + members));
        const m3dPartC part(document.getNode(), 0);
        mDocumentCreationOptionSettingsC settings = getCreationOptions(document).getSettings();
        meta3dComPartC::createFittingPortsFromConnectionPoints(part.getConnections(), settings, part);
    }

    // Returns the index of the table entry used, or -1 when the request names no colour, as the
    // steps of the colour test show.
    int Colour(const vectorC3d<double>& rgb, double translucency, bool useDefault) {
        const unsigned int tag = part->Tag();
        return meta3dComPartC::setPartColorAndTranslucency(tag, rgb, translucency, useDefault);
    }
};

TEST_F(Finish, ConnectionPointsBecomeNamedDatumsOnTheirLayersAndTheBuiltPartKeepsThemAndItsColour) {
    // The block reaches from -5 to 40 in x, -5 to 20 in y and 0 to 10 in z, so the centre of its
    // right face is (40, 7.5, 5), where P3 lies.
    const std::string items =
        SketchXY("S1", -5, 40, -5, 20) + " BASE{NAME{\"B1\"} USED{\"S1\"} TYP{EXTRUDE} PARAM{10.0 0.0 0.0}}";
    // P3 sits on the right face, its Z axis pointing out: a port and the part's one anchor.
    const std::string members =
        "CONNECT{" + ConnPoint("P1", Mat(1, 2, 3), {}) + ConnPoint("P2", "", {}) +
        ConnPoint("P3", Mat(40, 7.5, 5, "0 1 0 0 0 0 1 0 1 0 0 0"), {{"AnchorConnPoint", "1"}}) +
        "} RGBCOLOR{0.95 0.0 0.0} MATERIAL{MATTRANSPARENCY{0.257}}";
    auto settings = PartSettings("connected.prt");
    // "0" asks for the exact colour; with the default colours the table would stay as it was and
    // no entry would be marked.
    settings.emplace_back("UseDefaultColors", "0");
    metaObjectC& document = Document(PartText("connected", settings, items, members));
    ASSERT_EQ(Build(document), 1) << failure;

    struct Expected {
        const char* name;
        int type;
        model::Vec3 point, direction;
        int layer;
    };
    // Each of the two points yields four objects. The axis runs along the point's Z, plane RP has
    // X as its normal and plane AP has Z, which is why the direction of RP differs from the
    // others.
    const Expected expected[] = {
        {"P1_CSYS", model::kTypeCsys, {1, 2, 3}, {0, 0, 1}, 61},
        {"P1_RA", model::kTypeDatumAxis, {1, 2, 3}, {0, 0, 1}, 62},
        {"P1_RP", model::kTypeDatumPlane, {1, 2, 3}, {1, 0, 0}, 62},
        {"P1_AP", model::kTypeDatumPlane, {1, 2, 3}, {0, 0, 1}, 62},
        // Without MAT: the identity frame at the origin.
        {"P2_CSYS", model::kTypeCsys, {0, 0, 0}, {0, 0, 1}, 61},
        {"P2_RA", model::kTypeDatumAxis, {0, 0, 0}, {0, 0, 1}, 62},
        {"P2_RP", model::kTypeDatumPlane, {0, 0, 0}, {1, 0, 0}, 62},
        {"P2_AP", model::kTypeDatumPlane, {0, 0, 0}, {0, 0, 1}, 62},
    };
    for (const Expected& e : expected) {
        SCOPED_TRACE(e.name);
        const model::Object* o = Named(e.name, e.type);
        ASSERT_NE(o, nullptr);
        EXPECT_EQ(o->display.layer, e.layer);
        if (e.type == model::kTypeCsys) {
            EXPECT_EQ(Point(o->As<model::CsysData>().origin), Point(e.point));
            // The nine values are stored axis by axis, so the last three are the Z axis.
            const model::Matrix3& m = o->As<model::CsysData>().values;
            EXPECT_EQ(Point({m[6], m[7], m[8]}), Point(e.direction));
        } else {
            EXPECT_EQ(Point(o->As<model::DatumData>().point), Point(e.point));
            EXPECT_EQ(Point(o->As<model::DatumData>().direction), Point(e.direction));
        }
    }
    // Only the marked point has a port and an anchor, on the "ports" layer.
    const auto ports = OfType(model::kTypePort);
    ASSERT_EQ(ports.size(), 1u);
    EXPECT_EQ(ports[0]->name, "P3");
    EXPECT_EQ(ports[0]->display.layer, 63);
    // The port points along the Z axis of P3's frame, the outward normal of the face.
    EXPECT_EQ(Point(ports[0]->As<model::RoutingData>().direction), "(1,0,0)");
    const auto anchors = OfType(model::kTypeAnchor);
    ASSERT_EQ(anchors.size(), 1u);
    EXPECT_EQ(anchors[0]->name, "ANCH");
    EXPECT_EQ(Point(anchors[0]->As<model::RoutingData>().point), "(40,7.5,5)");

    // The exact colour redefined the nearest entry of the part's table; the body carries it.
    NXOpen::Part* built = dynamic_cast<NXOpen::Part*>(
        NXOpen::Session::GetSession()->Parts()->FindObject(options.resultFile.toUtf8().c_str()));
    ASSERT_NE(built, nullptr);
    const auto bodies = built->Bodies()->ToArray();
    ASSERT_EQ(bodies.size(), 1u);
    const model::Object& body = *nxopen::test::Model().Find(bodies[0]->Tag());
    // 0.257 becomes 25 percent: the fraction is cut off, while rounding would give 26.
    EXPECT_EQ(body.display.translucency, 25);
    const auto& table = nxopen::test::Model().Find(built->Tag())->As<model::PartData>().colours;
    ASSERT_LT(body.display.color, static_cast<int>(table.size()));
    // The mark is the old name with "used" appended: Red becomes Redused.
    EXPECT_EQ(table[body.display.color].name, "Redused");
    EXPECT_EQ(Point({table[body.display.color].rgb[0], table[body.display.color].rgb[1],
                     table[body.display.color].rgb[2]}),
              "(0.95,0,0)");
    Shoot(options.resultFile.toUtf8(), "connected_part");
}

TEST_F(Finish, PortsFollowTheRoutingMarksThePipingDataAndTheCharacteristics) {
    const std::vector<std::pair<std::string, std::string>> marked = {{"PipingConnPoint", "1"}};
    // A piping part: the named connector's port takes its name, and function "A" makes it an
    // outlet whatever the settings say; a marked point without a connector gets nothing.
    Ports(ConnPoint("IN", Mat(0, 0, 5), {{"PipingConnPoint", "1"}, {"PortFlowDirection", "In"}}) +
              ConnPoint("LOOSE", Mat(0, 0, 9), {{"AnchorConnPoint", "1"}}),
          PipingClassification({{"IN", "Outlet-1", "A"}}));
    auto ports = part->RouteManager()->FittingPorts()->ToArray();
    ASSERT_EQ(ports.size(), 1u);
    // Both the port and the feature behind it take the connector's name, in upper case.
    EXPECT_EQ(std::string(ports[0]->Name().GetUTF8Text()), "OUTLET-1");
    EXPECT_EQ(std::string(ports[0]->AskFeature()->Name().GetUTF8Text()), "OUTLET-1");
    EXPECT_EQ(ports[0]->FlowDirection(), NXOpen::Routing::Port::FlowDirectionTypeOut);
    EXPECT_TRUE(part->RouteManager()->Anchors()->ToArray().empty())
        << "the skipped point is no anchor either";

    // Not a piping part: names, type and flow from the settings; characteristics by their type.
    FreshPart("plain", false);
    // C1 has blanks around its name, which are trimmed. Its characteristics show that the type is
    // found in upper or lower case and also among several comma-separated entries, and that a
    // blank title is dropped.
    Ports(
        ConnPoint("C1", Mat(1, 0, 0),
                  {{"PipingConnPoint", "1"}, {"PortName", " Main "}, {"PortFlowDirection", "OUT"}},
                  Characteristic("Size", "42", "TYPE.INTEGER") +
                      Characteristic("Rating", "2.5", "units.mm,type.number") +
                      Characteristic("Norm", "DIN 2633", "") +
                      Characteristic(" ", "dropped", "type.string")) +
        ConnPoint("C2", Mat(2, 0, 0),
                  {{"PipingConnPoint", "1"}, {"PortType", "MultiPort"}, {"PortFlowDirection", "sideways"}}) +
        ConnPoint("C3", Mat(3, 0, 0), {{"PipingConnPoint", "2"}}));
    ports = part->RouteManager()->FittingPorts()->ToArray();
    // C1 alone ends up here: C2 asks for a multi port, and the mark "2" on C3 does not count as
    // set.
    ASSERT_EQ(ports.size(), 1u);
    EXPECT_EQ(std::string(ports[0]->Name().GetUTF8Text()), "MAIN");
    EXPECT_EQ(ports[0]->FlowDirection(), NXOpen::Routing::Port::FlowDirectionTypeOut);
    std::map<std::string, std::string> characteristics;
    for (const auto& c : ports[0]->GetCharacteristics())
        characteristics[c.Title.str()] =
            c.Type == NXOpen::NXObject::AttributeTypeInteger ? "int " + std::to_string(c.IntegerValue)
            : c.Type == NXOpen::NXObject::AttributeTypeReal  ? "real " + std::to_string(c.RealValue)
                                                             : "text " + c.StringValue.str();
    EXPECT_EQ(characteristics,
              (std::map<std::string, std::string>{
                  {"Size", "int 42"}, {"Rating", "real 2.500000"}, {"Norm", "text DIN 2633"}}));
    const auto multi = part->RouteManager()->MultiPorts()->ToArray();
    ASSERT_EQ(multi.size(), 1u);
    // C2 gives no PortName, so the port is called after the point, and the unknown flow direction
    // falls back to Other.
    EXPECT_EQ(std::string(multi[0]->Name().GetUTF8Text()), "C2");
    EXPECT_EQ(multi[0]->FlowDirection(), NXOpen::Routing::Port::FlowDirectionTypeOther);
}

TEST_F(Finish, AnchorsGoWhereTheAnchorPointsAxesMeet) {
    struct Case {
        const char* what;
        std::vector<anchorRecordS> records;
        std::vector<std::string> anchors;
    };
    // Would show in the text as 1e-15 if it survived into a position. It is used with both signs
    // because a clean-up that compares on one side would miss one of them.
    const double e = 1e-15;
    // In the elbow the axes y = 0 and x = 5 cross at (5, 0, 0), away from both points. Two points
    // on one line give their midpoint: x = -10 and x = 10 give 0, and y stays 5 when the line lies
    // off the origin. Parallel axes that are apart give an anchor each, and skew axes leave the
    // first point.
    const Case cases[] = {
        {"one point", {{{3, 4, 5}, {0, 0, 1}}}, {"(3,4,5)"}},
        {"elbow", {{{0, 0, 0}, {1, 0, 0}}, {{5, -5, 0}, {0, 1, 0}}}, {"(5,0,0)"}},
        {"elbow with noise above", {{{0, 0, e}, {1, 0, 0}}, {{5, -5, 0}, {0, 1, e}}}, {"(5,0,0)"}},
        {"elbow with noise below", {{{0, 0, -e}, {1, 0, 0}}, {{5, -5, 0}, {0, 1, -e}}}, {"(5,0,0)"}},
        {"straight through the origin", {{{-10, 0, 0}, {-1, 0, 0}}, {{10, 0, 0}, {1, 0, 0}}}, {"(0,0,0)"}},
        {"straight with noise", {{{-10, e, 0}, {-1, 0, 0}}, {{10, -e, 0}, {1, e, 0}}}, {"(0,0,0)"}},
        // The axis need not pass through the part's origin to be one line.
        {"straight off the origin", {{{-10, 5, 0}, {-1, 0, 0}}, {{10, 5, 0}, {1, 0, 0}}}, {"(0,5,0)"}},
        {"coincident", {{{4, 4, 0}, {1, 0, 0}}, {{4, 4, 0}, {-1, 0, 0}}}, {"(4,4,0)"}},
        {"side by side", {{{0, 0, 0}, {0, 0, 1}}, {{5, 0, 0}, {0, 0, 1}}}, {"(0,0,0)", "(5,0,0)"}},
        // Skew axes never meet; a parallel pair never moves the anchor.
        {"skew", {{{0, 0, 0}, {1, 0, 0}}, {{5, -5, 1}, {0, 1, 0}}}, {"(0,0,0)"}},
        {"tee", {{{0, 0, 0}, {1, 0, 0}}, {{5, -5, 0}, {0, 1, 0}}, {{5, 7, 0}, {0, 1, 0}}}, {"(5,0,0)"}},
    };
    for (const Case& c : cases) {
        std::vector<std::string> got;
        for (const vectorC3d<double>& p : routingAnchorPositions(c.records))
            got.push_back(Point({p.x, p.y, p.z}));
        EXPECT_EQ(got, c.anchors) << c.what;
    }

    // Made through the route manager, named from "ANCH".
    Ports(ConnPoint("A1", Mat(0, 0, 0, "0 1 0 0 0 0 1 0 1 0 0 0"), {{"AnchorConnPoint", "1"}}) +
          ConnPoint("A2", Mat(5, -5, 0, "0 0 1 0 1 0 0 0 0 1 0 0"), {{"AnchorConnPoint", "1"}}));
    // The Z axes of A1 and A2 are (1,0,0) and (0,1,0), so the two points repeat the elbow case
    // through a document instead of hand-made records.
    const auto anchors = part->RouteManager()->Anchors()->ToArray();
    ASSERT_EQ(anchors.size(), 1u);
    EXPECT_EQ(std::string(anchors[0]->Name().GetUTF8Text()), "ANCH");
    const NXOpen::Point3d at = anchors[0]->Position();
    EXPECT_EQ(Point({at.X, at.Y, at.Z}), "(5,0,0)");
    EXPECT_EQ(part->RouteManager()->FittingPorts()->ToArray().size(), 2u) << "anchor points are ports too";
}

std::vector<std::string> GroupMembers(const std::string& name) {
    tag_t set = 0;
    if (UF_MODL_ask_set_from_name(name.c_str(), &set) != 0) return {"<none>"};
    auto* group = dynamic_cast<NXOpen::Features::FeatureGroup*>(NXOpen::NXObjectManager::Get(set));
    std::vector<std::string> out;
    // A nested group has the type FSET and is listed by its name; other features are listed by
    // their type, such as BLOCK.
    for (NXOpen::Features::Feature* f : group->GetMembers())
        out.push_back(f->FeatureType().str() == "FSET" ? f->Name().str() : f->FeatureType().str());
    return out;
}

TEST_F(Finish, FeatureGroupsCollectTheBuildsFeaturesByTypeAndNestThem) {
    FreshPart("groups", true); // the template's cube
    tag_t lastTemplate = 0;
    // Marks where the template ends. What is made after this feature counts as the build's own, so
    // it must be read before the blocks are added.
    UF_MODL_ask_current_feature(part->Tag(), &lastTemplate);
    // Three blocks at x = 20, 40 and 60 and the extrusion below make the four bodies expected in
    // BODIES.
    for (int i = 0; i < 3; ++i)
        nxtest::Block(part, 20.0 * (i + 1), 0, 0, 5, 5, 5);
    Run(SketchXY("S1", 0, 10, 0, 10, 50) +
        " BASE{NAME{\"B1\"} USED{\"S1\"} TYP{EXTRUDE} PARAM{5.0 0.0 0.0}}");
    // Started after the run so that warnings from building the features do not mix with those of
    // the grouping.
    TviaCadXchg::creationWarningRecorderC warnings;
    metaObjectC& document = Document(
        "PART{CREAOPTS{CREAOPTSETS{CREAOPTSET{KEY{\"feature_group1\"} VAL{\"solid:Bodies:0\"}} "
        "CREAOPTSET{KEY{\"FEATURE_GROUP2\"} VAL{\"sketch:Sk:0:Mid:Top\"}} CREAOPTSET{KEY{\"Feature_Group3\"} "
        "VAL{\"plane::0\"}} CREAOPTSET{KEY{\"FEATURE_GROUP4\"} VAL{\"port:Ports:0\"}} "
        "CREAOPTSET{KEY{\"GROUP5\"} VAL{\"solid:Never:0\"}}}}}");
    mDocumentCreationOptionSettingsC settings = getCreationOptions(document).getSettings();
    // The key is matched in upper, lower or mixed case, while GROUP5 lacks the prefix and is
    // ignored. The blank name of the third entry still counts here and is skipped when the groups
    // are made.
    EXPECT_EQ(featureGroupDefinitions(settings).size(), 4u);
    EXPECT_EQ(createFeatureGroups(part->Tag(), settings, lastTemplate), 0);

    // Four new bodies: a set of each inside the group; the template's cube stays out.
    EXPECT_EQ(GroupMembers("BODIES"), (std::vector<std::string>{"BODIES1", "BODIES2", "BODIES3", "BODIES4"}));
    // The inner sets are numbered in the order the bodies were made: the blocks first, the
    // extrusion last.
    EXPECT_EQ(GroupMembers("BODIES4"), (std::vector<std::string>{"EXTRUDE"}));
    EXPECT_EQ(GroupMembers("BODIES1"), (std::vector<std::string>{"BLOCK"}));
    EXPECT_EQ(GroupMembers("SK"), (std::vector<std::string>{"SKETCH"}));
    // The names after the 0 in the setting are parents from the inside out, so Sk lies in Mid and
    // Mid in Top.
    EXPECT_EQ(GroupMembers("MID"), (std::vector<std::string>{"SK"}));
    EXPECT_EQ(GroupMembers("TOP"), (std::vector<std::string>{"MID"}));
    EXPECT_EQ(GroupMembers("NEVER"), (std::vector<std::string>{"<none>"}));
    std::vector<std::string> messages;
    for (const auto& w : warnings.warnings())
        if (w.level != TviaCadXchg::warnPartFileMissing) messages.push_back(w.message);
    EXPECT_EQ(messages,
              (std::vector<std::string>{"Blank feature group for object type 'plane' skipped.",
                                        "No objects of type 'port' found to add to feature group 'Ports'."}));

    // A second run extends the existing groups with what is new since then.
    UF_MODL_ask_current_feature(part->Tag(), &lastTemplate);
    // The current feature was read again just before, so this block is the single new feature for
    // the second run.
    nxtest::Block(part, 100, 0, 0, 5, 5, 5);
    mDocumentCreationOptionSettingsC again = Options({{"feature_group1", "solid:Bodies:0"}}).getSettings();
    createFeatureGroups(part->Tag(), again, lastTemplate);
    // One new body goes in directly as BLOCK, without a set of its own such as the four bodies of
    // the first run received.
    EXPECT_EQ(GroupMembers("BODIES"),
              (std::vector<std::string>{"BODIES1", "BODIES2", "BODIES3", "BODIES4", "BLOCK"}));
    // Nothing to do: 1.
    mDocumentCreationOptionSettingsC none = Options({{"group", "solid:X:0"}}).getSettings();
    EXPECT_EQ(createFeatureGroups(part->Tag(), none, 0), 1);
}

TEST_F(Finish, TheColourTableKeepsExactColoursAndMarksWhatItRedefined) {
    FreshPart("colours", true);
    nxtest::Block(part, 20, 0, 0, 5, 5, 5);
    // Returns a copy, so palette keeps the colours from before the steps while later calls show
    // the current state.
    const auto table = [&] { return nxopen::test::Model().Find(part->Tag())->As<model::PartData>().colours; };
    const auto palette = table();
    auto bodies = [&] {
        std::vector<std::pair<int, int>> out;
        for (NXOpen::Body* b : part->Bodies()->ToArray())
            out.emplace_back(nxopen::test::Model().Find(b->Tag())->display.color,
                             nxopen::test::Model().Find(b->Tag())->display.translucency);
        return out;
    };
    // The steps share one part and build on each other: changed holds what all steps so far have
    // redefined, and an index of -1 means that no colour was applied.
    struct Step {
        const char* what;
        vectorC3d<double> colour;
        double translucency;
        bool useDefault;
        int index;
        std::map<int, std::string> changed; // entries that differ from the palette afterwards
        int bodyTranslucency;
    };
    // The order matters. (0.95, 0, 0) takes entry 186 first, so (0.92, 0.02, 0), which is nearest
    // to 186 too, must move to the first free entry, 1, and finds it again when asked for a second
    // time. A translucency of 2.5 is held at 100, and a negative one or NAN keeps the 25 set
    // before.
    const Step steps[] = {
        {"beyond 1: fully translucent", {-1, -1, -1}, 2.5, false, -1, {}, 100},
        {"no colour, translucency", {-1, -1, -1}, 0.257, false, -1, {}, 25},
        {"a translucency that is no number changes nothing", {-1, -1, -1}, NAN, false, -1, {}, 25},
        {"no colour, no translucency: nothing changes", {-1, -1, -1}, -1, false, -1, {}, 25},
        {"default colours", {0.95, 0, 0}, 0, true, 186, {}, 0},
        {"exact: the nearest free entry is redefined", {0.95, 0, 0}, 0, false, 186, {{186, "Redused"}}, 0},
        {"exact: nearest taken, the first free one",
         {0.92, 0.02, 0},
         0,
         false,
         1,
         {{186, "Redused"}, {1, "Whiteused"}},
         0},
        {"exact: a taken entry that matches",
         {0.92, 0.02, 0},
         0,
         false,
         1,
         {{186, "Redused"}, {1, "Whiteused"}},
         0},
        {"exact: a palette colour",
         {0.6, 0.6, 0.6},
         0.5,
         false,
         87,
         {{186, "Redused"}, {1, "Whiteused"}},
         50},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        EXPECT_EQ(Colour(s.colour, s.translucency, s.useDefault), s.index);
        std::map<int, std::string> changed;
        const auto now = table();
        for (size_t i = 0; i < now.size(); ++i)
            if (now[i].name != palette[i].name || now[i].rgb != palette[i].rgb)
                changed[static_cast<int>(i)] = now[i].name;
        EXPECT_EQ(changed, s.changed);
        for (const auto& [colour, translucency] : bodies()) {
            // Without a colour in the request there is no index to compare, but the translucency
            // is still checked.
            if (s.index >= 0) {
                EXPECT_EQ(colour, s.index);
            }
            EXPECT_EQ(translucency, s.bodyTranslucency);
        }
    }
    EXPECT_EQ(Point({table()[1].rgb[0], table()[1].rgb[1], table()[1].rgb[2]}), "(0.92,0.02,0)");

    // A full table: one warning, the nearest colour, nothing redefined.
    for (int i = 1; i < static_cast<int>(palette.size()); ++i) {
        // Marks the entries from 1 upwards as taken by renaming them, with their palette values
        // written back. That also undoes the colours the steps gave to 1 and 186, so the nearest
        // match below is made against the plain palette values.
        double rgb[3] = {palette[i].rgb[0], palette[i].rgb[1], palette[i].rgb[2]};
        ASSERT_EQ(UF_DISP_set_color(i, UF_DISP_rgb_model, (palette[i].name + "used").c_str(), rgb), 0);
    }
    const auto full = table();
    TviaCadXchg::creationWarningRecorderC warnings;
    EXPECT_EQ(Colour({0.05, 0.05, 0.95}, 0, false), 211);
    ASSERT_EQ(warnings.warnings().size(), 1u);
    EXPECT_EQ(warnings.warnings()[0].message.rfind("too many colors in part", 0), 0u);
    // The name was marked before the call, so a second "used" at its end would show here.
    EXPECT_EQ(table()[211].name, full[211].name);

    // A long name keeps its mark.
    double grey[3] = {0.405, 0.4, 0.4};
    const std::string longName(UF_DISP_MAX_NAME_SIZE, 'x');
    FreshPart("names", true);
    // The entry is close to the colour asked for but not equal to it (0.405 against 0.41), so it
    // is the one to be redefined.
    ASSERT_EQ(UF_DISP_set_color(44, UF_DISP_rgb_model, longName.c_str(), grey), 0);
    const int index = Colour({0.41, 0.4, 0.4}, 0, false);
    // The name already fills the maximum length, so the mark replaces its last four characters
    // instead of being appended.
    EXPECT_EQ(table()[index].name, std::string(UF_DISP_MAX_NAME_SIZE - 4, 'x') + "used");
}

} // namespace

TEST_F(Finish, AGroupAlreadyInItsParentIsNoFailureAndAnyOtherRefusalIsListed) {
    FreshPart("nesting", true);
    tag_t lastTemplate = 0;
    UF_MODL_ask_current_feature(part->Tag(), &lastTemplate);
    Run(SketchXY("S1", 0, 10, 0, 10, 50) +
        " BASE{NAME{\"B1\"} USED{\"S1\"} TYP{EXTRUDE} PARAM{5.0 0.0 0.0}}");
    mDocumentCreationOptionSettingsC settings =
        Options({{"feature_group1", "sketch:Sk:0:Mid"}}).getSettings();
    createFeatureGroups(part->Tag(), settings, lastTemplate);
    ASSERT_EQ(GroupMembers("MID"), (std::vector<std::string>{"SK"}));
    // A copy of the text so far. It serves first as the whole expected content and then, by its
    // length, as the place where the search for new output begins, so an older entry cannot
    // satisfy that search.
    const std::string listing = nxopen::test::Listing();
    // Again: SK is in MID already (674983), which is no failure to report.
    createFeatureGroups(part->Tag(), settings, lastTemplate);
    EXPECT_EQ(nxopen::test::Listing(), listing);
    // Any other refusal goes to the listing window with its number.
    nxopen::test::FailCall("Features::FeatureGroup::AddMembersWithRelocation", 512006, 1, 100);
    createFeatureGroups(part->Tag(), settings, lastTemplate);
    nxopen::test::ClearFailures();
    EXPECT_NE(nxopen::test::Listing().find("code 512006", listing.size()), std::string::npos)
        << nxopen::test::Listing();
}
