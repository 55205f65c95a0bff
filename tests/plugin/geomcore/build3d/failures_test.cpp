// What the feature commands absorb: a name NX refuses for a feature or a pattern leaves the feature
// unnamed with a level-50 warning that quotes at most 383 characters of the name.
#include "platform/nxopen/nxopen/features.h"
#include "platform/nxopen/testing.h"
#include "plugin/TviaCadXchg/TviaCadXchgCallbacks.h"
#include "plugin/TviaCadXchg/bindings/cadException.h"
#include "plugin/geomcore/buildfeatures3d/pattern3d.h"
#include "tests/plugin/TviaCore/scripted_object.h"
#include "tests/plugin/geomcore/build3d/build3d_fixture.h"

#include <stdexcept>
#include <string>
#include <vector>

namespace {

using namespace buildtest;

class Failures : public Items {
public:
    Failures() { reader.addCommand(new meta3dComFeatPatC); }
};

TEST_F(Failures, ARefusedNameIsAWarningQuotingTheFirst383Characters) {
    // 500 characters lie well beyond the cut, and 383 of them followed directly by the closing
    // quote mark make a cut at 382 or 384 fail the comparison.
    const std::string name(500, 'x'), quoted(383, 'x');
    const std::string plate = SketchXY("SP", 0, 100, 0, 100) + " BASE{NAME{\"" + name +
                              "\"} USED{\"SP\"} TYP{EXTRUDE} PARAM{10.0 0.0 0.0}}";
    // The hole is a 2 by 2 square centred on (10, 10), the same spot the pattern names as POINT3D;
    // the sketch points (30, 10) and (50, 10) keep its copies inside the 100 by 100 plate.
    const std::string hole =
        SketchXY("SH", 9, 11, 9, 11) + " CUT{NAME{\"H\"} USED{\"SH\"} TYP{EXTRUDE} PARAM{10.0 0.0 0.0}}";
    const std::string pattern =
        "FEATPATTERN{NAME{\"" + name +
        "\"} FPBASEFEAT{NAME{\"H\"} POINT3D{10.0 10.0 0.0}} FPSKETCH{MAT{1.0 0.0 0.0 0.0 "
        "0.0 1.0 0.0 0.0 0.0 0.0 1.0 0.0 0.0 0.0 0.0 1.0} FPSKETCHPOINTS{POINT{30.0 10.0} "
        "POINT{50.0 10.0}}}}";
    struct Case {
        const char* name;
        std::string items, warning;
    };
    const std::vector<Case> cases = {
        {"an extruded BASE", plate, "Failed to set feature name '" + quoted + "': refused"},
        {"a pattern", plate + " " + hole + " " + pattern,
         "Failed to set the name '" + quoted + "' for feature 'H': refused"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FreshPart("names", false);
        TviaCadXchg::creationWarningRecorderC warnings;
        // The text given here comes back as the tail of both expected warnings. The refusal is set
        // after the part exists and lifted right after the run, so it covers the build alone.
        nxopen::test::FailCall("NXObject::SetName", 512044, 1, 1000, false, "refused");
        Run(c.items);
        nxopen::test::ClearFailures();
        bool found = false;
        // The pattern case is refused a name for its plate too, so other warnings may be on
        // record; the loop looks for the one wanted instead of counting.
        for (const auto& w : warnings.warnings())
            if (w.message == c.warning) {
                found = true;
                EXPECT_EQ(w.level, 50);
                EXPECT_EQ(w.source, "Geometry engine; part 'P'");
            }
        EXPECT_TRUE(found);
        EXPECT_GT(Volume(), 0) << "the build went on";
        // BASE alone gives 1; BASE, CUT and FEATPATTERN give 3.
        EXPECT_EQ(Built().size(), c.items.find("FEATPATTERN") == std::string::npos ? 1u : 3u)
            << "the features stay recorded";
    }
}

// Anything but the builder's, NX's or a script's exception ends the build as the export's own
// message (the module's resource text "Msg_3dExport_001", "Export failed: ") and a full stop, of
// category "Unknown".
TEST_F(Failures, AnExceptionOfAnUnknownTypeIsTheExportMessageOfCategoryUnknown) {
    metaObjectC& document = Document(PartText("block", {}, ""));
    nxCreation3dS given = nxCreation3dS::createForLocal();
    // The build calls back into this monitor, which makes it a way to throw a foreign type from
    // inside build3d.
    given.monitor = wq5test::Scripted(
        [](const std::string&, uint32_t, const mzComVariantArrayC&, mzComVariantC&,
           mzComPtrT<mzIException>&) -> mzStatus { throw std::runtime_error("a library's own exception"); });
    localData3dC local(given);
    try {
        build3d(document.getNode(), local);
        ADD_FAILURE() << "no exception";
    } catch (const cadExceptionC& e) {
        EXPECT_EQ(e.getCategory().toUtf8(), "Unknown");
        // The what() text of the runtime_error does not appear: nothing stands between the prefix
        // and the full stop.
        EXPECT_EQ(e.getText().toUtf8(), "Export failed: .");
        EXPECT_EQ(e.getCode(), -1);
    }
    // The message also reaches the caller's own structure, besides travelling in the exception.
    EXPECT_EQ(given.errorText.toUtf8(), "Export failed: .");
}

} // namespace
