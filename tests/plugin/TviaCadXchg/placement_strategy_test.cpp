// The placement strategy base as the placement dialog sees it: its script methods, the options in
// its dictionary, the preselections and the icons of the "Placement" options.
#include "plugin/TviaCadComm/base/TviaCadXchg.h"
#include "plugin/TviaCadXchg/TviaCadXchgPlacementStrategy.h"
#include "tests/plugin/TviaCadXchg/exchange_fixture.h"

#include <stdexcept>

namespace {

using namespace wq5test;
using namespace TviaCadXchg;

// Gives fixed answers, with fields that turn on single failures. The out values are filled even
// when a failing status is returned, so a test can tell that the status, and not a missing value,
// caused the error.
class testStrategyC final : public cadPlacementStrategyC {
public:
    unsigned int GetName(mzComStringC& out) override {
        out = mzComStringC("Manual");
        return nameStatus;
    }
    unsigned int GetDescription(mzComStringC& out) override {
        out = mzComStringC::fromUtf8(description.c_str());
        return 0;
    }
    unsigned int Supports(cadPlacementC, bool& out) override {
        out = true;
        return supportsStatus;
    }
    unsigned int PrepareExecute(bool& out) override {
        out = true;
        return 0;
    }
    // Returns a nonzero status together with a text. Through the script method this still counts
    // as a successful call whose value is the text; an exception is what makes it fail.
    unsigned int Execute(cadPlacementC, mzComStringC& errors) override {
        if (executeThrows) throw std::runtime_error("placement broke");
        errors = mzComStringC("no face selected");
        return 3;
    }
    unsigned int EndExecute() override { return 0; }

    // Tests change these through the raw pointer between calls, and the next call through the
    // script object sees the new value.
    std::string description;
    unsigned int nameStatus = 0, supportsStatus = 0;
    bool executeThrows = false;
};

// An aggregate on purpose: a test can build one from a bare variant, as in {0, direct, ""}, to
// pass it through IntOf.
struct Answer {
    mzStatus status;
    mzComVariantC value;
    std::string error; // the last exception's message after a failure
};

// Holds one strategy under two views: raw for native calls and for setting up answers, object for
// calls by name as a script would make them.
class Strategy : public ExchangeTest {
public:
    Strategy() : raw(new testStrategyC), object(static_cast<mzIDispatch*>(raw)) {}

    // Turns the arguments into an argument array and invokes by name. The error text is fetched on
    // failure alone, so it stays empty after a success and cannot show a message left by an
    // earlier call.
    template <class... A> Answer Call(const char* method, const A&... arguments) {
        Answer answer;
        answer.status = object.invokeByName(mzComStringC(method), kInvokeMethod, argumentArray(arguments...),
                                            answer.value);
        if (answer.status != mzStatusOk) {
            mzComStringC text;
            // There may be no last exception; the error then stays empty and does not match any
            // expected message.
            if (const mzComPtrT<mzIException> e = mzComGetLastError()) e->getMessage(text);
            answer.error = text.toUtf8();
        }
        return answer;
    }
    // Drops the status, so it suits calls that are expected to succeed; tests of failures use Call
    // and look at the whole answer.
    std::string TextOf(const char* method) {
        mzComStringC text;
        Call(method).value.getString(text);
        return text.toUtf8();
    }
    int IntOf(const Answer& answer) {
        // -1 is not an expected value in any test here, so a value that getInt does not fill in
        // shows up as a mismatch.
        int32_t value = -1;
        answer.value.getInt(value);
        return value;
    }

    // Must stay declared before object: members are initialised in declaration order, and object
    // is built from this pointer.
    testStrategyC* raw;
    mzIDispatchC object;
};

// One native description feeds two script methods: the text before the first line feed and the
// text after it. Later line feeds stay in the second part, as in "Pick the surface\nthen the
// point", and the separating one belongs to neither, so "Line\n" leaves an empty rest.
TEST_F(Strategy, TheDescriptionSplitsAtItsFirstLineFeed) {
    struct Case {
        std::string description, first, rest;
    } cases[] = {
        {"Place by hand", "Place by hand", ""},
        {"Place on a surface\nPick the surface\nthen the point", "Place on a surface",
         "Pick the surface\nthen the point"},
        {"Line\n", "Line", ""},
        {"", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.description);
        raw->description = c.description;
        EXPECT_EQ(TextOf("GetDescription"), c.first);
        EXPECT_EQ(TextOf("GetUserInteraction"), c.rest);
    }
    // Both names come from the strategy's GetName, which is why the error table further down
    // expects "Error in GetName" for GetInternalName too.
    EXPECT_EQ(TextOf("GetInternalName"), "Manual");
    EXPECT_EQ(TextOf("GetName"), "Manual");
    // Packs two flags into one number, the first as tens and the second as ones; for flags of 0 or
    // 1 the sum is 0 just when both are 0.
    EXPECT_EQ(IntOf(Call("GetDoExecuteImmediate")) * 10 + IntOf(Call("GetCanExecuteRepeated")), 0);
}

TEST_F(Strategy, OptionsLiveInTheDictionaryAndASecondSetReplacesTheFirst) {
    EXPECT_EQ(IntOf(Call("HasOption", "Mode")), 0);
    // An option that was not set reads as an empty value.
    EXPECT_TRUE(Call("GetOption", "Mode").value.isEmpty());
    EXPECT_EQ(IntOf(Call("SetOption", "Mode", mzComVariantC(int32_t{1}))), 1);
    EXPECT_EQ(IntOf(Call("SetOption", "Mode", mzComVariantC(int32_t{2}))), 1);
    EXPECT_EQ(IntOf(Call("HasOption", "Mode")), 1);
    EXPECT_EQ(IntOf(Call("GetOption", "Mode")), 2);
    mzComVariantC direct;
    // Reads natively what was stored through the script method, showing that both go to the same
    // dictionary. The native call reports success as 0, whereas the script's SetOption answers 1.
    EXPECT_EQ(raw->GetOption(mzComStringC("Mode"), direct), 0u);
    EXPECT_EQ(IntOf({0, direct, ""}), 2);
    EXPECT_EQ(IntOf(Call("ClearOptions")), 1);
    EXPECT_EQ(IntOf(Call("HasOption", "Mode")), 0);
}

TEST_F(Strategy, PreselectionsAreCountedAndCopied) {
    mzComVariantArrayC two;
    two.append(mzComVariantC("face"));
    two.append(mzComVariantC(int32_t{4}));
    EXPECT_EQ(IntOf(Call("SetPreselections", two)), 1);
    // The answer is the number of preselections, not a plain yes or no: two entries give 2.
    EXPECT_EQ(IntOf(Call("HasPreselections")), 2);
    mzComVariantArrayC copy;
    ASSERT_EQ(Call("GetPreselections").value.getVariantArray(copy), mzStatusOk);
    // Has to stop the test on a wrong count, since the next access reads index 1.
    ASSERT_EQ(copy.count(), 2);
    int32_t second = 0;
    copy.at(1).getInt(second);
    EXPECT_EQ(second, 4);
    // Setting an empty array is how the preselections are removed; the call itself still answers
    // 1.
    EXPECT_EQ(IntOf(Call("SetPreselections", mzComVariantArrayC())), 1);
    EXPECT_EQ(IntOf(Call("HasPreselections")), 0);
}

TEST_F(Strategy, StatusesBecomeTheEntrysErrorButExecuteOnlyFailsOnAnException) {
    mzIDispatchC placement = mzIDispatchC::create("vuredoru.placement");
    // The strategy returns 3 here, yet the script call is in order and hands over the error text
    // as its value.
    Answer executed = Call("Execute", placement);
    EXPECT_EQ(executed.status, mzStatusOk);
    mzComStringC errors;
    executed.value.getString(errors);
    EXPECT_EQ(errors.toUtf8(), "no face selected");
    EXPECT_EQ(IntOf(Call("Supports", placement)), 1);
    EXPECT_EQ(IntOf(Call("PrepareExecute")), 1);
    // EndExecute has no out value of its own, so the 1 stands for its status of 0.
    EXPECT_EQ(IntOf(Call("EndExecute")), 1);

    // Set after the successful calls above, since the same strategy object serves both halves of
    // the test.
    raw->executeThrows = true;
    raw->supportsStatus = 1;
    raw->nameStatus = 1;
    // The expected messages name the native method that failed. For Execute the text of the thrown
    // exception, "placement broke", does not reach the script.
    struct Case {
        const char* method;
        bool withPlacement;
        const char* error;
    } cases[] = {
        {"Execute", true, "Error in Execute"},
        {"Supports", true, "Error in Supports"},
        {"GetName", false, "Error in GetName"},
        {"GetInternalName", false, "Error in GetName"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.method);
        const Answer answer = c.withPlacement ? Call(c.method, placement) : Call(c.method);
        EXPECT_NE(answer.status, mzStatusOk);
        EXPECT_EQ(answer.error, c.error);
    }
    // A placement argument that is no object fails before the strategy runs.
    EXPECT_NE(Call("Supports", "text").status, mzStatusOk);
}

TEST_F(Strategy, IconsComeFromThePlacementOptionsOfTheApplication) {
    WriteSetupFile("strategytest.cfg", "[Placement]\n"
                                       "PL_Icon_Manual = manual_24.png\n"
                                       "PL_Preview_Manual = manual_preview.png\n");
    // The key matches the name of the setup file without its extension, which is how the options
    // written above are found.
    raw->SetCadKey(mzComStringC("strategytest"));
    // A key without an option is treated differently for the two: the icon falls back to a
    // built-in image, while the preview stays empty.
    struct Case {
        const char* iconKey;
        const char* previewKey;
        const char* icon;
        const char* preview;
    } cases[] = {
        {"PL_Icon_Manual", "PL_Preview_Manual", "manual_24.png", "manual_preview.png"},
        {"PL_Icon_Missing", "PL_Preview_Missing", ":/cadplacement/icons/place_action_24x24.png", ""},
        // Without a key the default's own text is the key, which no option has.
        {"", "", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.iconKey);
        raw->SetIconNameKey(mzComStringC(c.iconKey));
        raw->SetIconPreviewNameKey(mzComStringC(c.previewKey));
        EXPECT_EQ(TextOf("GetIconName"), c.icon);
        EXPECT_EQ(TextOf("GetIconPreviewName"), c.preview);
    }
}

} // namespace
