// Measuring distance chains: the base's script methods and handler, the NX proxy's selection loop
// over the host's queue of picks, and the distances between Open CASCADE faces.
#include "platform/nxopen/model/model.h"
#include "platform/nxopen/nxopen/geometry.h"
#include "platform/nxopen/uf_modl.h"
#include "plugin/cadlink/measureproxy.h"
#include "plugin/geomcore/helpers.h"
#include "tests/platform/nxopen/fixture.h"
#include "tests/plugin/cadlink/commands_fixture.h"
#include "tests/support/lua_script_objects.h"

#include <cmath>

namespace {

using cadlinktest::CommandsTest;
using wq5test::Lines;
namespace ui = nxopen::ui;

// The face of the body whose bounding box lies in the plane axis = value.
NXOpen::Face* FaceAt(NXOpen::Body* body, int axis, double value) {
    for (NXOpen::Face* face : body->GetFaces()) {
        // The box holds the smallest corner in 0 to 2 and the largest in 3 to 5. A face lies in
        // the plane when both ends on the axis equal the value. For a box from 0 to 10 and value
        // 10 the side faces run from 0 to 10 and fail at the first end.
        double box[6] = {};
        UF_MODL_ask_bounding_box(face->Tag(), box);
        if (std::fabs(box[axis] - value) < 1e-9 && std::fabs(box[axis + 3] - value) < 1e-9) return face;
    }
    // A fatal assertion can't be used in a function that returns a value, so the failure is
    // recorded and the null pointer handed back.
    ADD_FAILURE() << "no face at " << value;
    return nullptr;
}

// One answer of the queue: the user picks this object. The function in "during" runs while the
// selection dialog is still open, which lets a test look at or change the measuring between two
// picks.
ui::SelectionAnswer Pick(NXOpen::TaggedObject* object, std::function<void()> during = nullptr) {
    ui::SelectionAnswer a;
    a.response = NXOpen::Selection::ResponseObjectSelected;
    a.objects = {object->Tag()};
    a.during = std::move(during);
    return a;
}
// An answer without an object, for OK, Back and Cancel.
ui::SelectionAnswer Answer(int response, std::function<void()> during = nullptr) {
    ui::SelectionAnswer a;
    a.response = response;
    a.during = std::move(during);
    return a;
}

// Drives the measuring proxy with a prepared queue: the test queues picks, starts a chain, which
// takes answers until it ends, and then reads the distances with measureEnd. The boxes lie on x
// from 0 to 10, 15 to 25 and 40 to 50, so the faces used are at 10, 15, 25 and 40.
class Measure : public CommandsTest {
public:
    // Two 10 mm boxes 5 apart along x, and the faces that face each other; a third box beyond.
    void TwoBoxes(int units = NXOpen::BasePart::UnitsMillimeters) {
        // The coordinates stay the same whatever the unit, so in an inch part the gap of 5 is 5
        // inches.
        part = nxtest::NewPart((work / "boxes.prt").string(), units);
        NXOpen::Body* a = nxtest::Block(part, 0, 0, 0, 10, 10, 10)->GetBodies().front();
        NXOpen::Body* b = nxtest::Block(part, 15, 0, 0, 10, 10, 10)->GetBodies().front();
        NXOpen::Body* c = nxtest::Block(part, 40, 0, 0, 10, 10, 10)->GetBodies().front();
        faceA = FaceAt(a, 0, 10);
        faceB = FaceAt(b, 0, 15);
        faceB2 = FaceAt(b, 0, 25);
        faceC = FaceAt(c, 0, 40);
    }
    // Appends to what is still queued. A test that leaves answers over and starts another chain
    // has to clear the queue first, or the old picks are served before the new ones.
    static void Queue(std::vector<ui::SelectionAnswer> answers) {
        for (auto& a : answers)
            ui::S().selections.push_back(std::move(a));
    }
    // Looks into the host's model rather than asking the proxy, so it shows what the user would
    // see. An object the model doesn't know counts as dark.
    static bool Lit(const NXOpen::TaggedObject* object) {
        const nxopen::model::Object* o = nxopen::test::Model().Find(object->Tag());
        return o && o->highlight;
    }
    // Any face of the work part's bodies highlighted.
    static bool Highlighted() {
        // Walks the bodies of the work part, so there must be one.
        for (NXOpen::Body* body : Parts()->Work()->Bodies()->ToArray())
            for (NXOpen::Face* face : body->GetFaces())
                if (Lit(face)) return true;
        return false;
    }
    // The messages of NX's selection dialogs shown, in order, each followed by its mask triples.
    static Lines Messages() {
        Lines out;
        const nxopen::ui::State& s = nxopen::ui::S();
        // The offers have one entry for each selection dialog and none for other things shown. The
        // index therefore moves on for selections alone; counting all entries of the list would
        // pair a message with the masks of another dialog.
        size_t offer = 0;
        for (const nxopen::ui::Shown& shown : s.shown) {
            if (shown.kind != "selection") continue;
            std::string line = shown.text;
            for (const auto& m : s.offers.at(offer++).enabled)
                line += " " + std::to_string(m[0]) + "/" + std::to_string(m[1]) + "/" + std::to_string(m[2]);
            out.push_back(line);
        }
        return out;
    }
    // Unpacks a result array and checks each conversion. An empty array gives an empty list, which
    // is a valid answer for a chain without distances.
    static std::vector<double> Numbers(const mzComVariantC& value) {
        mzComVariantArrayC array;
        EXPECT_EQ(value.getVariantArray(array), 0u);
        std::vector<double> out;
        for (int32_t i = 0; i < array.count(); ++i) {
            double d = 0;
            EXPECT_EQ(array.at(i).getDouble(d), 0u);
            out.push_back(d);
        }
        return out;
    }
    // Goes through the same translation as the plug-in, so that comparisons hold whatever text the
    // id has.
    static std::string Text(const char* id) {
        return TviaCadComm::translateResourceText(mzComStringC(id)).toUtf8();
    }

    NXOpen::Part* part = nullptr;
    NXOpen::Face *faceA = nullptr, *faceB = nullptr, *faceB2 = nullptr, *faceC = nullptr;
    mzComPtrT<myMeasureProxyC> measure{new myMeasureProxyC};
};

// One distance needs two objects, so the chain ends by itself after faceB and the pick of faceC
// stays in the queue. From 10 to 15 the distance is 5. The object is taken from the proxy by its
// script name, as a script would get it, and not from the fixture's own measure.
TEST_F(Measure, ThroughTheScriptAChainOfTwoPicksGivesTheirDistance) {
    TwoBoxes();
    Queue({Pick(faceA), Pick(faceB), Pick(faceC)});
    mzComPtrT<mzIDispatch> object;
    ASSERT_EQ(proxy->getObject(mzComStringC("iface.measure"), object), 0u);
    const mzIDispatchC script(object);
    mzComVariantArrayC args;
    for (const mzComVariantC& a : {mzComVariantC("Abstand"), mzComVariantC(int32_t{1}),
                                   mzComVariantC(int32_t{1}), mzComVariantC(int32_t{0})})
        args.append(a);
    mzComVariantC answer;
    ASSERT_EQ(script.invokeByName(mzComStringC("MeasureDistanceChainStart"), kInvokeMethod, args, answer),
              0u);
    int32_t started = 0;
    // Starts at 0, so an answer that can't be read as a number fails the comparison.
    answer.getInt(started);
    EXPECT_EQ(started, 1);
    EXPECT_EQ(ui::S().selections.size(), 1u) << "the chain ends at the second pick";
    EXPECT_TRUE(Highlighted()) << "NX keeps the picks highlighted";
    ASSERT_EQ(script.invokeByName(mzComStringC("MeasureEnd"), kInvokeMethod, mzComVariantArrayC(), answer),
              0u);
    // The distances arrive as a script array even when there is just one.
    const std::vector<double> distances = Numbers(answer);
    ASSERT_EQ(distances.size(), 1u);
    EXPECT_NEAR(distances[0], 5.0, 1e-9);
    EXPECT_FALSE(Highlighted());
    const Lines messages = Messages();
    ASSERT_EQ(messages.size(), 2u);
    // With kind 0 both masks of the other tests appear: 70/2/21, which kinds 3 and 4 offer for
    // faces, and the two that kind 2 offers for edges.
    EXPECT_TRUE(messages[0].ends_with(" 70/2/21 70/3/2 70/3/3")) << messages[0];
}

// The same boxes with inches as the part's unit: 5 x 25.4 = 127 mm.
TEST_F(Measure, AnInchPartReportsMillimetres) {
    TwoBoxes(NXOpen::BasePart::UnitsInches);
    Queue({Pick(faceA), Pick(faceB)});
    EXPECT_EQ(measure->measureDistanceChainStart(mzComStringC("t"), 1, 1, 0), 0u);
    mzComVariantC result;
    EXPECT_EQ(measure->measureEnd(result), 0u);
    const std::vector<double> distances = Numbers(result);
    ASSERT_EQ(distances.size(), 1u);
    EXPECT_NEAR(distances[0], 5.0 * 25.4, 1e-9);
}

// The boxes overlap from 5 to 10 along x, so the top face of the first and the left face of the
// second meet. The picks themselves are accepted and the start returns 0; the refusal comes from
// measureEnd, which also has to clear the picks and their highlighting.
TEST_F(Measure, CrossingObjectsAreRefusedAndLeaveNothingPicked) {
    part = nxtest::NewPart((work / "crossing.prt").string());
    NXOpen::Body* a = nxtest::Block(part, 0, 0, 0, 10, 10, 10)->GetBodies().front();
    NXOpen::Body* b = nxtest::Block(part, 5, 0, 0, 10, 10, 10)->GetBodies().front();
    Queue({Pick(FaceAt(a, 2, 10)), Pick(FaceAt(b, 0, 5))});
    EXPECT_EQ(measure->measureDistanceChainStart(mzComStringC("t"), 1, 1, 0), 0u);
    mzComVariantC result;
    EXPECT_EQ(measure->measureEnd(result), 1u);
    EXPECT_EQ(nxopen::test::Prompt(), zTR("Ausgewählte Objekte dürfen sich nicht überschneiden!").toUtf8());
    EXPECT_TRUE(measure->picked().empty());
    EXPECT_FALSE(Highlighted());
}

// Two distances need three objects, so the OK after two picks wouldn't finish the chain. What ends
// it is the call made from inside the open dialog: the start must notice, on return from the
// dialog, that the measuring is over, and not ask again. After an abort it returns 1, after an end
// 0, even though that end itself reported too few picks.
TEST_F(Measure, EndOrAbortWhileTheDialogIsOpenEndTheChainStart) {
    TwoBoxes();
    // Declared before the answers are queued, because the function in the second queue writes to
    // it by reference.
    mzComVariantC result;
    // The catalog's dialog ends the measuring while NX's selection dialog waits for the second pick.
    Queue(
        {Pick(faceA), Pick(faceB), Answer(NXOpen::Selection::ResponseOk, [&] { measure->measureAbort(); })});
    EXPECT_EQ(measure->measureDistanceChainStart(mzComStringC("t"), 2, 2, 0), 1u);
    EXPECT_TRUE(measure->picked().empty());
    EXPECT_FALSE(Highlighted());
    Queue({Pick(faceA), Pick(faceB), Answer(NXOpen::Selection::ResponseOk, [&] {
               EXPECT_EQ(measure->measureEnd(result), 1u) << "two picks are too few for two distances";
           })});
    EXPECT_EQ(measure->measureDistanceChainStart(mzComStringC("t"), 2, 2, 0), 0u) << "ended meanwhile";
    // The message of the refused end is still the prompt after the start has returned.
    EXPECT_EQ(nxopen::test::Prompt(), Text("Msg_selection_001"));
    EXPECT_FALSE(Highlighted());
}

// At least two distances mean three objects. Four dialogs are shown: faceA, the early OK, faceB
// and faceB2, and faceC is left in the queue although four distances would have been allowed.
TEST_F(Measure, AChainOfTwoToFourDistancesAsksOnUntilThreeArePicked) {
    TwoBoxes();
    std::vector<size_t> seen;
    // Runs while the fourth dialog is open, before its own pick counts, hence two objects and not
    // three.
    const auto look = [&] { seen.push_back(measure->picked().size()); };
    // OK after one pick is too early; the chain ends as soon as the third object is picked.
    Queue({Pick(faceA), Answer(NXOpen::Selection::ResponseOk), Pick(faceB), Pick(faceB2, look), Pick(faceC)});
    EXPECT_EQ(measure->measureDistanceChainStart(mzComStringC("t"), 2, 4, 0), 0u);
    EXPECT_EQ(seen, std::vector<size_t>{2});
    EXPECT_EQ(ui::S().selections.size(), 1u);
    const Lines messages = Messages();
    ASSERT_EQ(messages.size(), 4u);
    // The dialog after the early OK repeats the request with the smallest number of objects.
    EXPECT_EQ(messages[2].rfind("Wählen Sie mindestens 3 Objekte", 0), 0u) << messages[2];
    mzComVariantC result;
    EXPECT_EQ(measure->measureEnd(result), 0u);
    const std::vector<double> distances = Numbers(result);
    ASSERT_EQ(distances.size(), 2u);
    EXPECT_NEAR(distances[0], 5.0, 1e-9);
    // The second distance runs between two sides of the same box, from 15 to 25. Faces of one body
    // are measured like those of two.
    EXPECT_NEAR(distances[1], 10.0, 1e-9) << "the two faces of one box";
    // A cancel after two picks leaves nothing picked or highlighted.
    ui::S().selections.clear();
    // Two picks and a cancel: the start returns 1, and unlike after a finished chain nothing may
    // stay highlighted, since no measureEnd follows to clear it.
    Queue({Pick(faceA), Pick(faceB), Answer(NXOpen::Selection::ResponseCancel)});
    EXPECT_EQ(measure->measureDistanceChainStart(mzComStringC("t"), 2, 4, 0), 1u);
    EXPECT_TRUE(measure->picked().empty());
    EXPECT_FALSE(Highlighted());
}

// The first Back meets an empty chain and the dialog is simply shown again. The second takes faceB
// away, so one pick is left when the Cancel arrives. Five answers give five dialogs.
TEST_F(Measure, BackTakesTheLastPickAwayAndChangesNothingOnAnEmptyChain) {
    TwoBoxes();
    // Both start with values the test refuses, so it fails as well if the function in the last
    // answer never runs.
    bool bHighlighted = true;
    size_t count = 99;
    Queue({Answer(NXOpen::Selection::ResponseBack), Pick(faceA), Pick(faceB),
           Answer(NXOpen::Selection::ResponseBack), Answer(NXOpen::Selection::ResponseCancel, [&] {
               count = measure->picked().size();
               bHighlighted = Lit(faceB);
           })});
    EXPECT_EQ(measure->measureDistanceChainStart(mzComStringC("t"), 3, 3, 0), 1u);
    EXPECT_EQ(count, 1u);
    EXPECT_FALSE(bHighlighted);
    const Lines messages = Messages();
    ASSERT_EQ(messages.size(), 5u);
    EXPECT_EQ(messages[1], messages[0]) << "Back on nothing keeps the message";
    EXPECT_EQ(messages[4].rfind(Text("Msg_PartConn_010"), 0), 0u) << messages[4];
}

// Zero distances still need one object, and the end succeeds with an empty array instead of an
// error. The pick comes straight from the queue, so a face passes here although kind 2 asks for an
// edge.
TEST_F(Measure, OneObjectWithoutDistancesGivesAnEmptyArray) {
    TwoBoxes();
    Queue({Pick(faceA)});
    EXPECT_EQ(measure->measureDistanceChainStart(mzComStringC("t"), 0, 0, 2), 0u);
    mzComVariantC result;
    EXPECT_EQ(measure->measureEnd(result), 0u);
    EXPECT_TRUE(Numbers(result).empty());
    EXPECT_EQ(Messages().at(0), "Wählen Sie 1 Objekte, jedes eine Kante (0 Abstände) 70/3/2 70/3/3");
}

// Without a work part the start is refused in the prompt; kind 1 is refused in the status line. In
// both cases no selection dialog opens, which the empty list of messages proves.
TEST_F(Measure, KindsAndAMissingWorkPart) {
    EXPECT_EQ(measure->measureDistanceChainStart(mzComStringC("t"), 1, 1, 0), 1u);
    EXPECT_EQ(nxopen::test::Prompt(), Text("Msg_PartConn_012"));
    TwoBoxes();
    EXPECT_EQ(measure->measureDistanceChainStart(mzComStringC("t"), 1, 1, 1), 1u);
    EXPECT_EQ(nxopen::test::Status(), Text("Msg_PartConn_009"));
    EXPECT_TRUE(Messages().empty());
    // Faces alone: 3 and 4 both offer faces and say so.
    for (const int kind : {3, 4}) {
        // Both lists are emptied together, because Messages pairs them by position.
        nxopen::ui::S().shown.clear();
        nxopen::ui::S().offers.clear();
        // Nothing is queued, and the host answers an empty queue like a cancel.
        EXPECT_EQ(measure->measureDistanceChainStart(mzComStringC("t"), 1, 1, kind), 1u) << "cancelled";
        ASSERT_EQ(Messages().size(), 1u);
        EXPECT_EQ(Messages()[0], "Wählen Sie eine Fläche 70/2/21");
    }
}

// A measurement proxy whose operations answer what the test sets.
class scriptedMeasureC final : public TviaCadXchg::cadMeasureProxyC {
public:
    unsigned int measureDistanceChainStart(const mzComStringC&, int, int, int) override { return status; }
    unsigned int measureEnd(mzComVariantC& result) override {
        // The result is set whatever the status, so the tests can see that a script gets it even
        // when the operation reports a failure.
        result = mzComVariantC(int32_t{77});
        return status;
    }
    unsigned int measureAbort() override { return status; }
    unsigned int status = 0;
};

// Tests what the base class adds around the operations: how script calls turn a status into an
// answer, and how it talks to the handler a script sets.
class MeasureBase : public CommandsTest {
public:
    // Two results have to be kept apart: the status says whether the script call itself worked,
    // the returned value is what the method answered.
    mzComVariantC Call(const char* name, std::vector<mzComVariantC> arguments, mzStatus* status) {
        mzComVariantArrayC args;
        for (const mzComVariantC& a : arguments)
            args.append(a);
        mzComVariantC result;
        *status = mzIDispatchC(mzComPtrT<mzIDispatch>(static_cast<mzIDispatch*>(base.get())))
                      .invokeByName(mzComStringC(name), kInvokeMethod, args, result);
        return result;
    }
    // Gives -1 when the value isn't a number, which neither of the answers 0 and 1 can be mistaken
    // for.
    int Int(const mzComVariantC& value) {
        int32_t i = -1;
        value.getInt(i);
        return i;
    }
    // A handler in Lua. Its "answer" doesn't exist until a test sets it, so MeasureCallbackUpdate
    // first returns nothing. GetProperty puts an exclamation mark after the name, which proves
    // that the name arrived.
    static constexpr char kHandler[] =
        "return Dispatch{LockUI = function(self) return 1 end, UnlockUI = function(self) return 1 end,"
        " MeasureCallbackUpdate = function(self, a, b) return self.answer end,"
        " GetProperty = function(self, name) return name .. '!' end, SetProperty = function(self, n, v) end}";

    // Declared before the proxy and so destroyed after it: the proxy can let go of its handler
    // while the scripts still exist.
    wq5test::LuaScripts lua;
    mzComPtrT<scriptedMeasureC> base{new scriptedMeasureC};
};

// The methods pass a failure on in different ways. With status 3, MeasureAbort answers 0 and the
// call succeeds, MeasureEnd still hands over its 77, and MeasureDistanceChainStart makes the call
// itself fail. Called directly from C++, the last one throws.
TEST_F(MeasureBase, ScriptMethodsAnswerByTheOperationsStatus) {
    mzStatus status = 99;
    EXPECT_EQ(Int(Call("MeasureConfigure", {}, &status)), 1) << "the base's own configure succeeds";
    EXPECT_EQ(Int(Call("MeasureAbort", {}, &status)), 1);
    EXPECT_EQ(Int(Call("MeasureDistanceChainStart", {mzComVariantC("t"), int32_t{1}, int32_t{1}, int32_t{0}},
                       &status)),
              1);
    EXPECT_EQ(status, 0u);
    base->status = 3;
    EXPECT_EQ(Int(Call("MeasureAbort", {}, &status)), 0);
    EXPECT_EQ(status, 0u) << "a failed abort is an answer, not an error";
    EXPECT_EQ(Int(Call("MeasureEnd", {}, &status)), 77) << "the result whatever the status";
    Call("MeasureDistanceChainStart", {mzComVariantC("t"), int32_t{1}, int32_t{1}, int32_t{0}}, &status);
    EXPECT_NE(status, 0u);
    EXPECT_THROW(base->scriptMeasureDistanceChainStart(mzComStringC("t"), 1, 1, 0), proxyExecuteExceptionC);
    // A text where a number belongs is the runtime's conversion error.
    Call("MeasureDistanceChainStart", {mzComVariantC("t"), mzComVariantC("x"), int32_t{1}, int32_t{0}},
         &status);
    EXPECT_NE(status, 0u);
}

// Without a handler, locking the UI succeeds and does nothing, while the update and the property
// read report failure. Setting a second handler replaces the first, which must not be called
// again.
TEST_F(MeasureBase, TheHandlerIsReplacedAndAbsentHandlersChangeNothing) {
    EXPECT_EQ(base->LockUI(), 0u);
    EXPECT_EQ(base->measureCallbackUpdate(mzComStringC("a"), mzComStringC("b")), 1u);
    mzComVariantC value("kept");
    EXPECT_NE(base->getHandlerProperty(mzComStringC("P"), value), 0u) << "the failed call's status";
    const mzComPtrT<mzIDispatch> first = lua.object(kHandler), second = lua.object(kHandler);
    ASSERT_TRUE(first && second);
    mzStatus status = 99;
    mzComVariantC handler;
    handler = first;
    EXPECT_EQ(Int(Call("MeasureCallbackHandlerSet", {handler}, &status)), 1);
    handler = second;
    EXPECT_EQ(Int(Call("MeasureCallbackHandlerSet", {handler}, &status)), 1);
    EXPECT_EQ(base->LockUI(), 0u);
    EXPECT_EQ(base->UnlockUI(), 0u);
    // The first handler was set but replaced before any call, so its record is empty.
    EXPECT_TRUE(wq5test::LuaScripts::calledNames(first.get()).empty());
    EXPECT_EQ(wq5test::LuaScripts::calledNames(second.get()),
              (std::vector<std::string>{"LockUI", "UnlockUI"}));
    // The update reads an int: a missing answer is a failure shown to the user.
    EXPECT_EQ(base->measureCallbackUpdate(mzComStringC("a"), mzComStringC("b")), 1u);
    // The variable still holds the second handler, the one in use. With an answer of 0 the update
    // now succeeds.
    lua.run("local h = ...; h.answer = 0", {handler});
    EXPECT_EQ(base->measureCallbackUpdate(mzComStringC("a"), mzComStringC("b")), 0u);
    const auto calls = platform::catalog::script::RecordedCalls(second.get());
    // Stops the test before the last element of an empty list is read.
    ASSERT_FALSE(calls.empty());
    EXPECT_EQ(calls.back().arguments, (std::vector<std::string>{"string:a", "string:b"}));
    EXPECT_EQ(base->getHandlerProperty(mzComStringC("P"), value), 0u);
    EXPECT_EQ(value.asString().toUtf8(), "P!");
    EXPECT_EQ(base->setHandlerProperty(mzComStringC("P"), mzComVariantC(int32_t{2})), 0u);
}

// The factory keeps a record of calls that covers the progress objects it made, so one list shows
// the order across all of them. The text with an umlaut checks that it survives the way to the
// script and back.
TEST_F(MeasureBase, ProgressObjectsComeFromTheFactory) {
    const mzIDispatchC progress = TviaCadXchg::createProgress(0.0, 100.0, 1.0, true);
    ASSERT_TRUE(progress);
    TviaCadXchg::setProgressRange(progress, 50.0);
    TviaCadXchg::setProgressRange(progress, 10.0, 20.0);
    TviaCadXchg::setProgressText(progress, mzComStringC("Messen"));
    const mzIDispatchC marquee = TviaCadXchg::createMarquee();
    ASSERT_TRUE(marquee);
    TviaCadXchg::setProgressText(marquee, mzComStringC("läuft"));
    const mzIDispatchC factory = mzIDispatchC::create("progress.factory");
    mzComVariantC calls;
    ASSERT_EQ(factory.invokeByName(mzComStringC("Calls"), kInvokeMethod, mzComVariantArrayC(), calls), 0u);
    mzComVariantArrayC list;
    calls.getVariantArray(list);
    Lines texts;
    for (int32_t i = 0; i < list.count(); ++i)
        texts.push_back(list.at(i).asString().toUtf8());
    EXPECT_EQ(texts, (Lines{"CreateProgress(0.0,100.0,1.0,1)", "progress.SetRange(50.0)",
                            "progress.SetRange(10.0,20.0)", "progress.SetText(Messen)", "CreateMarquee()",
                            "marquee.SetText(läuft)"}));
}

} // namespace
