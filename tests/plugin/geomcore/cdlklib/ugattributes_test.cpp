// One user attribute written through the attribute-properties builder: the directives (type,
// unit, category, expression) in one table, an unchanged attribute left alone, locked and system
// attributes, NX refusals and their levels, cut names and values, and the section mark.
#include "plugin/geomcore/cdlklib/ugattributes.h"

#include "platform/nxopen/nxopen/part.h"
#include "plugin/TviaCadXchg/TviaCadXchgCallbacks.h"
#include "tests/platform/nxopen/fixture.h"
#include "tests/plugin/geomcore/cdlklib/cdlk_fixture.h"

#include <string>
#include <vector>

namespace {

using Info = NXOpen::NXObject::AttributeInformation;
using TviaCadXchg::creationWarningRecorderC;

class Attributes : public cdlktest::Session {
public:
    // Reads with AttributeTypeAny so that the type mapAttribute chose comes back in Info.Type and
    // can be checked. Asking for a fixed type would presuppose the answer.
    static Info Read(NXOpen::Part* part, const std::string& name) {
        return part->GetUserAttribute(name, NXOpen::NXObject::AttributeTypeAny, -1);
    }
    // Passes on mapAttribute's result. In these tests true means that the attribute was already
    // there with the same content and nothing was written, while false covers a fresh write, a
    // locked attribute and a refusal by NX alike. False therefore tells nothing about success, and
    // the tests read the attribute back to learn it.
    static bool Map(const std::string& name, const std::string& value, const std::string& custom,
                    tag_t target) {
        const unsigned int tag = target;
        return mapAttribute(mzComStringC::fromUtf8(name.c_str()), mzComStringC::fromUtf8(value.c_str()),
                            mzComStringC::fromUtf8(custom.c_str()), tag);
    }
    // Counts attribute writes from the call log, so the caller must have switched logging on, and
    // the count runs from the last ClearLog. Comparing this number before and after a Map call
    // shows whether the call wrote or skipped.
    static size_t Writes() {
        size_t n = 0;
        for (const auto& call : nxopen::test::Log())
            n += call.name == "AttributePropertiesBuilder::CreateAttribute";
        return n;
    }
};

TEST_F(Attributes, DirectivesShapeTypeUnitAndCategory) {
    // Written before the first Map call, so the ft row finds its entry. The cm row relies on the
    // entry being absent.
    WriteSetupFile("cadlink.cfg", "[UnitMap]\nft = Foot\n");
    constexpr int kString = NXOpen::NXObject::AttributeTypeString,
                  kReal = NXOpen::NXObject::AttributeTypeReal, kInt = NXOpen::NXObject::AttributeTypeInteger,
                  kBool = NXOpen::NXObject::AttributeTypeBoolean;
    // Each row gives the value text and the directive list, then the attribute expected from them.
    // For "5" with "type.integer, units.mm" the unit outweighs the asked integer type and a real
    // with MilliMeter results. With "five" the text is no number, so both the unit and the type
    // are dropped and a string remains.
    struct Case {
        const char* value;
        const char* custom;
        int type;
        const char* shown; // the value as NX shows it
        const char* unit;
        const char* category;
    } cases[] = {
        {"12.5", "units.mm", kReal, "12.5", "MilliMeter", ""},
        {"2", "UNITS.KG", kReal, "2", "KiloGram", ""},
        {"3", "units.inch", kReal, "3", "Inch", ""},
        {"4", "units.ft", kReal, "4", "Foot", ""},     // from the UnitMap section
        {"12.5", "units.cm", kString, "12.5", "", ""}, // no UnitMap entry: a string
        {"1", "type.boolean", kBool, "True", "", ""},
        {"tRuE", "Type.Boolean", kBool, "True", "", ""},
        {"yes", "type.boolean", kBool, "False", "", ""},
        {"7", "type.integer", kInt, "7", "", ""},
        {"5", "type.integer, units.mm", kReal, "5", "MilliMeter", ""}, // the unit makes it a number
        {"five", "type.integer,units.mm", kString, "five", "", ""},    // no number: a string
        {"3.5", "type.real", kReal, "3.5", "", ""},
        {"x", "type.widget", kString, "x", "", ""},
        {"abc", "category.Sizes ,  type.string ,", kString, "abc", "", "Sizes"},
        {"q", "category.A,,category.B", kString, "q", "", "A"}, // an empty directive ends the list
    };
    NXOpen::Part* part = nxtest::NewPart("p");
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.value) + " / " + c.custom);
        // A fresh name for each row keeps a row from meeting the attribute of an earlier one. The
        // names follow the row order, A0, A1 and so on, and the trace check after the loop relies
        // on it: the cm row is the fifth, hence 'A4'. A row inserted above it shifts that name.
        const std::string name = "A" + std::to_string(n++);
        EXPECT_FALSE(Map(name, c.value, c.custom, part->Tag()));
        const Info info = Read(part, name);
        EXPECT_EQ(info.Type, c.type);
        EXPECT_EQ(info.StringValue.str(), c.shown);
        EXPECT_EQ(info.Unit.str(), c.unit);
        EXPECT_EQ(info.Category.str(), c.category);
    }
    bool traced = false;
    // The test on rfind with position 0 is a prefix match. The part name that follows the prefix
    // is left open, and one matching line among the traced ones is enough.
    for (const std::string& line : TraceAt(kTraceLevelInfo))
        traced |= line.rfind("Unit name 'cm' of attribute 'A4' in part '", 0) == 0 &&
                  line.find("' not recognized.") != std::string::npos;
    EXPECT_TRUE(traced);
}

TEST_F(Attributes, AnUnchangedAttributeIsWrittenOnceAndAnExpressionLinks) {
    NXOpen::Part* part = nxtest::NewPart("p");
    part->Expressions()->CreateExpression("Number", "len=42");
    // Needed for Writes, which sees logged calls and nothing else.
    nxopen::test::SetLogging(true);
    // The two directives give the two kinds of attribute whose old value must be recognised:
    // category.C leaves "12.5" a string, units.mm makes it a real with a unit.
    for (const char* custom : {"category.C", "units.mm"}) {
        SCOPED_TRACE(custom);
        const std::string name = std::string("N_") + custom;
        // Starts the count at zero for this directive, so the expected totals are 1 after the
        // first write, still 1 after the repeat and 2 after the changed value.
        nxopen::test::ClearLog();
        EXPECT_FALSE(Map(name, "12.5", custom, part->Tag()));
        EXPECT_EQ(Writes(), 1u);
        EXPECT_TRUE(Map(name, "12.5", custom, part->Tag()));
        EXPECT_EQ(Writes(), 1u);
        // Another value is written.
        EXPECT_FALSE(Map(name, "13", custom, part->Tag()));
        EXPECT_EQ(Writes(), 2u);
    }
    // The blanks around len must be trimmed, or the name would not match the expression. Other
    // directives may stand before it in the list.
    EXPECT_FALSE(Map("X", "12.5", "type.real,expression. len ", part->Tag()));
    EXPECT_EQ(Read(part, "X").Expression.str(), "len");
    // The linked expression decides the value: 42 from len=42 replaces the 12.5 that was passed.
    EXPECT_EQ(Read(part, "X").RealValue, 42);

    // An expression the part lacks: a warning, and the attribute without the link.
    creationWarningRecorderC warnings;
    EXPECT_FALSE(Map("E", "1", "expression.nothere", part->Tag()));
    ASSERT_EQ(warnings.warnings().size(), 1u);
    EXPECT_EQ(warnings.warnings()[0].level, 50);
    // A prefix match, since the reason that follows the colon is not fixed here.
    EXPECT_EQ(
        warnings.warnings()[0].message.rfind("Unable to link attribute 'E' to expression 'nothere': ", 0),
        0u);
    EXPECT_EQ(Read(part, "E").Expression.str(), "");
    EXPECT_EQ(Read(part, "E").StringValue.str(), "1");
}

TEST_F(Attributes, LockedReservedAndRefusedAttributes) {
    NXOpen::Part* part = nxtest::NewPart("p");
    part->SetUserAttribute("L", -1, "old", 0);
    // Locked after the first write, so that "old" is in place and the Map call below meets an
    // existing read-only attribute.
    part->SetAttributeLocked("L", -1, true);
    {
        // A recorder of its own in each block, so that the count of one warning concerns this call
        // alone.
        creationWarningRecorderC warnings;
        EXPECT_FALSE(Map("L", "new", "", part->Tag()));
        EXPECT_EQ(Read(part, "L").StringValue.str(), "old");
        ASSERT_EQ(warnings.warnings().size(), 1u);
        EXPECT_EQ(warnings.warnings()[0].level, 50);
        EXPECT_EQ(warnings.warnings()[0].source, "Attribute creation");
        EXPECT_EQ(warnings.warnings()[0].message, "Attribute 'L' is locked (read only) and cannot be set.");
    }
    // NX's refusals: locked and bad-title codes at 50, any other at 25; never reported as done.
    const struct {
        int code;
        int level;
    } refusals[] = {{512006, 50}, {512044, 50}, {512010, 25}};
    for (const auto& r : refusals) {
        SCOPED_TRACE(r.code);
        creationWarningRecorderC warnings;
        // Set up anew in each round for the one write that follows. The text given here is what
        // must appear after "Reason:" in the warning.
        nxopen::test::FailCall("AttributePropertiesBuilder::CreateAttribute", r.code, 1, 1, true, "refused");
        EXPECT_FALSE(Map("R", "v", "", part->Tag()));
        // A refused write leaves no attribute behind, which also lets the next round use the name
        // R again.
        EXPECT_FALSE(part->HasUserAttribute("R", NXOpen::NXObject::AttributeTypeAny, -1));
        ASSERT_EQ(warnings.warnings().size(), 1u);
        EXPECT_EQ(warnings.warnings()[0].level, r.level);
        EXPECT_EQ(warnings.warnings()[0].message, "Failed to set attribute 'R'. Reason: refused");
    }
}

TEST_F(Attributes, OverlongNamesAndValuesAreCutWithAWarning) {
    NXOpen::Part* part = nxtest::NewPart("p");
    creationWarningRecorderC warnings;
    // One-byte characters, so bytes and characters count the same. Of the 4000 characters the
    // first 3468 are kept and the last 532 dropped.
    const std::string value(4000, 'v');
    Map("long", value, "", part->Tag());
    ASSERT_EQ(warnings.warnings().size(), 1u);
    EXPECT_EQ(warnings.warnings()[0].message, "Value of attribute 'long' cut to 3468 characters.");
    // Compares the whole remaining text, which shows that the end is cut and that the shortened
    // value is still written.
    EXPECT_EQ(Read(part, "long").StringValue.str(), value.substr(0, 3468));
}

TEST_F(Attributes, SectionMarkAndAttributesOfObjectsInAPart) {
    NXOpen::Part* part = nxtest::NewPart("p");
    nxopen::test::SetLogging(true);
    // Clears what making the part may have logged. The check for an empty log then proves that a
    // false flag leads to no logged NX call at all, not even a query.
    nxopen::test::ClearLog();
    setSectionAttribute(false, part->Tag());
    EXPECT_TRUE(nxopen::test::Log().empty());
    EXPECT_FALSE(part->HasUserAttribute("SECTION-COMPONENT", NXOpen::NXObject::AttributeTypeAny, -1));
    setSectionAttribute(true, part->Tag());
    // With the flag true the mark carries the text "NO"; with false there is no mark instead of an
    // opposite value.
    EXPECT_EQ(part->GetStringUserAttribute("SECTION-COMPONENT", -1).str(), "NO");

    // An object of the part carries its own attribute.
    NXOpen::Expression* e = part->Expressions()->CreateExpression("Number", "w=1");
    // The tag of an expression is passed, not that of the part, so the attribute must land on the
    // expression and the part must stay without it.
    EXPECT_FALSE(Map("OnExpr", "9", "type.integer", e->Tag()));
    EXPECT_EQ(e->GetIntegerUserAttribute("OnExpr", -1), 9);
    EXPECT_FALSE(part->HasUserAttribute("OnExpr", NXOpen::NXObject::AttributeTypeAny, -1));

    // What the part carries under the same name neither blocks nor skips the object's own write.
    part->SetUserAttribute("Same", -1, "9", 0);
    part->SetUserAttribute("Locked", -1, "old", 0);
    // The same trap for the lock: a lookup on the part would give the read-only warning and leave
    // the expression without its value.
    part->SetAttributeLocked("Locked", -1, true);
    // Created after the part's attributes are prepared and kept to the end of the test, so it
    // covers the writes to both names.
    creationWarningRecorderC warnings;
    EXPECT_FALSE(Map("Same", "9", "", e->Tag()));
    EXPECT_EQ(e->GetStringUserAttribute("Same", -1).str(), "9");
    EXPECT_FALSE(Map("Locked", "new", "", e->Tag()));
    EXPECT_EQ(e->GetStringUserAttribute("Locked", -1).str(), "new");
    EXPECT_EQ(part->GetStringUserAttribute("Locked", -1).str(), "old");
    EXPECT_TRUE(warnings.warnings().empty());
    // And the object's own attribute is the one found unchanged.
    EXPECT_TRUE(Map("Same", "9", "", e->Tag()));
}

} // namespace
