// The placement records over the framework's placement objects: values read by name, the methods
// the look-ups call, the records a copy writes and what a failed call leaves.
#include "plugin/TviaCadComm/base/TviaCadXchg.h"
#include "plugin/TviaCadXchg/TviaCadXchgPlacement.h"
#include "tests/plugin/TviaCadXchg/exchange_fixture.h"

#include <functional>

namespace {

using namespace wq5test;
using namespace TviaCadXchg;

std::string Text(const mzComStringC& s) {
    return s.toUtf8();
}

// Gives an empty text when there is no last exception, so a test can check for a message without a
// null test of its own.
std::string LastErrorMessage() {
    mzComStringC text;
    if (const mzComPtrT<mzIException> e = mzComGetLastError()) e->getMessage(text);
    return text.toUtf8();
}

// Builds real script objects and wraps them in the records under test, so each record call ends in
// a method call that the journal can show.
class Placement : public ExchangeTest {
public:
    // A named script object of the class, filled with "SetName" (and "SetType" when given).
    static mzIDispatchC Made(const char* className, const char* name, const char* type = nullptr) {
        mzIDispatchC object = mzIDispatchC::create(className);
        // EXPECT and not ASSERT, because a fatal assertion needs a function that returns void.
        EXPECT_TRUE(object);
        dispatchInvoke(object, mzComStringC("SetName"), name);
        if (type) dispatchInvoke(object, mzComStringC("SetType"), type);
        return object;
    }
    // The type is "double" for every parameter, even for "Y" with its text value, so these tests
    // do not depend on type and value agreeing.
    static cadPlacementParameterC Parameter(const char* name, const mzComVariantC& value) {
        cadPlacementParameterC parameter(Made("vuredoru.placementparameter", name, "double"));
        EXPECT_EQ(parameter.SetValue(value), 0u);
        return parameter;
    }
    // A collection "C" with the placements "A" and "B"; "B" has the parameters "X" (5.0) and "Y".
    cadPlacementCollectionC Filled() {
        // The order of the additions below fixes the indexes the tests use: A is placement 0 and B
        // is 1, X is parameter 0 and Y is 1.
        cadPlacementCollectionC collection(Made("vuredoru.placementcollection", "C"));
        cadPlacementC a(Made("vuredoru.placement", "A", "part")), b(Made("vuredoru.placement", "B", "asm"));
        cadPlacementParameterC x = Parameter("X", mzComVariantC(5.0)), y = Parameter("Y", mzComVariantC("y"));
        EXPECT_EQ(b.AddParameter(x), 0u);
        EXPECT_EQ(b.AddParameter(y), 0u);
        EXPECT_EQ(b.AddComponentPathEntry(7), 0u);
        EXPECT_EQ(collection.AddPlacement(a), 0u);
        EXPECT_EQ(collection.AddPlacement(b), 0u);
        return collection;
    }
};

TEST_F(Placement, LookUpsByNameAndByIndexCallTheirOwnMethods) {
    cadPlacementCollectionC collection = Filled();
    int count = -1;
    EXPECT_EQ(collection.GetCountPlacements(count), 0u);
    EXPECT_EQ(count, 2);

    // Each row fetches a placement in one way and names the single script method this must call.
    // Look-up by name and by index share a method name in the record but not in the script object.
    struct Case {
        const char* how;
        std::function<unsigned(cadPlacementC&)> get;
        const char* journalled;
        const char* name; // "" for an empty reference
    } cases[] = {
        {"by index", [&](cadPlacementC& p) { return collection.GetPlacement(1, p); },
         "call placementcollection GetPlacement(1)", "B"},
        {"by name", [&](cadPlacementC& p) { return collection.GetPlacement(mzComStringC("B"), p); },
         "call placementcollection GetPlacementbyName(\"B\")", "B"},
        {"unknown name", [&](cadPlacementC& p) { return collection.GetPlacement(mzComStringC("Z"), p); },
         "call placementcollection GetPlacementbyName(\"Z\")", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        const size_t from = JournalSize();
        // Starts out filled, so the row with the unknown name proves that the look-up empties the
        // record and does not leave the old object in it.
        cadPlacementC placement(Made("vuredoru.placement", "stale"));
        EXPECT_EQ(c.get(placement), 0u);
        // The filter leaves out the calls that Made has just journalled on the placement itself,
        // so exactly one collection call remains.
        EXPECT_EQ(Journal(from, {"call placementcollection"}), Lines{c.journalled});
        mzComPtrT<mzIDispatch> object;
        EXPECT_EQ(placement.GetDispatch(object), 0u);
        // An object is expected just when the row has a name; for "Z" the look-up succeeds with
        // status 0 but the record is empty.
        EXPECT_EQ(static_cast<bool>(object), *c.name != 0);
        mzComStringC name;
        // The status is not checked because the call fails on the empty record; the name then
        // stays empty, which is what that row expects.
        placement.GetName(name);
        EXPECT_EQ(Text(name), c.name);
    }

    cadPlacementC b;
    ASSERT_EQ(collection.GetPlacement(mzComStringC("B"), b), 0u);
    mzComStringC type;
    EXPECT_EQ(b.GetType(type), 0u);
    EXPECT_EQ(Text(type), "asm");
    int entries = 0, entry = 0;
    EXPECT_EQ(b.GetCountComponentPathEntries(entries), 0u);
    EXPECT_EQ(b.GetComponentPathEntry(0, entry), 0u);
    // Checks both numbers at once: 1 entry times 100 plus the entry 7 gives 107.
    EXPECT_EQ(entries * 100 + entry, 107);

    size_t from = JournalSize();
    cadPlacementParameterC byName, byIndex;
    EXPECT_EQ(b.GetParameter(mzComStringC("X"), byName), 0u);
    EXPECT_EQ(b.GetParameter(1, byIndex), 0u);
    // The blank at the end of the filter keeps the calls on placementcollection and
    // placementparameter objects out of the result.
    EXPECT_EQ(Journal(from, {"call placement "}),
              (Lines{"call placement GetParameterByName(\"X\")", "call placement GetParameter(1)"}));
    mzComVariantC value;
    double number = 0;
    EXPECT_EQ(byName.GetValue(value), 0u);
    EXPECT_EQ(value.getDouble(number), mzStatusOk);
    EXPECT_EQ(number, 5.0);
    mzComStringC name;
    EXPECT_EQ(byIndex.GetName(name), 0u);
    EXPECT_EQ(Text(name), "Y");

    EXPECT_EQ(collection.ClearPlacements(), 0u);
    // count still holds 2 from above, so the 0 must come from this call.
    collection.GetCountPlacements(count);
    EXPECT_EQ(count, 0);
}

// Not finding a name is not an error: the look-up answers 0 and empties the record. The failure
// comes later, when a method is called on that record.
TEST_F(Placement, AnUnknownParameterIsAnEmptyRecordWhoseCallsFail) {
    const cadPlacementCollectionC collection = Filled();
    cadPlacementC b;
    collection.GetPlacement(mzComStringC("B"), b);
    cadPlacementParameterC unknown = Parameter("stale", mzComVariantC(1.0));
    EXPECT_EQ(b.GetParameter(mzComStringC("nothing"), unknown), 0u);
    mzComPtrT<mzIDispatch> object;
    EXPECT_EQ(unknown.GetDispatch(object), 0u);
    EXPECT_FALSE(object);
    // Starts at 3.0 to show that the failing call clears the value as well as answering 1.
    mzComVariantC value(3.0);
    EXPECT_EQ(unknown.GetValue(value), 1u);
    EXPECT_TRUE(value.isEmpty());
    EXPECT_FALSE(LastErrorMessage().empty());
}

TEST_F(Placement, AFailedCallAnswersOneAndLeavesEmptyOutValues) {
    // Built without an object, so each call below fails before any script method could answer.
    cadPlacementC empty;
    mzComStringC text("old");
    int number = 9;
    cadPlacementParameterC parameter = Parameter("stale", mzComVariantC(1.0));
    EXPECT_EQ(empty.GetName(text), 1u);
    EXPECT_EQ(empty.GetCountParameters(number), 1u);
    EXPECT_EQ(empty.GetParameter(0, parameter), 1u);
    // Joins the emptied text and the zeroed number: "" and 0 give "0", where untouched values
    // would give "old9".
    EXPECT_EQ(Text(text) + std::to_string(number), "0");
    mzComPtrT<mzIDispatch> object;
    EXPECT_EQ(parameter.GetDispatch(object), 0u);
    EXPECT_FALSE(object);

    // A script error of the dialog's object, and an index the collection does not have.
    const cadPlacementCollectionC collection = Filled();
    // Here the object exists and its method fails, unlike the empty record above; the caller
    // should see the same result, status 1 and an empty text.
    core.control()->failCalls("call placementcollection GetName");
    text = mzComStringC("old");
    EXPECT_EQ(collection.GetName(text), 1u);
    EXPECT_EQ(Text(text), "");
    cadPlacementC placement(Made("vuredoru.placement", "stale"));
    // The collection holds two placements, so 1 is the last valid index and 2 is the first beyond
    // the end.
    EXPECT_EQ(collection.GetPlacement(2, placement), 1u);
    EXPECT_EQ(LastErrorMessage(), "index out of range");
    placement.GetDispatch(object);
    EXPECT_FALSE(object);
}

// The originals are made before the log position is taken and destroyed after the last check, so
// the messages compared come from the copies alone.
TEST_F(Placement, CopiesOfCollectionsAndParametersAreTracedButNotOfPlacements) {
    const cadPlacementCollectionC collection(Made("vuredoru.placementcollection", "C"));
    const cadPlacementC placement(Made("vuredoru.placement", "A"));
    const cadPlacementParameterC parameter(Made("vuredoru.placementparameter", "X"));
    // Each copy lives in a block of its own, so its destructor has logged before the next check.
    // The position is not moved after the placement copy, because that copy must not have logged
    // anything.
    size_t from = core.log().size();
    { const cadPlacementC copy(placement); }
    EXPECT_EQ(MessagesFrom(from, kTraceLevelInfo), Lines{});
    { const cadPlacementCollectionC copy(collection); }
    { const cadPlacementParameterC copy(parameter); }
    EXPECT_EQ(MessagesFrom(from, kTraceLevelInfo),
              (Lines{"cadPlacementCollectionC::ctor", "cadPlacementCollectionC::dtor",
                     "cadPlacementParameterC::ctor", "cadPlacementParameterC::dtor"}));
    from = core.log().size();
    // Default construction and assignment are kept as two statements, since each must leave its
    // own record, in this order.
    cadPlacementCollectionC assigned;
    assigned = collection;
    mzComStringC name;
    assigned.GetName(name);
    EXPECT_EQ(Text(name), "C");
    const Lines records = MessagesFrom(from, kTraceLevelInfo);
    // Guards the range of two records and the access to records[2] below. It asks for at least
    // three, as the GetName call may log more than its first message.
    ASSERT_GE(records.size(), 3u);
    EXPECT_EQ(Lines(records.begin(), records.begin() + 2),
              (Lines{"cadPlacementCollectionC::ctor", "cadPlacementCollectionC::operator="}));
    EXPECT_EQ(records[2], "Enter Call GetName(pOutValue)");
}

} // namespace
