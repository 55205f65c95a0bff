// The attribute proxies over a session of the CAD host: the document's attribute list and its
// filters, parameter attributes of user attributes and expressions (reading, refreshing, writing,
// the part identity), their sub-parameters, and the unit attributes of metric and inch parts.
#include "plugin/geomcore/cdlklib/ugattributes.h"
#include "plugin/geomcore/cdlklib/ugtviaattr.h"
#include "plugin/proxy/core/attributes/prxParameterAttribute.h"
#include "plugin/proxy/core/attributes/prxUnitPropertyAttribute.h"
#include "plugin/proxy/core/prxDocument.h"
#include "plugin/proxy/core/prxModelRepresentation.h"
#include "tests/plugin/TviaCore/runtime_test_support.h"
#include "tests/plugin/proxy/core/family_fixture.h"
#include "tests/plugin/proxy/core/proxy_constants.h"
#include "tests/plugin/proxy/core/proxy_errors.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

namespace wq5test {
namespace {

using namespace TviaCadProxies;
using RIVU::ParameterAttribute;
using RIVU::parameterNativeS;

// An attribute list as "name class value" lines (the value as text; "!" and the error for one
// that cannot be read).
std::vector<std::string> Listed(const mzComVariantArrayC& list) {
    std::vector<std::string> lines;
    for (int32_t i = 0; i < list.count(); ++i) {
        const ProxyPtrT<cadAttributeC> a = variantToProxy<cadAttributeC>(list.at(i));
        std::string value;
        const std::string error = ErrorOf([&] { value = a->GetValue().asString().toUtf8(); });
        lines.push_back(a->GetName().toUtf8() + " " + std::to_string(a->GetAttributeClass()) + " " +
                        (error == "none" ? value : "!" + error));
    }
    return lines;
}

ProxyPtrT<cadAttributeC> Attribute(const ProxyPtrT<cadObjectC>& owner, const parameterNativeS& native,
                                   int32_t attributeClass = kParameter | kCad) {
    return ProxyPtrT<cadAttributeC>(new ParameterAttribute(owner, native, attributeClass));
}

parameterNativeS Expression(NXOpen::Part* part, const char* name) {
    parameterNativeS native;
    native.name = mzComStringC(name);
    native.type = 2;
    native.owner = part->Tag();
    native.isExpression = true;
    return native;
}

class Attributes : public nxtest::Fresh {
protected:
    void SetUp() override {
        nxtest::Fresh::SetUp();
        SetTestConstants();
        // The part identity is a record of the meta-object core.
        std::filesystem::copy_file(WQ5_TEST_METATREE_MODULE,
                                   core.root() / "inst" / "bin" / "x86" / "64" / "TviaMetaApi.dll");
        part = nxtest::NewPart("P");
    }
    ProxyPtrT<cadDocumentC> Document(tag_t tag) { return ProxyPtrT<cadDocumentC>(new RIVU::Document(tag)); }
    // The parameter attribute of the part's user attribute of that title.
    ProxyPtrT<cadAttributeC> UserAttribute(const char* title, int32_t attributeClass = kParameter | kCad) {
        return Attribute(Document(part->Tag()),
                         RIVU::makeParameterNative(
                             part->GetUserAttribute(title, NXOpen::NXObject::AttributeTypeAny, -1), part),
                         attributeClass);
    }

    InstalledCore core;
    NXOpen::Part* part = nullptr;
};

TEST_F(Attributes, ADocumentListsItsUserAttributesWithOneIdentityAndEndsWithTheTwoUnits) {
    part->SetUserAttribute("A", -1, 3, 0);
    ugPartAttrC identity = ugPartAttrC::create();
    identity.setMIdent(mzComStringC("x"));
    setTviaAttr(part->Tag(), identity);
    // A second record of the identity: only the first "MIdent" is listed.
    part->SetUserAttribute("TVIAPARTIDENT_1_", -1, "y", 0);
    part->SetUserAttribute("B", -1, 2.5, 0);
    const ProxyPtrT<cadDocumentC> document = Document(part->Tag());
    const std::string units = std::to_string(kProperty | kCad | kTvia);
    const std::vector<std::string> all = {"A " + std::to_string(kParameter | kCad) + " 3",
                                          "MIdent " + std::to_string(kParameter | kTvia) + " x",
                                          "B " + std::to_string(kParameter | kCad) + " 2.5",
                                          "LengthUnit " + units + " 1", "MassUnit " + units + " 1000"};
    EXPECT_EQ(Listed(document->GetAttributes()), all);
    EXPECT_EQ(Listed(document->GetAttributesFilteredByFlags(0, 0, 0)), all);
    EXPECT_EQ(Listed(document->GetAttributesFilteredByFlags(kParameter, 0, 0)),
              std::vector<std::string>(all.begin(), all.begin() + 3));
    EXPECT_EQ(Listed(document->GetAttributesFilteredByName(mzComStringC("MassUnit"))),
              std::vector<std::string>{all.back()});
    // The real's text keeps 14 decimals; its value is the whole double.
    const ProxyPtrT<cadAttributeC> b = variantToProxy<cadAttributeC>(document->GetAttributes().at(2));
    EXPECT_EQ(static_cast<ParameterAttribute*>(b.get())->native().value.toUtf8(), "2.50000000000000");
    part->SetUserAttribute("B", -1, 0.1 + 1e-15, 0);
    double read = 0;
    b->GetValue().getDouble(read);
    EXPECT_EQ(read, 0.1 + 1e-15);

    // A document of no object lists only the units, which then fail.
    EXPECT_EQ(Listed(Document(0)->GetAttributes()).size(), 2u);
    EXPECT_FALSE(variantToProxy<cadAttributeC>(Document(0)->GetAttributes().at(0))->IsValid());
}

TEST_F(Attributes, ExpressionsReadByTheirTypeAndStripTheirComment) {
    part->Expressions()->CreateExpression("Number", "n=2.5");
    part->Expressions()->CreateExpression("Length", "w=10 // width");
    part->Expressions()->CreateExpression("Integer", "i=4");
    part->Expressions()->CreateExpression("Boolean", "b=true");
    part->Expressions()->CreateExpression("Point", "p=Point(1,2,3)");
    const ProxyPtrT<cadObjectC> owner = Document(part->Tag());
    struct Case {
        const char* name;
        int type;
        const char* text;
    } const cases[] = {{"n", 2, "2.500000000"},
                       {"w", 5, "10"},
                       {"i", 1, "4"},
                       {"b", 8, "TRUE"},
                       {"p", 5, "Point(1.000000000,2.000000000,3.000000000)"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        parameterNativeS native = Expression(part, c.name);
        native.type = c.type;
        const ProxyPtrT<cadAttributeC> a = Attribute(owner, native);
        const mzComVariantC value = a->GetValue();
        EXPECT_EQ(static_cast<ParameterAttribute*>(a.get())->native().value.toUtf8(), c.text);
        if (c.type == 2) {
            double d = 0;
            EXPECT_EQ(value.getDouble(d), mzStatusOk);
            EXPECT_EQ(d, 2.5);
        }
        EXPECT_FALSE(a->IsReadOnly());
    }
    // The comment and the blanks before it go, never a digit.
    struct Strip {
        const char* rhs;
        const char* text;
    } const strips[] = {{"10 // width", "10"},
                        {"10//x", "10"},
                        {"// all", ""},
                        {"12", "12"},
                        {"1 \t// c", "1"},
                        {"\"http://a\"", "\"http://a\""},
                        {"\"http://a\" // url", "\"http://a\""},
                        {"\"a\\\"//b\" //c", "\"a\\\"//b\""}};
    for (const Strip& s : strips)
        EXPECT_EQ(RIVU::rightHandSideWithoutComment(mzComStringC(s.rhs)).toUtf8(), s.text) << s.rhs;

    // An expression's sub-parameters: its unit and its right-hand side.
    const ProxyPtrT<cadAttributeC> w = Attribute(owner, Expression(part, "w"));
    EXPECT_EQ(Listed(w->GetAttributes()),
              (std::vector<std::string>{"Units " + std::to_string(kParameter | kCad) + " mm",
                                        "Expression " + std::to_string(kParameter | kCad) + " 10"}));
    // Writing an expression changes its right-hand side and reads NX again afterwards.
    const ProxyPtrT<cadAttributeC> n = Attribute(owner, Expression(part, "n"));
    EXPECT_EQ(n->SetValue(mzComVariantC(mzComStringC("7.25"))), 1);
    EXPECT_EQ(part->Expressions()->FindObject("n")->RightHandSide().str(), "7.25");
    part->Expressions()->FindObject("n")->SetRightHandSide("8");
    double d = 0;
    n->GetValue().getDouble(d);
    EXPECT_EQ(d, 8);
    // An expression attribute held by another object of the part reads NX again just the same.
    parameterNativeS held = Expression(part, "n");
    held.owner = part->Expressions()->FindObject("w")->Tag();
    const ProxyPtrT<cadAttributeC> viaOther = Attribute(owner, held);
    part->Expressions()->FindObject("n")->SetRightHandSide("8.5");
    viaOther->GetValue().getDouble(d);
    EXPECT_EQ(d, 8.5);
    // A locked expression is read-only and is not written.
    part->Expressions()->FindObject("n")->SetUserLocked(true);
    EXPECT_TRUE(n->IsReadOnly());
    EXPECT_EQ(n->SetValue(mzComVariantC(mzComStringC("9"))), 0);
}

TEST_F(Attributes, ThePartIdentityIsReadOnlyWithoutSubParametersAndNeverRefreshed) {
    ugPartAttrC identity = ugPartAttrC::create();
    identity.setMIdent(mzComStringC("M1"));
    setTviaAttr(part->Tag(), identity);
    const ProxyPtrT<cadAttributeC> a = UserAttribute("TVIAPARTIDENT");
    EXPECT_EQ(a->GetName().toUtf8(), "MIdent");
    EXPECT_EQ(a->GetValue().asString().toUtf8(), "M1");
    EXPECT_TRUE(a->IsReadOnly());
    EXPECT_EQ(a->GetAttributes().count(), 0);
    identity.setMIdent(mzComStringC("M2"));
    setTviaAttr(part->Tag(), identity);
    EXPECT_EQ(a->GetValue().asString().toUtf8(), "M1");
    EXPECT_EQ(a->SetValue(mzComVariantC(mzComStringC("M3"))), 0);
}

TEST_F(Attributes, AWrittenUserAttributeAnswersWhatWasWrittenWithoutAskingNXAgain) {
    part->SetUserAttribute("Count", -1, 3, 0);
    const ProxyPtrT<cadAttributeC> a = UserAttribute("Count");
    EXPECT_EQ(a->GetAttributeType(), kSint);
    part->SetUserAttribute("Count", -1, 5, 0);
    int32_t value = 0;
    EXPECT_EQ(a->GetValue().getInt(value), mzStatusOk);
    EXPECT_EQ(value, 5); // read again until written
    EXPECT_EQ(a->SetValue(mzComVariantC(mzComStringC("7"))), 1);
    EXPECT_EQ(part->GetIntegerUserAttribute("Count", -1), 7);
    nxopen::test::SetLogging(true);
    nxopen::test::ClearLog();
    EXPECT_EQ(a->GetValue().getInt(value), mzStatusOk);
    EXPECT_EQ(value, 7);
    const auto& log = nxopen::test::Log();
    EXPECT_TRUE(std::none_of(log.begin(), log.end(), [](const nxopen::core::CallRecord& r) {
        return r.name.find("UserAttribute") != std::string::npos;
    }));
    nxopen::test::SetLogging(false);

    // Booleans and reals take the text by their type; a locked attribute is read-only.
    part->SetBooleanUserAttribute("Flag", -1, false, 0);
    part->SetUserAttribute("Real", -1, 1.0, 0);
    EXPECT_EQ(UserAttribute("Flag")->SetValue(mzComVariantC(mzComStringC("true"))), 1);
    EXPECT_TRUE(part->GetBooleanUserAttribute("Flag", -1));
    EXPECT_EQ(UserAttribute("Real")->SetValue(mzComVariantC(mzComStringC("0.125"))), 1);
    EXPECT_EQ(part->GetRealUserAttribute("Real", -1), 0.125);
    part->SetAttributeLocked("Real", -1, true);
    EXPECT_TRUE(UserAttribute("Real")->IsReadOnly());
    EXPECT_EQ(UserAttribute("Real")->SetValue(mzComVariantC(mzComStringC("3"))), 0);
    EXPECT_EQ(part->GetRealUserAttribute("Real", -1), 0.125);
}

TEST_F(Attributes, SubParametersReadUnitCategoryAndLinkedExpressionAndWriteOnlyWhatNXTakes) {
    part->Expressions()->CreateExpression("Number", "len=12 // mm");
    part->SetUserAttribute("Len", -1, 1.0, 0);
    NXOpen::NXObject::AttributeInformation info =
        part->GetUserAttribute("Len", NXOpen::NXObject::AttributeTypeAny, -1);
    ASSERT_TRUE(mapAttribute(mzComStringC("Len"), mzComStringC("1"),
                             mzComStringC("category.Sizes,expression.len"), part->Tag()) == false);
    const ProxyPtrT<cadAttributeC> a = UserAttribute("Len");
    const mzComVariantArrayC subs = a->GetAttributes();
    ASSERT_EQ(subs.count(), 2);
    const ProxyPtrT<cadAttributeC> category = variantToProxy<cadAttributeC>(subs.at(0));
    const ProxyPtrT<cadAttributeC> expression = variantToProxy<cadAttributeC>(subs.at(1));
    EXPECT_EQ(category->GetName().toUtf8(), "Category");
    EXPECT_EQ(category->GetValue().asString().toUtf8(), "Sizes");
    EXPECT_EQ(expression->GetValue().asString().toUtf8(), "12");
    EXPECT_EQ(category->GetAttributeType(), kString);
    EXPECT_FALSE(category->IsReadOnly());

    EXPECT_EQ(category->SetValue(mzComVariantC(mzComStringC("Other"))), 1);
    EXPECT_EQ(part->GetUserAttribute("Len", NXOpen::NXObject::AttributeTypeAny, -1).Category.str(), "Other");
    EXPECT_EQ(category->GetValue().asString().toUtf8(), "Other");
    // A locked attribute keeps its category, and the write fails.
    part->SetAttributeLocked("Len", -1, true);
    EXPECT_EQ(category->SetValue(mzComVariantC(mzComStringC("Third"))), 0);
    EXPECT_EQ(part->GetUserAttribute("Len", NXOpen::NXObject::AttributeTypeAny, -1).Category.str(), "Other");

    // Units: read-only, never written.
    part->Expressions()->CreateExpression("Length", "d=4");
    const ProxyPtrT<cadAttributeC> d = Attribute(Document(part->Tag()), Expression(part, "d"));
    const ProxyPtrT<cadAttributeC> units = variantToProxy<cadAttributeC>(d->GetAttributes().at(0));
    EXPECT_EQ(units->GetName().toUtf8(), "Units");
    EXPECT_TRUE(units->IsReadOnly());
    EXPECT_EQ(ErrorOf([&] { units->SetValue(mzComVariantC(mzComStringC("in"))); }),
              "-1 -1 Proxies Invalid operation! Cannot change a read only parameter.");
    EXPECT_EQ(ErrorOf([&] { units->AddAttribute(mzComStringC("a"), 0, 0, mzComVariantC(), mzIDispatchC()); }),
              "-1 -1 Proxies Invalid Operation");
    EXPECT_EQ(ErrorOf([&] { units->AddAttribute(mzComStringC("a"), 0, 0, mzComVariantC()); }),
              "-1 -1 Proxies Not Implemented!");
    EXPECT_EQ(units->GetObjectType().toUtf8(), "cadAttributeC");
}

TEST_F(Attributes, AFamilyInstancesNonFamilyAttributeRefusesToChange) {
    FamilyOnDisk f(std::string("proxy_attributes_") +
                   ::testing::UnitTest::GetInstance()->current_test_info()->name());
    NXOpen::BasePart* member = f.SaveFirstMember();
    member->SetUserAttribute("Finish", -1, "matt", 0);
    const ProxyPtrT<cadObjectC> owner(new RIVU::ModelRepresentation(member->Tag()));
    const ProxyPtrT<cadAttributeC> a = Attribute(
        owner, RIVU::makeParameterNative(
                   member->GetUserAttribute("Finish", NXOpen::NXObject::AttributeTypeAny, -1), member));
    EXPECT_EQ(ErrorOf([&] { a->SetValue(mzComVariantC(mzComStringC("gloss"))); }),
              "-1 -1 Proxies Finish: Cannot change non-family attributes in part family instances.");
    EXPECT_EQ(member->GetStringUserAttribute("Finish", -1).str(), "matt");
}

// A unit attribute of a document of the tag.
ProxyPtrT<cadAttributeC> Unit(tag_t tag, const char* name, int32_t attributeClass) {
    const ProxyPtrT<cadDocumentC> document(new RIVU::Document(tag));
    return ProxyPtrT<cadAttributeC>(new RIVU::UnitPropertyAttribute(
        static_cast<RIVU::Document*>(document.get()), mzComStringC(name), attributeClass));
}

TEST_F(Attributes, UnitAttributesTellMillimetresAndGramsPerUnitOfThePart) {
    NXOpen::Part* inch = nxtest::NewPart("I", NXOpen::BasePart::UnitsInches);
    const int32_t unitClass = kProperty | kCad | kTvia;
    struct Case {
        NXOpen::Part* part;
        const char* name;
        const char* value;
        bool integer;
    } const cases[] = {{part, "LengthUnit", "1", true},
                       {part, "MassUnit", "1000", true},
                       {inch, "LengthUnit", "25.4", false},
                       {inch, "MassUnit", "453.59237", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + (c.integer ? " metric" : " inch"));
        const ProxyPtrT<cadAttributeC> a = Unit(c.part->Tag(), c.name, unitClass);
        const mzComVariantC value = a->GetValue();
        int32_t i = 0;
        double d = 0;
        EXPECT_EQ(value.getInt(i) == mzStatusOk, c.integer);
        EXPECT_EQ(value.getDouble(d) == mzStatusOk || c.integer, true);
        EXPECT_EQ(value.asString().toUtf8(), c.value);
        EXPECT_EQ(a->GetAttributeType(), kDouble);
        EXPECT_EQ(a->GetAttributeClass(), unitClass);
        EXPECT_TRUE(a->IsReadOnly());
        EXPECT_TRUE(a->IsValid());
        EXPECT_EQ(a->GetAttributes().count(), 0);
        EXPECT_EQ(ErrorOf([&] { a->SetValue(mzComVariantC(int32_t{2})); }),
                  "-1 -1 Proxies Cannot modify a readonly attribute.");
    }
    EXPECT_EQ(ErrorOf([&] { Unit(part->Tag(), "Length", unitClass)->GetValue(); }),
              "-1 -1 Proxies Unknown Unit");
    EXPECT_FALSE(Unit(0, "MassUnit", unitClass)->IsValid());
}

} // namespace
} // namespace wq5test
