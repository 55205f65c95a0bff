// The attribute lists of model definitions and model representations over a session of the CAD
// host: the order of the six sources, the history, expression texts, the mass properties of a real
// solid, the flag filters, the list by name, the mass cache and its retry, attribute creation and
// its refusals, and the mass-property attribute itself.
#include "platform/nxopen/nxopen/assemblies.h"
#include "platform/nxopen/nxopen/families.h"
#include "platform/nxopen/nxopen/geometry.h"
#include "platform/nxopen/uf_fam.h"
#include "platform/nxopen/uf_modl.h"
#include "platform/nxopen/uf_obj.h"
#include "platform/nxopen/uf_part.h"
#include "platform/nxopen/uf_weight.h"
#include "plugin/TviaCadXchg/TviaCadXchgCallbacks.h"
#include "plugin/geomcore/cdlklib/ugtviaattr.h"
#include "plugin/proxy/core/attributes/prxColorPropertyAttribute.h"
#include "plugin/proxy/core/attributes/prxParameterAttribute.h"
#include "plugin/proxy/core/attributes/prxPhysicalPropertyAttribute.h"
#include "plugin/proxy/core/prxModelDefinition.h"
#include "plugin/proxy/core/prxModelRepresentation.h"
#include "tests/platform/nxopen/fixture.h"
#include "tests/plugin/TviaCore/runtime_test_support.h"
#include "tests/plugin/proxy/core/proxy_constants.h"
#include "tests/plugin/proxy/core/proxy_errors.h"
#include "tests/plugin/proxy/core/test_name.h"
#include "tests/support/lua_script_objects.h"
#include "tests/support/part_family.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

namespace wq5test {
namespace {

using namespace TviaCadProxies;
using RIVU::ModelDefinition;
using RIVU::ModelRepresentation;

// The classes the proxy tests leave 0, given codes of their own here.
constexpr int32_t kPlm = 0x4, kSpecial = 0x2000, kFileInfo = 0x8000, kPhysical = 0x10000;
// The exact class each source is expected to report. The tests compare whole values, so an extra
// or a missing bit fails as well.
constexpr int32_t kIdentity = kProperty | kTvia;
constexpr int32_t kFileInfoClass = kFileInfo | kPlm | kSpecial | kProperty | kCad;
constexpr int32_t kParameterClass = kCad | kParameter;
constexpr int32_t kPhysicalClass = kPhysical | kSpecial | kProperty | kCad;
constexpr int32_t kColourClass = kProperty | kTvia | kCad;

// In list order, because the tests compare whole vectors. The nine inertia names run row by row
// through a 3 × 3 matrix, so each product appears twice, as XY and as YX.
const std::vector<std::string> kMassNames = {"Mass",       "Volume",     "Density",    "Surface",
                                             "Cog_X",      "Cog_Y",      "Cog_Z",      "Inertia_XX",
                                             "Inertia_XY", "Inertia_XZ", "Inertia_YX", "Inertia_YY",
                                             "Inertia_YZ", "Inertia_ZX", "Inertia_ZY", "Inertia_ZZ"};

// Each call makes a new wrapper. Fetched mass properties stay with the wrapper, so a test that
// counts fetches must hold on to one, while a test that wants a new reading calls this again.
ProxyPtrT<cadModelDefinitionC> Definition(tag_t tag) {
    return ProxyPtrT<cadModelDefinitionC>(new ModelDefinition(tag));
}
ProxyPtrT<cadModelRepresentationC> Representation(tag_t tag) {
    return ProxyPtrT<cadModelRepresentationC>(new ModelRepresentation(tag));
}

ProxyPtrT<cadAttributeC> At(const mzComVariantArrayC& list, int32_t i) {
    return variantToProxy<cadAttributeC>(list.at(i));
}

// Keeps the order and the repeats of the list, so comparing the result also catches a source that
// ran twice or at the wrong place.
std::vector<std::string> Names(const mzComVariantArrayC& list) {
    std::vector<std::string> names;
    for (int32_t i = 0; i < list.count(); ++i)
        names.push_back(At(list, i)->GetName().toUtf8());
    return names;
}

// "name class" of each element.
std::vector<std::string> NamesAndClasses(const mzComVariantArrayC& list) {
    std::vector<std::string> out;
    for (int32_t i = 0; i < list.count(); ++i)
        out.push_back(At(list, i)->GetName().toUtf8() + " " +
                      std::to_string(At(list, i)->GetAttributeClass()));
    return out;
}

// The first match wins when a name is listed twice. An absent name gives an empty pointer, which
// the callers dereference, so ask for names the part is known to list.
ProxyPtrT<cadAttributeC> Named(const mzComVariantArrayC& list, const std::string& name) {
    for (int32_t i = 0; i < list.count(); ++i)
        if (At(list, i)->GetName().toUtf8() == name) return At(list, i);
    return {};
}

// The value text the list gave the only attribute.
std::string ValueText(const mzComVariantArrayC& list) {
    // A wrong count comes back as text, such as "count 0", so the failing comparison shows how
    // many attributes were listed.
    if (list.count() != 1) return "count " + std::to_string(list.count());
    // Reads the text stored when the list was made, not what GetValue returns. The cast is
    // unchecked, so the name asked for must belong to an expression or a user attribute, not to a
    // mass property or the history.
    return static_cast<RIVU::ParameterAttribute*>(At(list, 0).get())->native().value.toUtf8();
}

std::string TextOf(const ProxyPtrT<cadAttributeC>& a) {
    mzComStringC text;
    a->GetValue().toString(text);
    return text.toUtf8();
}

double DoubleOf(const ProxyPtrT<cadAttributeC>& a) {
    double value = 0;
    a->GetValue().toDouble(value);
    return value;
}

// Counts the logged calls of exactly this name, whatever their arguments. The tests turn logging
// on before the calls they want counted.
int Calls(const std::string& name) {
    return static_cast<int>(std::count_if(nxopen::test::Log().begin(), nxopen::test::Log().end(),
                                          [&](const nxopen::core::CallRecord& r) { return r.name == name; }));
}

// Used as the folder name for TempDir, so that the tests' part files stay apart.
std::string TestName() {
    return CurrentTestName("proxy_lists_");
}

// A sphere of radius 10 mm about the origin: its centre and diameter are expressions of the part.
NXOpen::Body* Sphere(NXOpen::Part* part) {
    // The name c matters: the list test looks this expression up by name and expects its point
    // with nine decimals.
    NXOpen::Expression* centre = part->Expressions()->CreateExpression("Point", "c=Point(0,0,0)");
    auto* builder = part->Features()->CreateSphereBuilder(nullptr);
    builder->SetCenterPoint(
        part->Points()->CreatePoint(centre, NXOpen::SmartObject::UpdateOptionWithinModeling));
    // The right-hand side is text in the part's millimetres: a diameter of 20 is the radius of 10
    // behind the expected 4188.79 mm³.
    builder->Diameter()->SetRightHandSide("20");
    NXOpen::Features::Feature* ball = builder->CommitFeature();
    // The builder is done once the feature is committed; the body is taken from the feature, not
    // from the builder.
    builder->Destroy();
    return ball->GetBodies().front();
}

// Every test of the fixture gets a fresh session with the attribute class codes set and the
// meta-object module in place, and is checked for host memory it did not give back.
class AttributeLists : public nxtest::Fresh {
protected:
    void SetUp() override {
        nxtest::Fresh::SetUp();
        SetTestConstants();
        // A reference to the shared constants, so these assignments change what the proxies read.
        // They follow SetTestConstants so that the four codes set here are the ones that remain.
        cachedProxyConstantsS& c = cachedProxyConstants();
        c.attributeClass_PLM = kPlm;
        c.attributeClass_SPECIAL = kSpecial;
        c.attributeClass_FILEINFO = kFileInfo;
        c.attributeClass_PHYSICAL = kPhysical;
        // The part identity is a record of the meta-object core.
        std::filesystem::copy_file(WQ5_TEST_METATREE_MODULE,
                                   core.root() / "inst" / "bin" / "x86" / "64" / "TviaMetaApi.dll");
    }
    void TearDown() override {
        // Asked before the base class tears down, so that a list, status or name array left
        // unreleased by the test itself is what gets counted.
        EXPECT_EQ(nxopen::test::OutstandingAllocations(), 0u);
        nxtest::Fresh::TearDown();
    }

    // A saved steel part: identity "M-1", the user attributes A, a second "MIdent" and B, the
    // expressions of a sphere of radius 10 mm and n, b, t, s, and a sphere at 7.85 g/cm³.
    NXOpen::Part* FixturePart() {
        const std::string dir = nxtest::TempDir(TestName());
        NXOpen::Part* part = nxtest::NewPart(dir + "/ball.prt");
        // The identity is stored through the meta-object core, which is why SetUp copies the
        // module first.
        ugPartAttrC identity = ugPartAttrC::create();
        identity.setMIdent(mzComStringC("M1"));
        setTviaAttr(part->Tag(), identity);
        part->SetUserAttribute("A", -1, 3, 0);
        // A decoy: it has the name of the stored identity but another value, so a list that took
        // the wrong source would show "other" or a second MIdent.
        part->SetUserAttribute("MIdent", -1, "other", 0);
        part->SetUserAttribute("B", -1, "text", 0);
        NXOpen::Body* ball = Sphere(part);
        // 4.18879 cm³ at 7.85 g/cm³ gives the 32.882 g that the list test expects.
        UF_MODL_set_body_density(ball->Tag(), UF_MODL_grams_cm, 7.85);
        part->Expressions()->CreateExpression("Number", "n=25");
        // This comment follows a space and the next one follows the digit directly, so both ways
        // of cutting a comment off a right-hand side are covered.
        part->Expressions()->CreateExpression("Boolean", "b=1 // c");
        part->Expressions()->CreateExpression("Boolean", "t=0//off");
        part->Expressions()->CreateExpression("String", "s=\"x\"");
        // Clock and user are set before the save because the save writes them into the history.
        // 1700000000 seconds after the epoch is 2023-11-14 22:13:20 UTC.
        nxopen::test::SetSaveClock(1700000000);
        nxopen::test::SetSaveUser("maria");
        // The save comes last: it makes the single history event and clears the modified state, so
        // a later test can tell whether listing changed the part. The returned status has to be
        // disposed.
        part->Save(NXOpen::BasePart::SaveComponentsFalse, NXOpen::BasePart::CloseAfterSaveFalse)->Dispose();
        return part;
    }

    // A member, so it is built before SetUp runs, which needs core.root(), and is destroyed after
    // TearDown.
    InstalledCore core;
};

// Definition and representation must give the same full list for a loaded part. The loop runs
// every check on both, then the end of the test looks at what listing left behind in the part.
TEST_F(AttributeLists, AFullListHoldsIdentityHistoryUserAttributesExpressionsMassAndColourInOrder) {
    NXOpen::Part* part = FixturePart();
    std::vector<std::string> expressions;
    // Taken from the part rather than written out, because the sphere's diameter expression is
    // named by the host and the list follows the part's own order.
    for (NXOpen::Expression* e : part->Expressions()->ToArray())
        expressions.push_back(e->Name().str());
    // MIdent stands here once although the part also has a user attribute of that name; A and B
    // keep their places around the dropped one.
    std::vector<std::string> expected = {"MIdent", "CreateDate", "SaveDate", "Author", "Version", "A", "B"};
    expected.insert(expected.end(), expressions.begin(), expressions.end());
    expected.insert(expected.end(), kMassNames.begin(), kMassNames.end());
    for (const char* colour : {"Color_R", "Color_G", "Color_B"})
        expected.push_back(colour);

    for (const bool definition : {true, false}) {
        SCOPED_TRACE(definition ? "definition" : "representation");
        const mzComVariantArrayC list = definition ? Definition(part->Tag())->GetAttributes()
                                                   : Representation(part->Tag())->GetAttributes();
        EXPECT_EQ(Names(list), expected);
        // One identity: the stored one, not the user attribute of that name.
        EXPECT_EQ(TextOf(Named(list, "MIdent")), "M1");
        EXPECT_EQ(Named(list, "MIdent")->GetAttributeClass(), kIdentity);
        // One save: it made the file and is every date.
        EXPECT_EQ(TextOf(Named(list, "CreateDate")), "2023-11-14 22:13:20");
        // With a single event in the history, the oldest save and the last save are the same one.
        EXPECT_EQ(TextOf(Named(list, "SaveDate")), TextOf(Named(list, "CreateDate")));
        EXPECT_EQ(TextOf(Named(list, "Author")), "maria");
        EXPECT_EQ(Named(list, "Author")->GetAttributeClass(), kFileInfoClass);
        EXPECT_EQ(Named(list, "A")->GetAttributeClass(), kParameterClass);
        // Numbers with nine decimals as dimensions; a Boolean's right-hand side without its comment.
        EXPECT_EQ(Named(list, "n")->GetAttributeClass(), kDimension);
        EXPECT_EQ(Named(list, "b")->GetAttributeClass(), kParameterClass);
        // ValueText wants a list of one, so each text is read through a list by name on a new
        // wrapper of the kind under test.
        const auto byName = [&](const char* name) {
            return definition ? Definition(part->Tag())->GetAttributesFilteredByName(mzComStringC(name))
                              : Representation(part->Tag())->GetAttributesFilteredByName(mzComStringC(name));
        };
        EXPECT_EQ(ValueText(byName("n")), "25.000000000");
        EXPECT_EQ(ValueText(byName("b")), "1");
        // The comment goes, the digit before it stays.
        EXPECT_EQ(ValueText(byName("t")), "0");
        EXPECT_EQ(ValueText(byName("c")), "Point(0.000000000,0.000000000,0.000000000)");
        // Steel sphere r = 10 mm: OCCT's 4.18879 cm³ and 32.882 g; volume reads in mm³.
        EXPECT_NEAR(DoubleOf(Named(list, "Volume")), 4188.79, 0.01);
        EXPECT_NEAR(DoubleOf(Named(list, "Mass")), 32.882, 0.001);
        // The density of 7.85 reads as 78.5, ten times the stored number; the mass-property test
        // at the end checks this factor on a record filled by hand.
        EXPECT_NEAR(DoubleOf(Named(list, "Density")), 78.5, 1e-9);
        EXPECT_NEAR(DoubleOf(Named(list, "Cog_X")), 0.0, 1e-12);
        // The radius is taken in centimetres to match the grams and centimetres of the record: 0.4
        // × 32.882 × 1 = 13.153.
        EXPECT_NEAR(DoubleOf(Named(list, "Inertia_XX")), 0.4 * 32.882 * 1.0, 0.001); // 2/5 m r², r = 1 cm
        EXPECT_EQ(Named(list, "Mass")->GetAttributeClass(), kPhysicalClass);
        EXPECT_EQ(Named(list, "Color_R")->GetAttributeClass(), kColourClass);
    }
    // Listing left the part as it was.
    EXPECT_FALSE(UF_PART_is_modified(part->Tag()));
    // Listing has the host establish weight properties on the part. The state asked for here must
    // again be "no cache", so nothing established for the list may stay behind in the part.
    UF_WEIGHT_properties_t cache{};
    EXPECT_EQ(UF_WEIGHT_ask_props(part->Tag(), UF_WEIGHT_units_gc, &cache), 0);
    EXPECT_EQ(cache.cache_state, UF_WEIGHT_no_cache);
}

// Three saves, an hour apart and each by another user, make every event distinguishable by its
// date and its author.
TEST_F(AttributeLists, TheHistoryNamesTheOldestSaveAsCreationAndTheSecondAsLastSave) {
    NXOpen::Part* part = nxtest::NewPart(nxtest::TempDir(TestName()) + "/h.prt");
    const ProxyPtrT<cadModelDefinitionC> definition = Definition(part->Tag());
    // A part that was never saved has no history and lists no date. The same wrapper is asked
    // again after the saves, so it must not hold on to this empty answer.
    EXPECT_EQ(definition->GetAttributesFilteredByName(mzComStringC("CreateDate")).count(), 0);
    const char* const users[] = {"ann", "bob", "cid"};
    for (int i = 0; i < 3; ++i) {
        // The saves fall at 22:13:20, 23:13:20 and 00:13:20 of the next day, by ann, bob and cid
        // in that order.
        nxopen::test::SetSaveClock(1700000000 + 3600 * i);
        nxopen::test::SetSaveUser(users[i]);
        part->Save(NXOpen::BasePart::SaveComponentsFalse, NXOpen::BasePart::CloseAfterSaveFalse)->Dispose();
    }
    // Requiring FILEINFO leaves the history as the single source, so its four names can be
    // compared without the rest of the list.
    const mzComVariantArrayC list = definition->GetAttributesFilteredByFlags(kFileInfo, 0, 0);
    EXPECT_EQ(Names(list), (std::vector<std::string>{"CreateDate", "SaveDate", "Author", "Version"}));
    EXPECT_EQ(TextOf(Named(list, "CreateDate")), "2023-11-14 22:13:20");
    EXPECT_EQ(TextOf(Named(list, "SaveDate")), "2023-11-14 23:13:20");
    // Newest first: the second event is the save before the last.
    EXPECT_EQ(TextOf(Named(list, "Author")), "bob");
    // Version is the number of saves, 3, while date and author come from the second event.
    EXPECT_EQ(TextOf(Named(list, "Version")), "3");
    EXPECT_EQ(Names(definition->GetAttributesFilteredByName(mzComStringC("Author"))),
              std::vector<std::string>{"Author"});
}

// A filter is tested against the mask of a whole step, not against the class of each attribute.
// Requiring DIMENSION therefore lists all expressions, among them b, whose own class is CAD and
// PARAMETER; requiring CAD lists n, whose class is DIMENSION alone.
TEST_F(AttributeLists, FlagFiltersRunTheStepsWhoseMaskPasses) {
    NXOpen::Part* part = FixturePart();
    std::vector<std::string> expressions;
    for (NXOpen::Expression* e : part->Expressions()->ToArray())
        expressions.push_back(e->Name().str());
    const std::vector<std::string> history = {"CreateDate", "SaveDate", "Author", "Version"};
    const std::vector<std::string> colour = {"Color_R", "Color_G", "Color_B"};
    // Concatenates the name groups in the order given, so each expected list below reads as the
    // sequence of steps that ran.
    auto join = [](std::initializer_list<std::vector<std::string>> parts) {
        std::vector<std::string> out;
        for (const auto& p : parts)
            out.insert(out.end(), p.begin(), p.end());
        return out;
    };
    // The three masks are given in the argument order of GetAttributesFilteredByFlags, and 0
    // leaves a condition out. Each case has two expected lists because the two kinds of owner can
    // differ.
    struct Case {
        const char* what;
        int32_t required, excluded, atLeastOne;
        std::vector<std::string> definition, representation;
    } const cases[] = {
        {"nothing asked", 0, 0, 0, join({{"MIdent"}, history, {"A", "B"}, expressions, kMassNames, colour}),
         join({{"MIdent"}, history, {"A", "B"}, expressions, kMassNames, colour})},
        // The identity step does not run: the stored identity's own user attribute is the first
        // "MIdent" then, and the user's "MIdent" is dropped.
        {"required CAD", kCad, 0, 0, join({history, {"MIdent", "A", "B"}, expressions, kMassNames, colour}),
         join({history, {"MIdent", "A", "B"}, expressions, kMassNames, colour})},
        {"required DIMENSION", kDimension, 0, 0, expressions, expressions},
        {"excluded FAMILY", 0, kFamily, 0,
         join({{"MIdent"}, history, {"A", "B"}, expressions, kMassNames, colour}),
         join({{"MIdent"}, history, {"A", "B"}, expressions, kMassNames, colour})},
        {"required PHYSICAL", kPhysical, 0, 0, kMassNames, kMassNames},
        // The colour's step mask differs: CAD | PARAMETER for definitions, TVIA | PROPERTY | CAD for
        // representations.
        {"at least TVIA", 0, 0, kTvia, {"MIdent"}, join({{"MIdent"}, colour})},
        {"excluded CAD", 0, kCad, 0, {"MIdent"}, {"MIdent"}},
    };
    // Both wrappers are made anew for each case, so no case depends on what an earlier one
    // fetched.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(
            Names(
                Definition(part->Tag())->GetAttributesFilteredByFlags(c.required, c.excluded, c.atLeastOne)),
            c.definition);
        EXPECT_EQ(Names(Representation(part->Tag())
                            ->GetAttributesFilteredByFlags(c.required, c.excluded, c.atLeastOne)),
                  c.representation);
    }
    // CAD is there, TVIA is not, and 0 for the last mask asks for nothing, so the class passes.
    EXPECT_TRUE(RIVU::matchesAttributeFlags(kCad | kParameter, kCad, kTvia, 0));
    // With a nonzero last mask one shared bit is needed, and CAD with PARAMETER shares none with
    // TVIA or DIMENSION.
    EXPECT_FALSE(RIVU::matchesAttributeFlags(kCad | kParameter, 0, 0, kTvia | kDimension));
}

// A name is looked up in identity, history, user attributes, expressions and mass properties. The
// class next to each name shows which source answered.
TEST_F(AttributeLists, ListsByNameFindOneSourceAndNoColour) {
    NXOpen::Part* part = FixturePart();
    const ProxyPtrT<cadModelRepresentationC> r = Representation(part->Tag());
    // MIdent gives the stored identity alone, despite the user attribute of that name. "mass"
    // finds nothing because names match by case, and Color_R finds nothing although the full list
    // has it.
    struct Case {
        const char* name;
        std::vector<std::string> listed;
    } const cases[] = {
        {"MIdent", {"MIdent " + std::to_string(kIdentity)}},
        {"A", {"A " + std::to_string(kParameterClass)}},
        {"Version", {"Version " + std::to_string(kFileInfoClass)}},
        {"n", {"n " + std::to_string(kDimension)}},
        {"Inertia_ZY", {"Inertia_ZY " + std::to_string(kPhysicalClass)}},
        {"Color_R", {}},
        {"mass", {}},
        {"missing", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(NamesAndClasses(r->GetAttributesFilteredByName(mzComStringC(c.name))), c.listed);
    }
    // A user attribute named like an expression gives both.
    part->SetUserAttribute("n", -1, "user", 0);
    EXPECT_EQ(Names(r->GetAttributesFilteredByName(mzComStringC("n"))), (std::vector<std::string>{"n", "n"}));
    // A wrapper without a part lists nothing and raises no error, for the full list as for a list
    // by name.
    EXPECT_EQ(Definition(0)->GetAttributes().count(), 0);
    EXPECT_EQ(Representation(0)->GetAttributesFilteredByName(mzComStringC("Mass")).count(), 0);
}

// The number of host calls shows when a wrapper fetches and when it uses what it has. d covers the
// plain case, and r covers a first fetch that fails.
TEST_F(AttributeLists, MassPropertiesAreFetchedOnceAndAFailedFetchIsTriedAgain) {
    NXOpen::Part* part = FixturePart();
    // Turned on after the part is built, so the counts start with the lists.
    nxopen::test::SetLogging(true);
    // One wrapper is held for both lists because the fetched record belongs to it; r below has to
    // fetch for itself.
    const ProxyPtrT<cadModelDefinitionC> d = Definition(part->Tag());
    // By name first: the fetch runs there, the full list takes the cache.
    EXPECT_EQ(Names(d->GetAttributesFilteredByName(mzComStringC("Mass"))), std::vector<std::string>{"Mass"});
    // 32 is 1 identity, 4 history, 2 user attributes, 6 expressions (c, the diameter, n, b, t, s),
    // 16 mass properties and 3 colours.
    EXPECT_EQ(d->GetAttributes().count(), 32);
    EXPECT_EQ(Calls("UF_WEIGHT_estab_part_props"), 1);
    EXPECT_EQ(Calls("UF_WEIGHT_ask_props"), 1);

    // A failure: no mass properties and a warning; the next list asks again and has them.
    const ProxyPtrT<cadModelRepresentationC> r = Representation(part->Tag());
    // Makes one coming call return this error code; the list after the block already succeeds
    // without any reset.
    nxopen::test::FailCall("UF_WEIGHT_ask_props", 1600006);
    {
        // The recorder has to exist before the list is asked for, and its block ends before the
        // retry, so what it holds comes from the failed fetch.
        TviaCadXchg::creationWarningRecorderC warnings;
        EXPECT_EQ(r->GetAttributesFilteredByFlags(kPhysical, 0, 0).count(), 0);
        // ASSERT rather than EXPECT, since the next lines index the first warning.
        ASSERT_EQ(warnings.warnings().size(), 1u);
        EXPECT_EQ(warnings.warnings()[0].level, 25);
        EXPECT_EQ(warnings.warnings()[0].source, "Proxy engine; part '" + part->FullPath().str() + "'");
        // rfind with position 0 tests for a prefix: the text after the colon is left open.
        EXPECT_EQ(
            warnings.warnings()[0].message.rfind("Unable to retrieve physical properties of the part: ", 0),
            0u);
    }
    EXPECT_EQ(Names(r->GetAttributesFilteredByFlags(kPhysical, 0, 0)), kMassNames);
    // Two in all: one for d, and one for r over its failed and its repeated list together.
    EXPECT_EQ(Calls("UF_WEIGHT_estab_part_props"), 2);
    // A third list from r adds no call, so the record of the successful retry is kept.
    EXPECT_EQ(Names(r->GetAttributesFilteredByFlags(kPhysical, 0, 0)), kMassNames);
    EXPECT_EQ(Calls("UF_WEIGHT_estab_part_props"), 2);
    nxopen::test::SetLogging(false);
}

// A block whose length is the family's column "width": 10 × 10 × width mm.
struct BlockFamily {
    std::string dir;
    NXOpen::Part* templatePart = nullptr;
    tag_t family = 0;
    // Builds the template with its two-member table and saves it. The members exist as rows only;
    // a test that needs one as a part creates it by its row index.
    explicit BlockFamily(const std::string& folder) : dir(nxtest::TempDir(folder)) {
        templatePart = nxtest::NewPart(dir + "/template.prt");
        // Created before the block, whose first length refers to it by name. At 5 the template
        // measures 5 × 10 × 10 = 500 mm³.
        templatePart->Expressions()->CreateExpression("Number", "width=5");
        auto* block = templatePart->Features()->CreateBlockFeatureBuilder(nullptr);
        block->SetOriginAndLengths(NXOpen::Point3d(), "width", "10", "10");
        block->CommitFeature();
        block->Destroy();
        // Row 0 is m1 with width 10 and row 1 is m2 with width 20, so the members measure 1000 and
        // 2000 mm³, and neither can be mistaken for the template's 500.
        family = MakePartFamily(templatePart, {"m1", "m2"}, "width", {"10", "20"});
        // Saved after the family is made, so that a template opened again from disk has its table,
        // and so that the modified checks start from an unmodified part.
        templatePart->Save(NXOpen::BasePart::SaveComponentsFalse, NXOpen::BasePart::CloseAfterSaveFalse)
            ->Dispose();
        // Directs the member files into the test's own folder, beside the template.
        UF_PART_set_family_save_dir(family, dir.c_str());
    }
};

// The member's geometry has to come through the template, whether that is already open or must be
// opened for the purpose. In both cases the values must be the member's, and the session must look
// as it did before.
TEST_F(AttributeLists, AnUnloadedMembersMassIsItsOwnAndLeavesTheTemplateUnchanged) {
    BlockFamily f(TestName());
    tag_t part = 0, instance = 0;
    ASSERT_EQ(UF_PART_create_family_instance(f.family, 1, &part, &instance), 0);
    auto* member = dynamic_cast<NXOpen::BasePart*>(NXOpen::NXObjectManager::Get(part));
    // Closing the member leaves its instance tag as the one handle to it, which is what the
    // representation is made from.
    member->Close(NXOpen::BasePart::CloseWholeTreeFalse, NXOpen::BasePart::CloseModifiedCloseModified,
                  nullptr);
    // The open template goes first, as the second pass closes it and nothing in the test opens it
    // again.
    for (const bool templateLoaded : {true, false}) {
        SCOPED_TRACE(templateLoaded ? "template loaded" : "template closed");
        if (!templateLoaded)
            f.templatePart->Close(NXOpen::BasePart::CloseWholeTreeFalse,
                                  NXOpen::BasePart::CloseModifiedCloseModified, nullptr);
        // Counted after the close, so in the second pass a template opened for measuring and left
        // open would raise the number.
        const int loaded = UF_PART_ask_num_parts();
        // A new wrapper for each pass; a held one would answer the second pass from the first
        // one's record.
        const ProxyPtrT<cadModelRepresentationC> r = Representation(instance);
        const mzComVariantArrayC list = r->GetAttributes();
        // For an unloaded member the full list consists of the mass properties: no identity,
        // history, expressions or colours.
        EXPECT_EQ(Names(list), kMassNames);
        // Member m2 is 20 mm long: 2000 mm³ of steel, not the template's 500.
        EXPECT_NEAR(DoubleOf(Named(list, "Volume")), 2000.0, 1e-6);
        EXPECT_EQ(UF_PART_ask_num_parts(), loaded);
        if (templateLoaded) {
            // Width must read the template's 5 again, not the 20 of m2. This can be checked in the
            // first pass only, while the test still has the template open.
            EXPECT_DOUBLE_EQ(f.templatePart->Expressions()->FindObject("width")->Value(), 5.0);
            EXPECT_FALSE(UF_PART_is_modified(f.templatePart->Tag()));
        }
    }
}

// An unloaded member's colour is its template's body colour with the member applied, read by a
// script as by native code; applying it is undone and a template opened for the read is closed.
TEST_F(AttributeLists, AnUnloadedMembersColourIsReadThroughItsTemplate) {
    BlockFamily f(TestName());
    ASSERT_EQ(UF_OBJ_set_color(f.templatePart->Bodies()->ToArray().front()->Tag(), 186), 0); // red
    // Saved again so that the colour is in the file the second pass reads, and so that the
    // template counts as unmodified.
    f.templatePart->Save(NXOpen::BasePart::SaveComponentsFalse, NXOpen::BasePart::CloseAfterSaveFalse)
        ->Dispose();
    tag_t part = 0, instance = 0;
    ASSERT_EQ(UF_PART_create_family_instance(f.family, 1, &part, &instance), 0);
    dynamic_cast<NXOpen::BasePart*>(NXOpen::NXObjectManager::Get(part))
        ->Close(NXOpen::BasePart::CloseWholeTreeFalse, NXOpen::BasePart::CloseModifiedCloseModified, nullptr);
    // Held for the whole test, because both colour attributes are built on the raw pointer taken
    // from it.
    const ProxyPtrT<cadModelRepresentationC> r = Representation(instance);
    auto* representation = static_cast<ModelRepresentation*>(r.get());
    // Built directly, since the list of an unloaded member has no colours to pick from.
    const ProxyPtrT<cadAttributeC> red(
        new RIVU::ColorPropertyAttribute(representation, mzComStringC("Color_R")));
    const ProxyPtrT<cadAttributeC> blue(
        new RIVU::ColorPropertyAttribute(representation, mzComStringC("Color_B")));
    LuaScripts lua;
    for (const bool templateLoaded : {true, false}) {
        SCOPED_TRACE(templateLoaded ? "template loaded" : "template closed");
        if (!templateLoaded)
            f.templatePart->Close(NXOpen::BasePart::CloseWholeTreeFalse,
                                  NXOpen::BasePart::CloseModifiedCloseModified, nullptr);
        const int loaded = UF_PART_ask_num_parts();
        EXPECT_TRUE(red->IsValid());
        EXPECT_DOUBLE_EQ(DoubleOf(red), 1.0);
        // The proxy reaches the script as its argument, and the script calls the same GetValue
        // that native code does.
        const mzComVariantC read = lua.run("local blue = ... return blue:GetValue()", {proxyToVariant(blue)});
        ASSERT_FALSE(lua.lastError);
        // Starts at -1, so that the expected 0.0 proves the conversion wrote a value.
        double value = -1;
        EXPECT_EQ(read.toDouble(value), 0);
        EXPECT_DOUBLE_EQ(value, 0.0);
        // Validity check, native read and script read each need the template, and after all three
        // the number of open parts must be unchanged.
        EXPECT_EQ(UF_PART_ask_num_parts(), loaded);
        // The template's body is every member's: no member's colour is written to it.
        EXPECT_EQ(ErrorOf([&] { blue->SetValue(mzComVariantC(1.0)); }),
                  "-1 -1 Proxies Couldn't Retrieve Color Information");
        // Neither the member's width nor the refused colour may remain in the open template: width
        // is 5, the part is unmodified and the body still has colour 186.
        if (templateLoaded) {
            EXPECT_DOUBLE_EQ(f.templatePart->Expressions()->FindObject("width")->Value(), 5.0);
            EXPECT_FALSE(UF_PART_is_modified(f.templatePart->Tag()));
            EXPECT_EQ(f.templatePart->Bodies()->ToArray().front()->Color(), 186);
        }
        // Counted a second time because the refused write comes after the first count, and a
        // refusal must not leave the template open either.
        EXPECT_EQ(UF_PART_ask_num_parts(), loaded);
    }
    // A template that is gone: the loader warns, and there is no colour to read.
    std::filesystem::remove(f.dir + "/template.prt");
    // The last pass left the template closed, so with its file removed the next read has to fail
    // at loading.
    TviaCadXchg::creationWarningRecorderC warnings;
    // A missing template makes the attribute invalid without an error, whereas GetValue raises
    // one.
    EXPECT_FALSE(red->IsValid());
    EXPECT_EQ(ErrorOf([&] { red->GetValue(); }), "-1 -1 Proxies Component Feature not found");
    ASSERT_FALSE(warnings.warnings().empty());
    EXPECT_EQ(warnings.warnings()[0].message.rfind("Failed to open part family template file", 0), 0u);
    EXPECT_EQ(UF_PART_ask_num_parts(), 0);
}

// A loaded member and a component placing it are other routes to the same solid, so both must give
// m2's 2000 mm³.
TEST_F(AttributeLists, FamilyMembersAndComponentsAreMeasuredThemselves) {
    BlockFamily f(TestName());
    tag_t part = 0, instance = 0;
    ASSERT_EQ(UF_PART_create_family_instance(f.family, 1, &part, &instance), 0);
    auto* member = dynamic_cast<NXOpen::Part*>(NXOpen::NXObjectManager::Get(part));
    // The member stays loaded here, unlike in the two tests before; it is the template that gets
    // closed.
    member->Save(NXOpen::BasePart::SaveComponentsFalse, NXOpen::BasePart::CloseAfterSaveFalse)->Dispose();
    f.templatePart->Close(NXOpen::BasePart::CloseWholeTreeFalse, NXOpen::BasePart::CloseModifiedCloseModified,
                          nullptr);
    // The member's definition opens the template for the family column and closes it again.
    const int loaded = UF_PART_ask_num_parts();
    const mzComVariantArrayC list = Definition(part)->GetAttributes();
    EXPECT_EQ(UF_PART_ask_num_parts(), loaded);
    // Width is an expression and a column of the family, so FAMILY is added to its DIMENSION
    // class. The member alone does not tell this, which is why the template is needed.
    EXPECT_EQ(Named(list, "width")->GetAttributeClass(), kDimension | kFamily);
    EXPECT_NEAR(DoubleOf(Named(list, "Volume")), 2000.0, 1e-6);

    NXOpen::Part* assembly = nxtest::NewPart(f.dir + "/asm.prt");
    NXOpen::PartLoadStatus* status = nullptr;
    NXOpen::Assemblies::Component* component = assembly->ComponentAssembly()->AddComponent(
        member, "", "M", NXOpen::Point3d(), NXOpen::Matrix3x3(), -1, &status);
    // AddComponent may leave the status null, so it is disposed only if it was set.
    if (status) status->Dispose();
    nxopen::test::SetLogging(true);
    const mzComVariantArrayC ofComponent =
        Representation(component->Tag())->GetAttributesFilteredByFlags(kPhysical, 0, 0);
    // A component is measured through the call for components, and once for the whole list.
    EXPECT_EQ(Calls("UF_WEIGHT_estab_comp_props"), 1);
    nxopen::test::SetLogging(false);
    EXPECT_NEAR(DoubleOf(Named(ofComponent, "Volume")), 2000.0, 1e-6);
}

// First the refusals, each with its exact message, then what the part holds after them, then the
// attributes that are accepted.
TEST_F(AttributeLists, ADefinitionChecksTheClassAndTheNameBeforeItWrites) {
    NXOpen::Part* part = nxtest::NewPart("plain");
    part->SetUserAttribute("taken", -1, "old", 0);
    const ProxyPtrT<cadModelDefinitionC> d = Definition(part->Tag());
    const mzComVariantC value(mzComStringC("v"));
    // Each case breaks a single rule, so its message tells which check stopped it. The last name
    // has blanks around it: it is matched without them against "taken", yet the message quotes it
    // as given.
    struct Case {
        const char* what;
        tag_t tag;
        const char* name;
        int32_t attributeClass;
        std::string error;
    } const cases[] = {
        {"no model", 0, "x", kParameterClass,
         "-1 -1 Proxies Attribute creation failed. Invalid ModelDefinition handle."},
        {"family without family", part->Tag(), "x", kParameterClass | kFamily,
         "-1 -1 Proxies x: Attribute creation failed. AttributeClass not supported. Cannot create a part "
         "family "
         "attribute without a part family present in part."},
        {"other class", part->Tag(), "x", kParameterClass | kTvia,
         "-1 -1 Proxies x: Attribute creation failed. AttributeClass not supported. Only CAD, PLM and "
         "Parameter "
         "flags are allowed in ModelDefinitions."},
        {"no parameter", part->Tag(), "x", kCad | kPlm,
         "-1 -1 Proxies x: Attribute creation failed. AttributeClass must contain the 'Parameter' flag."},
        {"existing name", part->Tag(), " taken ", kParameterClass,
         "-1 -1 Proxies Attribute creation failed. Parameter with the given name ' taken ' already exists."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(ErrorOf([&] {
                      Definition(c.tag)->AddAttribute(mzComStringC(c.name), c.attributeClass, kString, value);
                  }),
                  c.error);
    }
    // None of the refused calls may have written: the existing value is still "old" and no x was
    // created.
    EXPECT_EQ(part->GetUserAttribute("taken", NXOpen::NXObject::AttributeTypeAny, -1).StringValue.str(),
              "old");
    EXPECT_FALSE(part->HasUserAttribute("x", NXOpen::NXObject::AttributeTypeAny, -1));

    // Written by type; an unknown type becomes a string with a warning.
    const ProxyPtrT<cadAttributeC> real =
        d->AddAttribute(mzComStringC("r"), kParameterClass | kPlm, kDouble, mzComVariantC(2.5));
    EXPECT_EQ(real->GetAttributeClass(), kParameterClass | kPlm);
    // kDouble with 2.5 is stored as a real, not as text.
    EXPECT_EQ(part->GetUserAttribute("r", NXOpen::NXObject::AttributeTypeAny, -1).Type,
              NXOpen::NXObject::AttributeTypeReal);
    TviaCadXchg::creationWarningRecorderC warnings;
    // 999 is not a type the definition knows, so 7 is kept as the string "7". PARAMETER without
    // CAD is accepted as a class too.
    const ProxyPtrT<cadAttributeC> odd =
        d->AddAttribute(mzComStringC("o"), kParameter, 999, mzComVariantC(int32_t{7}));
    EXPECT_EQ(TextOf(odd), "7");
    ASSERT_EQ(warnings.warnings().size(), 1u);
    EXPECT_EQ(warnings.warnings()[0].message,
              "Type of attribute 'o' was not recognized and set to 'string'.");
    // The refused x is absent, and the accepted attributes follow the existing one in the order
    // they were added.
    EXPECT_EQ(Names(d->GetAttributesFilteredByFlags(kParameter, 0, 0)),
              (std::vector<std::string>{"taken", "r", "o"}));
}

// Adding any attribute to a template saves its family, but only one asked for with FAMILY becomes
// a column of the table.
TEST_F(AttributeLists, ATemplatesNewAttributeSavesTheFamilyWithEveryMember) {
    BlockFamily f(TestName());
    nxopen::test::SetLogging(true);
    const ProxyPtrT<cadModelDefinitionC> d = Definition(f.templatePart->Tag());
    d->AddAttribute(mzComStringC("colour"), kParameterClass | kFamily, kString,
                    mzComVariantC(mzComStringC("red")));
    // Without FAMILY, so it must stay out of the table and still cause the second save.
    d->AddAttribute(mzComStringC("note"), kParameterClass, kString, mzComVariantC(mzComStringC("n")));
    // The arguments are collected in call order, so saves[0] belongs to "colour" and saves[1] to
    // "note".
    std::vector<std::string> saves;
    for (const nxopen::core::CallRecord& r : nxopen::test::Log())
        if (r.name == "TemplateManager::SaveFamilyAndUpdateMembers") saves.push_back(r.args);
    nxopen::test::SetLogging(false);
    ASSERT_EQ(saves.size(), 2u);
    // Both members appear in the save's arguments, so none is left behind at the old state of the
    // template.
    EXPECT_NE(saves[0].find("m1,m2"), std::string::npos) << saves[0];
    NXOpen::PartFamily::TemplateManager* manager = f.templatePart->NewPartFamilyTemplateManager();
    std::vector<std::string> chosen;
    // The chosen attributes are the columns of the family table; "colour" must be among them and
    // "note" must not.
    for (NXOpen::PartFamily::FamilyAttribute* a : manager->GetChosenAttributes())
        chosen.push_back(a->Name().str());
    manager->Dispose();
    EXPECT_NE(std::find(chosen.begin(), chosen.end(), "colour"), chosen.end());
    EXPECT_EQ(std::find(chosen.begin(), chosen.end(), "note"), chosen.end());
    // A family column lists with FAMILY.
    EXPECT_EQ(NamesAndClasses(d->GetAttributesFilteredByName(mzComStringC("colour"))),
              std::vector<std::string>{"colour " + std::to_string(kParameterClass | kFamily)});
    // The column the family was built with lists the same way as the new one, on top of an
    // expression's class.
    EXPECT_EQ(NamesAndClasses(d->GetAttributesFilteredByName(mzComStringC("width"))),
              std::vector<std::string>{"width " + std::to_string(kDimension | kFamily)});
}

// A representation handles an existing name itself, passes a new one on to the definition, and
// refuses outright without a part or on a family member.
TEST_F(AttributeLists, RepresentationsOverwriteDelegateOrRefuse) {
    NXOpen::Part* part = nxtest::NewPart("plain");
    part->SetUserAttribute("taken", -1, "old", 0);
    const ProxyPtrT<cadModelRepresentationC> r = Representation(part->Tag());
    // An existing name is overwritten whatever the class.
    const ProxyPtrT<cadAttributeC> overwritten =
        r->AddAttribute(mzComStringC("taken"), kTvia, kString, mzComVariantC(mzComStringC("new")));
    EXPECT_EQ(part->GetUserAttribute("taken", NXOpen::NXObject::AttributeTypeAny, -1).StringValue.str(),
              "new");
    // The returned attribute has the class asked for, TVIA, which a definition would have refused
    // for a new name.
    EXPECT_EQ(overwritten->GetAttributeClass(), kTvia);
    // A new one is the definition's, with its checks.
    EXPECT_EQ(
        ErrorOf([&] { r->AddAttribute(mzComStringC("x"), kCad, kString, mzComVariantC()); }),
        "-1 -1 Proxies x: Attribute creation failed. AttributeClass must contain the 'Parameter' flag.");
    EXPECT_EQ(TextOf(r->AddAttribute(mzComStringC("x"), kParameterClass, kSint, mzComVariantC(int32_t{4}))),
              "4");
    // The message is the representation's own, so the missing part is noticed before anything goes
    // to the definition.
    EXPECT_EQ(ErrorOf([&] {
                  Representation(0)->AddAttribute(mzComStringC("x"), kParameterClass, kSint, mzComVariantC());
              }),
              "-1 -1 Proxies Call Failed. Representation Handle Is Not Valid.");

    BlockFamily f(TestName());
    tag_t member = 0, instance = 0;
    // Row 0 gives m1 as a loaded part of its own; it is refused because it belongs to a family,
    // not because it is unloaded.
    ASSERT_EQ(UF_PART_create_family_instance(f.family, 0, &member, &instance), 0);
    EXPECT_EQ(ErrorOf([&] {
                  Representation(member)->AddAttribute(mzComStringC("x"), kParameterClass, kSint,
                                                       mzComVariantC());
              }),
              "-1 -1 Proxies Invalid Operation. Cannot add attribute to a family instance.");
}

// The record is filled by hand with a different number in each field, so a name that read the
// wrong field or used the wrong factor would show.
TEST_F(AttributeLists, AMassPropertyReadsItsStoredValueScaledAndIsReadOnly) {
    NXOpen::Part* part = nxtest::NewPart("p");
    UF_WEIGHT_properties_t record{};
    record.mass = 3.5;
    record.volume = 2.5;
    record.area = 1.2;
    record.density = 7.85;
    // Below the limit of 1e-8, so it reads as 0, while the 2e-8 of the next field is above it and
    // stays.
    record.center_of_mass[0] = 5e-9;
    record.center_of_mass[1] = 2e-8;
    record.center_of_mass[2] = -4;
    record.moments_of_inertia[0] = 11, record.moments_of_inertia[1] = 22, record.moments_of_inertia[2] = 33;
    // The three products are XY, XZ and YZ in this order; each also serves the mirrored name.
    record.products_of_inertia[0] = 12, record.products_of_inertia[1] = 13,
    record.products_of_inertia[2] = 23;
    // Held here because the attributes made in the lambda get its raw pointer.
    const ProxyPtrT<ModelDefinition> owner(new ModelDefinition(part->Tag()));
    auto value = [&](const char* name) {
        const ProxyPtrT<cadAttributeC> a(
            new RIVU::PhysicalPropertyAttribute(owner.get(), mzComStringC(name), kPhysicalClass, &record));
        return DoubleOf(a);
    };
    // The work part's tolerance 0.01 is clamped to 1e-8 first.
    part->Preferences()->Modeling()->SetDistanceToleranceData(0.01);
    // Volume is multiplied by 1000 (2.5 to 2500), surface by 100 (1.2 to 120) and density by 10. A
    // name that matches no field, by spelling or by case, reads 0.
    struct Case {
        const char* name;
        double value;
    } const cases[] = {
        {"Mass", 3.5},      {"Volume", 2500},   {"Surface", 120},   {"Density", 78.5},  {"Cog_X", 0},
        {"Cog_Y", 2e-8},    {"Cog_Z", -4},      {"Inertia_XX", 11}, {"Inertia_YY", 22}, {"Inertia_ZZ", 33},
        {"Inertia_XY", 12}, {"Inertia_YX", 12}, {"Inertia_XZ", 13}, {"Inertia_ZX", 13}, {"Inertia_YZ", 23},
        {"Inertia_ZY", 23}, {"mass", 0},        {"Weight", 0},
    };
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(value(c.name), c.value) << c.name;
    // 1e-9 is under the clamp and is used as it is, so the same 5e-9 now counts as a value. A new
    // attribute made after the change sees the new tolerance.
    part->Preferences()->Modeling()->SetDistanceToleranceData(1e-9);
    EXPECT_DOUBLE_EQ(value("Cog_X"), 5e-9);

    // The same attribute on the other kind of owner, to check what does not depend on the value.
    const ProxyPtrT<ModelRepresentation> representation(new ModelRepresentation(part->Tag()));
    const ProxyPtrT<cadAttributeC> a(new RIVU::PhysicalPropertyAttribute(
        representation.get(), mzComStringC("Mass"), kPhysicalClass, &record));
    EXPECT_TRUE(a->IsReadOnly());
    EXPECT_TRUE(a->IsValid());
    EXPECT_EQ(a->GetAttributeClass(), kPhysicalClass);
    EXPECT_EQ(a->GetAttributeType(), kDouble);
    EXPECT_EQ(a->GetAttributes().count(), 0);
    EXPECT_EQ(ErrorOf([&] { a->SetValue(mzComVariantC(1.0)); }),
              "-1 -1 Proxies Cannot modify a readonly attribute.");
    // The cast picks the constructor that takes a definition; a bare nullptr would fit the
    // representation's as well. Without an owner the attribute is invalid even though its record
    // is there.
    const ProxyPtrT<cadAttributeC> none(new RIVU::PhysicalPropertyAttribute(
        static_cast<ModelDefinition*>(nullptr), mzComStringC("Mass"), 0, &record));
    EXPECT_FALSE(none->IsValid());
}

} // namespace
} // namespace wq5test
