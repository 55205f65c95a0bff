// Expressions: the right-hand sides of the six kinds, references with units, and the part's
// expressions through both faces.
#include "tests/platform/nxopen/fixture.h"

#include "platform/nxopen/model/expressions.h"
#include "platform/nxopen/model/ops.h"
#include "platform/nxopen/nxopen/measure.h"
#include "platform/nxopen/uf_attr.h"
#include "platform/nxopen/uf_modl.h"

#include <cmath>

namespace {

namespace ex = nxopen::model::expr;
using nxopen::model::ExprKind;

TEST(ExpressionText, EvaluatesTheSixKinds) {
    // Stands in for a part's expressions. It knows three names, each with another kind, and the
    // empty optional marks a name as unknown. Width carries a unit, so the cases below can show
    // when a reference is converted.
    ex::Resolver refs = [](const std::string& name) -> std::optional<ex::Value> {
        ex::Value v;
        if (name == "width") {
            v.number = 2;
            v.unit = "Inch";
            return v;
        }
        if (name == "count") {
            v.kind = ExprKind::kInteger;
            v.number = 4;
            return v;
        }
        if (name == "label") {
            v.kind = ExprKind::kString;
            v.text = "M";
            return v;
        }
        return std::nullopt;
    };
    // Some results show a rule. 2 ^ 3 ^ 2 is 2 ^ 9 = 512, as powers group from the right; from the
    // left it would be 64. For -width, 2 inches become 50.8 millimetres before the sign is
    // applied. sin(30) + cos(60) is 0.5 + 0.5, so angles are in degrees. For the integer kind, 4 *
    // 2.6 = 10.4 is stored as 10: only the result is made whole, as 2.6 made whole first would
    // give 8 or 12.
    struct Case {
        const char* rhs;
        ExprKind kind;
        const char* unit;
        double number;
        const char* text;
        bool boolean;
    } cases[] = {
        {"1 + 2 * 3", ExprKind::kNumber, "MilliMeter", 7, nullptr, false},
        {"(1 + 2) * 3 // a comment", ExprKind::kNumber, "MilliMeter", 9, nullptr, false},
        {"2 ^ 3 ^ 2", ExprKind::kNumber, "", 512, nullptr, false},
        {"-width", ExprKind::kNumber, "MilliMeter", -50.8, nullptr, false}, // inches to millimetres
        {"width", ExprKind::kNumber, "Inch", 2, nullptr, false},
        {"width", ExprKind::kNumber, "Degrees", 2, nullptr, false}, // another dimension: as it is
        {"sin(30) + cos(60)", ExprKind::kNumber, "", 1, nullptr, false},
        {"SQRT(16) + Abs(-1) + max(1, 5, 3)", ExprKind::kNumber, "", 10, nullptr, false},
        {"count / 3", ExprKind::kInteger, "", 1, nullptr, false},
        {"count * 2.6", ExprKind::kInteger, "", 10, nullptr, false},
        {"count > 3 && !(count == 5)", ExprKind::kBoolean, "", 0, nullptr, true},
        {"false || count < 3", ExprKind::kBoolean, "", 0, nullptr, false},
        {"1 // c", ExprKind::kBoolean, "", 0, nullptr, true}, // the digits stand for true and false
        {"0", ExprKind::kBoolean, "", 0, nullptr, false},
        {"label + \"10\"", ExprKind::kString, "", 0, "M10", false},
        {"\"a \\\"quoted\\\" // not a comment\"", ExprKind::kString, "", 0, "a \"quoted\" // not a comment",
         false},
    };
    for (const Case& c : cases) {
        std::string error;
        // The kind is asked for by the caller and not worked out from the text: "0" is false here
        // only because a boolean is wanted.
        auto v = ex::Evaluate(c.rhs, c.kind, c.unit, refs, &error);
        ASSERT_TRUE(v) << c.rhs << ": " << error;
        EXPECT_EQ(v->kind, c.kind) << c.rhs;
        if (c.kind == ExprKind::kNumber || c.kind == ExprKind::kInteger) {
            // The tolerance leaves room for the rounding of the conversion to radians in sine and
            // cosine.
            EXPECT_NEAR(v->number, c.number, 1e-12) << c.rhs;
        }
        if (c.kind == ExprKind::kBoolean) {
            EXPECT_EQ(v->boolean, c.boolean) << c.rhs;
        }
        // A null text marks the rows that have no string to compare.
        if (c.text) {
            EXPECT_EQ(v->text, c.text) << c.rhs;
        }
    }
    // The product is taken before the sum: (1, 2, 4) + (2, 2, 2) = (3, 4, 6). The integer
    // reference serves as a coordinate, and the error pointer may be null.
    auto p = ex::Evaluate("Point(1, 2, count) + vector(1,1,1) * 2", ExprKind::kPoint, "", refs, nullptr);
    ASSERT_TRUE(p);
    EXPECT_EQ(p->vector, (nxopen::model::Vec3{3, 4, 6}));
}

TEST(ExpressionText, RefusesWhatItCannotEvaluateWithAMessage) {
    // Knows no name at all, so any reference in the cases below is unresolved.
    ex::Resolver none = [](const std::string&) -> std::optional<ex::Value> { return std::nullopt; };
    // The message is a fragment that the full error must contain. Some rows fail only because of
    // the kind asked for: "1" is a good number but not a string, and a boolean accepts the digits
    // 0 and 1 but not 2. A division by zero is refused for its result, which is not finite.
    struct Case {
        const char* rhs;
        ExprKind kind;
        const char* message;
    } cases[] = {
        {"", ExprKind::kNumber, "ends too early"},
        {"1 +", ExprKind::kNumber, "ends too early"},
        {"(1", ExprKind::kNumber, "')' expected"},
        {"1 2", ExprKind::kNumber, "unexpected"},
        {"missing * 2", ExprKind::kNumber, "no expression is named 'missing'"},
        {"frob(1)", ExprKind::kNumber, "unknown function"},
        {"sin(1, 2)", ExprKind::kNumber, "takes 1"},
        {"\"text\"", ExprKind::kNumber, "not a number"},
        {"1", ExprKind::kString, "not a string"},
        {"2", ExprKind::kBoolean, "not a boolean"},
        {"1 / 0", ExprKind::kNumber, "finite"},
        {"\"open", ExprKind::kString, "closing quote"},
        {"point(1, 2)", ExprKind::kPoint, "takes 3"},
        {"1 + \"a\"", ExprKind::kString, "joins only"},
    };
    for (const Case& c : cases) {
        // A new string for each row, so that a message from the row before cannot satisfy the
        // search.
        std::string error;
        EXPECT_FALSE(ex::Evaluate(c.rhs, c.kind, "", none, &error)) << c.rhs;
        EXPECT_NE(error.find(c.message), std::string::npos) << c.rhs << ": " << error;
    }
    // Nesting and length are bounded.
    std::string deep(200, '(');
    // The parentheses are balanced, so the depth of 200 is the only thing wrong with this text.
    deep += "1" + std::string(200, ')');
    std::string error;
    EXPECT_FALSE(ex::Evaluate(deep, ExprKind::kNumber, "", none, &error));
    EXPECT_NE(error.find("nests too deeply"), std::string::npos);
    // One digit more than the limit. The text is otherwise a plain number, so its length is the
    // reason for the refusal.
    EXPECT_FALSE(ex::Evaluate(std::string(ex::kMaxLength + 1, '1'), ExprKind::kNumber, "", none, &error));
    // The name has 129 characters. The resolver does not know it either, so the message shows that
    // the length is checked first.
    EXPECT_FALSE(ex::Evaluate(std::string(129, 'a') + " + 1", ExprKind::kNumber, "", none, &error));
    EXPECT_NE(error.find("name is too long"), std::string::npos) << error;
    // A name used twice is listed once. The function name sin and the d in the comment are no
    // references, but the argument of the function is.
    EXPECT_EQ(ex::References("a + b*a + sin(c) // d"), (std::vector<std::string>{"a", "b", "c"}));
    std::string name, rhs;
    // Blanks around the name and the right-hand side are dropped. A name may hold digits but not
    // begin with one, which is why "12=3" is refused below.
    EXPECT_TRUE(ex::SplitDefinition(" p12 = 3*p1 ", &name, &rhs));
    EXPECT_EQ(name, "p12");
    EXPECT_EQ(rhs, "3*p1");
    EXPECT_FALSE(ex::SplitDefinition("12=3", &name, &rhs));
}

class Expressions : public nxtest::Fresh {};

TEST_F(Expressions, PartExpressionsReferEachOtherAndRefuseCycles) {
    NXOpen::Part* part = nxtest::NewPart("exprs");
    NXOpen::ExpressionCollection* e = part->Expressions();
    NXOpen::Expression* length = e->CreateExpression("Number", "length=100");
    e->CreateExpression("Number", "half=length/2");
    // Made through the C functions but built on an expression made through the classes, so both
    // must work on the same set of expressions.
    EXPECT_EQ(UF_MODL_create_exp("quarter=half/2"), 0);
    double v = 0;
    ASSERT_EQ(UF_MODL_eval_exp("quarter", &v), 0);
    // 100 / 2 / 2 = 25, through two references.
    EXPECT_DOUBLE_EQ(v, 25);
    length->SetRightHandSide("200");
    ASSERT_EQ(UF_MODL_eval_exp("quarter", &v), 0);
    EXPECT_DOUBLE_EQ(v, 50) << "dependents follow";
    // Quarter uses half and half uses length, so this would close a circle. The refused edit must
    // leave the old right-hand side in place, as the next line checks.
    EXPECT_THROW(length->SetRightHandSide("quarter"), NXOpen::NXException) << "a cycle";
    EXPECT_EQ(length->RightHandSide(), NXOpen::NXString("200"));
    EXPECT_THROW(e->CreateExpression("Number", "half=3"), NXOpen::NXException) << "the name is in use";
    EXPECT_THROW(e->FindObject("nothing"), NXOpen::NXException);
    // Deletion is refused while another expression still names this one, as half would be left
    // with an unresolved reference.
    EXPECT_THROW(e->Delete(length), NXOpen::NXException) << "half refers to it";
    NXOpen::Expression* flag = e->CreateExpression("Boolean", "ok=length > 100");
    EXPECT_TRUE(flag->BooleanValue());
    EXPECT_THROW(flag->Value(), NXOpen::NXException) << "a boolean has no number";
    // The reference is converted to the unit of the new expression: 200 millimetres are 200 /
    // 25.4, about 7.874 inches.
    NXOpen::Expression* inch = e->CreateWithUnits("lenIn=length", part->UnitCollection()->FindObject("Inch"));
    EXPECT_NEAR(inch->Value(), 200 / 25.4, 1e-12);
    EXPECT_EQ(inch->Units()->TypeName(), NXOpen::NXString("Length"));
    // Room for 132 characters and the terminating zero. The call writes the whole definition here,
    // with the name in front.
    char text[133];
    ASSERT_EQ(UF_MODL_ask_exp("half", text), 0);
    EXPECT_STREQ(text, "half=length/2");
}

// An edit stores new values in the expressions that use the edited one, directly or through
// others, and follows a right-hand side that was replaced.
TEST_F(Expressions, AnEditReachesTheStoredValuesOfItsUsersOnly) {
    NXOpen::Part* part = nxtest::NewPart("users");
    NXOpen::ExpressionCollection* e = part->Expressions();
    NXOpen::Expression* length = e->CreateExpression("Number", "length=100");
    NXOpen::Expression* half = e->CreateExpression("Number", "half=length/2");
    NXOpen::Expression* quarter = e->CreateExpression("Number", "quarter=half/2");
    NXOpen::Expression* other = e->CreateExpression("Number", "other=7");
    length->SetRightHandSide("200");
    // Quarter does not name length itself. The new value has to pass through half: 200 / 2 / 2 =
    // 50.
    EXPECT_DOUBLE_EQ(quarter->Value(), 50);
    // Half now depends on other in place of length: 7 * 2 = 14, and quarter becomes 7. Both the
    // old link and the new one matter for the edits that follow.
    half->SetRightHandSide("other*2");
    EXPECT_DOUBLE_EQ(quarter->Value(), 7);
    length->SetRightHandSide("300");
    EXPECT_DOUBLE_EQ(half->Value(), 14) << "half no longer uses length";
    // The new link carries the change on: half becomes 1 * 2 = 2 and quarter 1.
    other->SetRightHandSide("1");
    EXPECT_DOUBLE_EQ(half->Value(), 2);
    EXPECT_DOUBLE_EQ(quarter->Value(), 1);
    // The edits changed the expression in place, so the lookup still gives the object that was
    // created.
    EXPECT_EQ(e->FindObject("quarter"), quarter);
}

// An attribute linked to an expression reads the expression's current value through both faces;
// once the expression is gone it keeps the value last written.
TEST_F(Expressions, ALinkedAttributeReadsTheExpressionsValue) {
    NXOpen::Part* part = nxtest::NewPart("linked");
    NXOpen::Expression* length = part->Expressions()->CreateExpression("Number", "length=100.4");
    nxopen::model::Attribute a;
    a.title = "LEN";
    a.type = UF_ATTR_real;
    // The attribute's own value differs from the expression's, so a read shows which of the two it
    // came from.
    a.real = 1;
    a.expression = "length";
    ASSERT_EQ(nxopen::model::SetAttribute(part->Tag(), a), 0);
    // The same structure is used again with its expression name still set, so COUNT is linked to
    // length as well.
    a.title = "COUNT";
    a.type = UF_ATTR_integer;
    a.integer = 7;
    ASSERT_EQ(nxopen::model::SetAttribute(part->Tag(), a), 0);

    auto uf = [&](const char* title, int type) {
        UF_ATTR_value_t v{};
        EXPECT_EQ(UF_ATTR_read_value(part->Tag(), title, type, &v), 0);
        // The type that was asked for decides which member of the value is filled, so only that
        // one may be read.
        return type == UF_ATTR_real ? v.value.real : static_cast<double>(v.value.integer);
    };
    EXPECT_DOUBLE_EQ(part->GetRealUserAttribute("LEN", -1), 100.4);
    EXPECT_EQ(part->GetIntegerUserAttribute("COUNT", -1), 100);
    length->SetRightHandSide("250.6");
    EXPECT_DOUBLE_EQ(uf("LEN", UF_ATTR_real), 250.6);
    // 250.6 is read as 251, so a linked integer is rounded to the nearest and not cut off. The 100
    // read from 100.4 above would fit both.
    EXPECT_EQ(uf("COUNT", UF_ATTR_integer), 251);
    // Relies on LEN, the attribute set first, being first in the list.
    EXPECT_DOUBLE_EQ(part->GetUserAttributes().front().RealValue, 250.6);

    // A linked attribute does not stand in the way of the deletion, unlike an expression that uses
    // this one. The reads then give the 1 and 7 passed to SetAttribute, not the 250.6 last read
    // through the link.
    part->Expressions()->Delete(length);
    EXPECT_DOUBLE_EQ(part->GetRealUserAttribute("LEN", -1), 1);
    EXPECT_EQ(uf("COUNT", UF_ATTR_integer), 7);
}

} // namespace

// Features placed by smart objects of point and vector expressions, with values that name other
// expressions: a change of any of them re-evaluates the feature at the update, also after the part
// went through its file.
TEST_F(Expressions, AChangeReevaluatesTheFeaturesThatUseIt) {
    using namespace NXOpen;
    Part* part = nxtest::NewPart("driven");
    ExpressionCollection* e = part->Expressions();
    e->CreateExpression("Number", "r=10 // radius");
    Expression* off = e->CreateExpression("Point", "off=Point(0,0,0)");
    Expression* axis = e->CreateSystemExpression("Vector", "axis=Vector(0,0,1)");
    EXPECT_EQ(std::string(axis->Type().GetText()), "Vector");
    auto* sphere = part->Features()->CreateSphereBuilder(nullptr);
    // The point is made from the expression and not from coordinates, so the centre can follow
    // when off is edited.
    sphere->SetCenterPoint(part->Points()->CreatePoint(off, SmartObject::UpdateOptionWithinModeling));
    // The diameter is 2*r, so r itself is the radius of the ball.
    sphere->Diameter()->SetRightHandSide("2*r");
    Features::Feature* ball = sphere->CommitFeature();
    sphere->Destroy();
    auto* cyl = part->Features()->CreateCylinderBuilder(nullptr);
    Expression* base = e->CreateExpression("Point", "base=Point(100,0,0)");
    cyl->SetAxis(
        part->Axes()->CreateAxis(part->Points()->CreatePoint(base, SmartObject::UpdateOptionWithinModeling),
                                 part->Directions()->CreateDirection(axis, Direction::SenseForward,
                                                                     SmartObject::UpdateOptionWithinModeling),
                                 SmartObject::UpdateOptionWithinModeling));
    // For the rod r is the diameter. With a height of 4*r its volume is pi * (r/2)^2 * 4r = pi *
    // r^3.
    cyl->Diameter()->SetRightHandSide("r");
    cyl->Height()->SetRightHandSide("4*r");
    Features::Feature* rod = cyl->CommitFeature();
    cyl->Destroy();

    // Captures by reference and asks the feature for its body at each call. It therefore keeps
    // working after part, ball and rod are pointed at the reopened part's objects.
    auto props = [&](Features::Feature* f) {
        return part->MeasureManager()->NewMassProperties({}, 0.99, {f->GetBodies().front()});
    };
    // The middle of the rod lies half its height, 2*r, from the base along the axis. As built that
    // is 20 along Z from (100, 0, 0). The volume tolerances grow with the cube of r, as the
    // volumes do.
    auto check = [&](double r, const Point3d& centre, const Point3d& rodMiddle, const char* when) {
        EXPECT_NEAR(props(ball)->Volume(), 4.0 / 3 * M_PI * r * r * r, 1e-6 * r * r * r) << when;
        EXPECT_NEAR(props(ball)->Centroid().X, centre.X, 1e-6) << when;
        EXPECT_NEAR(props(ball)->Centroid().Z, centre.Z, 1e-6) << when;
        EXPECT_NEAR(props(rod)->Volume(), M_PI * r * r / 4 * 4 * r, 1e-6 * r * r * r) << when;
        EXPECT_NEAR(props(rod)->Centroid().X, rodMiddle.X, 1e-6) << when;
        EXPECT_NEAR(props(rod)->Centroid().Y, rodMiddle.Y, 1e-6) << when;
        EXPECT_NEAR(props(rod)->Centroid().Z, rodMiddle.Z, 1e-6) << when;
    };
    check(10, {0, 0, 0}, {100, 0, 20}, "as built");
    e->FindObject("r")->SetRightHandSide("20");
    off->SetRightHandSide("point(5,0,7) // either case");
    axis->SetRightHandSide("Vector(0,1,0)");
    // The features are rebuilt here and not by the edits themselves, so measuring must wait for
    // this call.
    ASSERT_EQ(UF_MODL_update(), 0);
    // The axis now points along Y and r is 20, so the middle is 2 * 20 = 40 from the base in that
    // direction.
    check(20, {5, 0, 7}, {100, 40, 0}, "edited");

    const std::string path = nxtest::TempDir("driven") + "/driven.prt";
    part->SaveAs(path)->Dispose();
    // The earlier part, feature and expression pointers must not be used after this. Part, ball
    // and rod are set anew below, and the expressions are looked up again by name.
    part->Close(BasePart::CloseWholeTreeFalse, BasePart::CloseModifiedCloseModified, nullptr);
    PartLoadStatus* status = nullptr;
    part = dynamic_cast<Part*>(Session::GetSession()->Parts()->OpenBase(path, &status));
    status->Dispose();
    ASSERT_NE(part, nullptr);
    // The part holds just these two features, so whatever is not the sphere is taken as the rod.
    for (Features::Feature* f : part->Features()->ToArray())
        (f->FeatureType() == "SPHERE" ? ball : rod) = f;
    part->Expressions()->FindObject("base")->SetRightHandSide("Point(0,0,-50)");
    part->Expressions()->FindObject("r")->SetRightHandSide("5");
    ASSERT_EQ(UF_MODL_update(), 0);
    // Only base and r were edited after the reopening. The ball's centre and the Y axis come from
    // the file: the middle lies 2 * 5 = 10 along Y from (0, 0, -50).
    check(5, {5, 0, 7}, {0, 10, -50}, "reopened");
}
