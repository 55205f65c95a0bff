// The shared builder helpers: text conversions, the error text in German and in English, creation
// options and design unit of documents, creation events, the undo and display guards, and the
// proxy layer's exception.
#include "platform/nxopen/testing.h"
#include "platform/nxopen/uf_assem.h"
#include "platform/nxopen/uf_part.h"
#include "plugin/TviaCadXchg/bindings/cadException.h"
#include "plugin/geomcore/errors.h"
#include "plugin/geomcore/guards.h"
#include "plugin/geomcore/helpers.h"
#include "plugin/geomcore/resources/module_resources.h"
#include "tests/plugin/TviaCadXchg/exchange_fixture.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

using namespace wq5test;

TEST(TextConversions, TextsOutsideAsciiSurviveTheWayToNXAndBack) {
    InstalledCore core;
    // The texts grow in encoded width: none, one byte a character, two bytes for the umlauts,
    // three for the empty set sign and four for the clef, so a conversion that handles only part
    // of UTF-8 fails on a later entry.
    const char* cases[] = {"", "plain", "Größe Ä ö ü ß", "\xE2\x88\x85 empty set",
                           "clef \xF0\x9D\x84\x9E outside the BMP"};
    for (const char* text : cases) {
        SCOPED_TRACE(text);
        const mzComStringC original = utf8ToComString(text);
        const NXOpen::NXString nx = Str2NXStr(original);
        EXPECT_STREQ(nx.GetUTF8Text(), text) << "NX receives UTF-8";
        EXPECT_EQ(NXStr2Str(nx).toUtf8(), text);
        EXPECT_TRUE(NXStr2Str(nx) == original);
    }
    // Length counts UTF-16 units: U+1D11E takes four bytes in UTF-8 and the two units D834 DD1E
    // here, so one visible character gives 2.
    EXPECT_EQ(utf8ToComString("\xF0\x9D\x84\x9E").length(), 2) << "one surrogate pair";
}

class Documents : public ExchangeTest {};

TEST_F(Documents, CreationOptionsAndDesignUnitAreAddedWhenMissing) {
    metaObjectC document("PART{NAME{\"P1\"}}", 1, 0);
    ASSERT_TRUE(document.isValid());
    EXPECT_FALSE(document.hasChild("CREAOPTS"));
    const mDocumentCreationOptionsC options = getCreationOptions(document);
    ASSERT_TRUE(options.isValid());
    EXPECT_EQ(options.getNode(), document.findChild("CREAOPTS")) << "a view on the new child";
    // The view does not own its node, so the document has to outlive the options read through it.
    EXPECT_FALSE(options.isOwned());
    EXPECT_EQ(options.getChildCount(), 0) << "empty";
    for (const char* setting : {"AppBeforeCreate", "AppAfterCreate", "UsePartExpressions"})
        EXPECT_EQ(options.getSetting(mzComStringC(setting), 0).getValue().toUtf8(), "") << setting;
    EXPECT_EQ(getCreationOptions(document).getNode(), options.getNode()) << "found the second time";
    // A second child here would mean that the repeated call appended again instead of finding the
    // first one.
    EXPECT_EQ(document.countChildren("CREAOPTS"), 1);

    // The preferences' design unit first, for every kind of document; else the document's own,
    // appended when missing.
    struct Case {
        const char* text;
        double unit;
        // Only direct children count, so a unit inside the preferences is not included. The
        // ASSEMBLY row therefore expects 0: its 25.4 comes from ASMPREFS and nothing is appended.
        int own; // DESIGNUNITBASE members of the document afterwards
    } cases[] = {{"PART{NAME{\"P1\"}}", 0.0, 1},
                 {"PART{DESIGNUNITBASE{25.4}}", 25.4, 1},
                 {"PART{DESIGNUNITBASE{\"mm\"}}", 0.0, 1},
                 {"PART{PARTPREFS{DESIGNUNITBASE{25.4}} DESIGNUNITBASE{1.0}}", 25.4, 1},
                 {"PART{PARTPREFS{UNITBASE{2.0}} DESIGNUNITBASE{1.0}}", 1.0, 1},
                 {"ASSEMBLY{ASMPREFS{DESIGNUNITBASE{25.4}}}", 25.4, 0},
                 {"DRAWING{DRAWINGPREFS{DESIGNUNITBASE{25.4}}}", 25.4, 0},
                 {"FIGURE{FIGUREPREFS{DESIGNUNITBASE{10.0}}}", 10.0, 0},
                 {"PDOC{PDOCPREFS{DESIGNUNITBASE{25.4}}}", 25.4, 0}};
    // Two rows show the fallbacks. PARTPREFS with only UNITBASE 2.0 is passed over and the
    // document's own 1.0 is used; the text "mm" reads as 0.0, yet the member counts as present and
    // no second one is added.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        metaObjectC part(c.text, 1, 0);
        ASSERT_TRUE(part.isValid());
        // The unit is asked for before the count because this call is what appends the missing
        // member; counting first would give 0 for the first row.
        EXPECT_EQ(designUnitBase(part), c.unit);
        EXPECT_EQ(part.countChildren("DESIGNUNITBASE"), c.own);
    }
}

TEST_F(Documents, CreationEventsAnswerTrueWithoutCodeAndLeaveARaisedExceptionInTheHolder) {
    core.control()->setScriptAnswer("callback", "cbRaise", "raise:the part number is taken");
    // The holder starts filled, so the empty callback name must be seen to leave it untouched, not
    // merely empty.
    const mzComPtrT<mzIException> old = mzComMakeException(mzComStringC("old"), mzComStringC("old"));
    mzComPtrT<mzIException> holder = old;
    EXPECT_TRUE(fireCreationEvent(mzComStringC(""), part->getNode(), 42, holder));
    EXPECT_EQ(holder.get(), old.get()) << "left alone";

    // Emptied first, so that an exception found afterwards can only come from the raising
    // callback.
    holder = mzComPtrT<mzIException>();
    EXPECT_FALSE(fireCreationEvent(mzComStringC("cbRaise"), part->getNode(), 42, holder));
    ASSERT_TRUE(holder);
    EXPECT_EQ(mzComExceptionText(holder, mzComStringC("/")).toUtf8(), "/Framework/the part number is taken");
}

// The NX test state is shared between tests, so it is reset both before and after each one;
// logging is turned on after the reset.
class Guards : public ::testing::Test {
public:
    Guards() {
        nxopen::test::Reset();
        nxopen::test::SetLogging(true);
    }
    ~Guards() override { nxopen::test::Reset(); }
    // Names come back in call order without their arguments, which lets a test compare a whole
    // sequence at once.
    std::vector<std::string> Calls() const {
        std::vector<std::string> names;
        for (const auto& record : nxopen::test::Log())
            names.push_back(record.name);
        return names;
    }
};

TEST_F(Guards, AnUndoGuardWithoutMarkCallsNothingAndOneLeftByAnExceptionDeletesItsMark) {
    { undoMarkGuardC guard; }
    EXPECT_EQ(Calls(), std::vector<std::string>{});

    UF_UNDO_mark_id_t mark = 0;
    ASSERT_EQ(UF_UNDO_set_mark(UF_UNDO_visible, nullptr, &mark), 0);
    ASSERT_NE(mark, 0);
    // Drops the call that set the mark, leaving only what the guard itself does.
    nxopen::test::ClearLog();
    try {
        // Declared inside the try block, so unwinding destroys the guard before the handler runs
        // and the deletion is already logged when checked.
        undoMarkGuardC guard;
        guard.markId = mark;
        throw std::runtime_error("step failed");
    } catch (const std::runtime_error&) {
    }
    EXPECT_EQ(Calls(), std::vector<std::string>{"UF_UNDO_delete_mark"});
    // Starts as true, so the false expected below has to be written by the query.
    logical exists = true;
    EXPECT_EQ(UF_UNDO_ask_mark_exist(mark, nullptr, &exists), 0);
    EXPECT_FALSE(exists);
}

TEST_F(Guards, ADisplayGuardLeftByAnExceptionSetsTheDisplayPartAndThenTheWorkOccurrenceBack) {
    tag_t first = 0, second = 0;
    ASSERT_EQ(UF_PART_new("first", 1, &first), 0);
    ASSERT_EQ(UF_PART_new("second", 1, &second), 0);
    ASSERT_EQ(UF_PART_set_display_part(first), 0);
    const tag_t work = UF_ASSEM_ask_work_occurrence();
    try {
        displayPartGuardS guard;
        // The guard records both values when constructed, so it must exist before the display part
        // is switched.
        EXPECT_EQ(guard.displayPart, first);
        EXPECT_EQ(guard.workOccurrence, work);
        ASSERT_EQ(UF_PART_set_display_part(second), 0);
        nxopen::test::ClearLog();
        throw std::runtime_error("step failed");
    } catch (const std::runtime_error&) {
    }
    // The comparison fixes the order too: the display part goes back first, then the work
    // occurrence within it.
    EXPECT_EQ(Calls(),
              (std::vector<std::string>{"UF_PART_set_display_part", "UF_ASSEM_set_work_occurrence"}));
    EXPECT_EQ(UF_PART_ask_display_part(), first);
    EXPECT_EQ(UF_ASSEM_ask_work_occurrence(), work);
}

TEST(Errors, TheProxyExceptionFillsCodeAndCategoryAsItsConstructorsSay) {
    InstalledCore core;
    struct Case {
        cadExceptionC e;
        int32_t code;
        const char* category;
        const char* text;
    } cases[] = {
        {cadExceptionC(7, mzComStringC("NX"), mzComStringC("t1")), 7, "NX", "t1"},
        {cadExceptionC(mzComStringC("NXOpen"), mzComStringC("t2")), -1, "NXOpen", "t2"},
        {cadExceptionC(mzComStringC("t3")), -1, "Proxies", "t3"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        cadExceptionC copy(c.e);
        // Starts with different contents, code -1, "Proxies" and "other", so for the first row the
        // assignment has to replace all three with 7, "NX" and "t1".
        cadExceptionC assigned(mzComStringC("other"));
        assigned = copy;
        // The list type is spelled out because the pointers differ in constness, and a bare braced
        // list would not deduce one element type.
        for (const cadExceptionC* e : std::initializer_list<const cadExceptionC*>{&c.e, &copy, &assigned}) {
            EXPECT_EQ(e->getCode(), c.code);
            EXPECT_EQ(e->getCategory().toUtf8(), c.category);
            EXPECT_EQ(e->getText().toUtf8(), c.text);
        }
    }
    EXPECT_EQ(errorC(mzComStringC("Stop in AppBeforeCreate")).getMessage().toUtf8(),
              "Stop in AppBeforeCreate");
}

} // namespace
