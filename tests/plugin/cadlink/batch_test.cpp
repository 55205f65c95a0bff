// The batch conversion through "ConvertFile": neutral documents built into pool folders with the
// real builder, NX parts handed to the native check-in, and the outcome in the argument record.
#include "platform/nxopen/nxopen/geometry.h"
#include "platform/nxopen/nxopen/measure.h"
#include "platform/nxopen/uf_part.h"
#include "plugin/TviaCadXchg/TviaCadXchgCallbacks.h"
#include "tests/plugin/cadlink/commands_fixture.h"

namespace {

using cadlinktest::BlockDocument;
using cadlinktest::CommandsTest;
using wq5test::Lines;
namespace fs = std::filesystem;

// The conversion's warning for a source it cannot read.
std::string Unreadable(const std::string& source) {
    return TviaCadComm::translateResourceText(mzComStringC("Msg_offline_003")).toUtf8() + "'" + source + "'";
}

double Volume(NXOpen::Part* part) {
    const std::vector<NXOpen::Body*> bodies = part->Bodies()->ToArray();
    if (bodies.size() != 1) return -static_cast<double>(bodies.size());
    return part->MeasureManager()->NewMassProperties({}, 0.99, bodies)->Volume();
}

class Batch : public CommandsTest {
public:
    // Opens the part file in NX; null when it cannot be opened.
    static NXOpen::Part* Open(const fs::path& file) {
        NXOpen::PartLoadStatus* status = nullptr;
        NXOpen::BasePart* part = Parts()->OpenBase(file.string(), &status);
        if (status) status->Dispose();
        return dynamic_cast<NXOpen::Part*>(part);
    }
    mzIDispatchC Meta(const std::string& source, const std::string& target, bool batched) {
        return Record({{"command", mzComVariantC("META3DV2")},
                       {"source", mzComVariantC(mzComStringC::fromUtf8(source.c_str()))},
                       {"target", mzComVariantC(mzComStringC::fromUtf8(target.c_str()))},
                       {"batched", mzComVariantC(batched)}});
    }
};

TEST_F(Batch, AMetaDocumentIsBuiltIntoThePoolClosedAndTheUsersDisplayComesBack) {
    NXOpen::Part* user = UserPart("user");
    // A part the user changed and did not save stays as it is.
    NXOpen::Part* draft = Parts()->NewDisplay((work / "draft.prt").string(), 1);
    Parts()->SetDisplay(user, true, false, nullptr);
    ASSERT_TRUE(draft->IsModified());
    const std::string pool = (work / "pool").string();
    // The document's own pool folder gives way to the target.
    const std::string source = Document(
        "block.pdoc", BlockDocument("block", 10, 20, 30, "CREAOPTSET{KEY{\"POOLPATH\"} VAL{\"elsewhere\"}}"));
    const mzIDispatchC record = Meta(source, pool, true);
    EXPECT_EQ(Convert(record), 1);
    EXPECT_TRUE(Item(record, "errors").isEmpty()) << "errors only when the conversion fails";
    EXPECT_EQ(Parts()->Display(), user);
    EXPECT_EQ(UF_PART_is_loaded((work / "pool" / "block.prt").string().c_str()), 0)
        << "the built part is closed";
    EXPECT_EQ(UF_PART_is_loaded((work / "draft.prt").string().c_str()), 1);
    EXPECT_TRUE(draft->IsModified());
    EXPECT_FALSE(fs::exists(work / "elsewhere"));
    NXOpen::Part* built = Open(work / "pool" / "block.prt");
    ASSERT_TRUE(built);
    EXPECT_NEAR(Volume(built), 6000, 1e-6);
    // For a look at the part (nxshot draws it).
    if (const char* snapshots = std::getenv("WQ5_SNAPSHOT_DIR")) {
        fs::create_directories(snapshots);
        fs::copy_file(work / "pool" / "block.prt", fs::path(snapshots) / "cadlink_batch_block.prt",
                      fs::copy_options::overwrite_existing);
    }
}

TEST_F(Batch, WithoutTargetOrBatchTheDocumentKeepsItsPoolAndThePartStaysDisplayed) {
    const std::string own = (work / "own").string();
    const std::string source =
        Document("block.pdoc",
                 BlockDocument("block", 10, 20, 30, "CREAOPTSET{KEY{\"POOLPATH\"} VAL{\"" + own + "\"}}"));
    const mzIDispatchC record = Meta(source, "", false);
    EXPECT_EQ(Convert(record), 1) << ItemText(record, "errors");
    EXPECT_TRUE(fs::exists(work / "own" / "block.prt"));
    ASSERT_TRUE(Parts()->Display());
    EXPECT_EQ(Parts()->Display()->Leaf().str(), "block");
    EXPECT_NEAR(Volume(Parts()->Display()), 6000, 1e-6);
}

TEST_F(Batch, WithoutADisplayPartBeforeNoneIsSetAfterwards) {
    const std::string source = Document("block.pdoc", BlockDocument("block"));
    EXPECT_EQ(Convert(Meta(source, (work / "pool").string(), true)), 1);
    EXPECT_FALSE(Parts()->Display());
    EXPECT_TRUE(fs::exists(work / "pool" / "block.prt"));
}

TEST_F(Batch, FormatsOtherThanTheTwoAreRefusedWithTheirText) {
    const struct {
        std::vector<std::pair<const char*, mzComVariantC>> values;
        std::string errors;
    } cases[] = {
        {{{"command", mzComVariantC("meta3dv2")}},
         "Angefordertes Ausgabeformat \"meta3dv2\" wird nicht unterstützt"},
        {{{"command", mzComVariantC("STEP")}}, "Angefordertes Ausgabeformat \"STEP\" wird nicht unterstützt"},
        {{}, "Formatangabe konnte nicht gelesen werden."},
        {{{"command", mzComVariantC("")}}, "Formatangabe konnte nicht gelesen werden."},
    };
    for (const auto& c : cases) {
        const mzIDispatchC record = Record(c.values);
        EXPECT_EQ(Convert(record), 0);
        EXPECT_EQ(ItemText(record, "errors"), c.errors);
    }
    // A format that is no text fails the script call.
    mzStatus status = 0;
    Convert(Record({{"command", mzComVariantC(Record({}).get())}}), &status);
    EXPECT_NE(status, 0u);
}

TEST_F(Batch, AFileThatIsNoDocumentIsReportedUnlessBatched) {
    for (const bool batched : {false, true}) {
        TviaCadXchg::creationWarningRecorderC warnings;
        const std::string source = (work / "missing.pdoc").string();
        const mzIDispatchC record = Meta(source, (work / "pool").string(), batched);
        EXPECT_EQ(Convert(record), 0);
        EXPECT_EQ(ItemText(record, "errors"), "");
        if (batched) {
            EXPECT_TRUE(warnings.warnings().empty());
        } else {
            ASSERT_EQ(warnings.warnings().size(), 1u);
            EXPECT_EQ(warnings.warnings()[0].level, 0);
            EXPECT_EQ(warnings.warnings()[0].source, "File conversion");
            EXPECT_EQ(warnings.warnings()[0].message, Unreadable(source));
        }
    }
}

TEST_F(Batch, AFailedBuildTellsTheScriptWhy) {
    // ".." is no part name: the PART command refuses it.
    std::string text = BlockDocument("bad");
    text.replace(text.find("bad.prt"), 7, "..");
    const std::string source = Document("bad.pdoc", text);
    const mzIDispatchC record = Meta(source, (work / "pool").string(), true);
    EXPECT_EQ(Convert(record), 0);
    const std::string errors = ItemText(record, "errors");
    EXPECT_NE(errors.find("Das Dokument nennt keine Teiledatei (Erstellungsoption FileName)"),
              std::string::npos)
        << "the PART command's reason: " << errors;
    EXPECT_EQ(errors.find("Msg_"), std::string::npos) << errors;
}

TEST_F(Batch, AFailedBatchedBuildLeavesNoPartOfItsOwnLoaded) {
    core.control()->addMetaObjectClass("ASSEMBLY");
    NXOpen::Part* user = UserPart("user");
    // The first member is built and saved before the second one's ".." stops the assembly.
    std::string bad = BlockDocument("bad");
    bad.replace(bad.find("bad.prt"), 7, "..");
    const std::string identity = "MAT{1.0 0.0 0.0 0.0 0.0 1.0 0.0 0.0 0.0 0.0 1.0 0.0 0.0 0.0 0.0 1.0}";
    auto member = [&](const std::string& name, const std::string& document) {
        return "MEMBER{" + identity + " CREAOPTS{CREAOPTSETS{CREAOPTSET{KEY{\"DISPLAYNAME\"} VAL{\"" + name +
               "\"}}}} " + document + "} ";
    };
    const std::string source =
        Document("asm.pdoc", "ASSEMBLY{NAME{\"asm\"} MIDENT{\"asm-ident\"} DESIGNUNITBASE{1.0} "
                             "CREAOPTS{CREAOPTSETS{CREAOPTSET{KEY{\"FILENAME\"} VAL{\"asm.prt\"}}}} " +
                                 member("A", BlockDocument("a")) + member("B", bad) + "}");
    const mzIDispatchC record = Meta(source, (work / "pool").string(), true);
    EXPECT_EQ(Convert(record), 0);
    EXPECT_NE(ItemText(record, "errors"), "");
    ASSERT_TRUE(fs::exists(work / "pool" / "a.prt")) << "the first member was built";
    EXPECT_EQ(UF_PART_is_loaded((work / "pool" / "a.prt").string().c_str()), 0) << "and is closed again";
    EXPECT_EQ(Parts()->Display(), user);
}

class Native : public Batch {
public:
    mzIDispatchC Checkin(const std::string& source, bool batched) {
        return Record({{"command", mzComVariantC("NATIVE")},
                       {"source", mzComVariantC(mzComStringC::fromUtf8(source.c_str()))},
                       {"target", mzComVariantC("out.jt")},
                       {"batched", mzComVariantC(batched)}});
    }
    // A saved part file of a block, not loaded.
    std::string PartFile(const std::string& file) {
        NXOpen::Part* part = Parts()->NewDisplay((work / file).string(), 1);
        part->Save(NXOpen::BasePart::SaveComponentsTrue, NXOpen::BasePart::CloseAfterSaveFalse);
        part->Close(NXOpen::BasePart::CloseWholeTreeTrue, NXOpen::BasePart::CloseModifiedCloseModified,
                    nullptr);
        return (work / file).string();
    }
    size_t Saves() const {
        size_t n = 0;
        for (const auto& call : nxopen::test::Log())
            n += call.name == "BasePart::Save";
        return n;
    }
};

TEST_F(Native, AFailedCheckinGivesItsTextAndItsErrors) {
    const std::string source = PartFile("src.prt");
    cadlink::checkinStandIn().executeResult = 0;
    cadlink::checkinStandIn().errors = {"A", "B"};
    const mzIDispatchC record = Checkin(source, true);
    EXPECT_EQ(Convert(record), 0);
    EXPECT_EQ(ItemText(record, "errors"),
              "Verarbeitung des Native Checkin von Dokument " + source + " fehlgeschlagenAB");
    Lines checkin;
    for (const std::string& line : cadlink::seamRecord().calls)
        if (line.rfind("checkin ", 0) == 0) checkin.push_back(line);
    EXPECT_EQ(checkin, (Lines{"checkin BindToScriptingRoot object", "checkin SetCadDocumentName " + source,
                              "checkin SetOutputFileName out.jt", "checkin SetCustomParameters object",
                              "checkin Execute 0", "checkin GetErrors", "checkin release"}));
    EXPECT_EQ(UF_PART_is_loaded(source.c_str()), 0) << "batched: what it opened is closed";
}

TEST_F(Native, ALoadedSourceStaysAndOnlyForeignFilesAreSavedFirst) {
    const std::string prt = PartFile("src.prt");
    const std::string stp = PartFile("src.stp");
    NXOpen::Part* user = UserPart("user");
    NXOpen::BasePart* loaded = Open(prt);
    ASSERT_TRUE(loaded);
    Parts()->SetDisplay(user, true, false, nullptr);
    nxopen::test::SetLogging(true);
    for (const bool batched : {true, false}) {
        nxopen::test::ClearLog();
        EXPECT_EQ(Convert(Checkin(prt, batched)), 1);
        EXPECT_EQ(UF_PART_is_loaded(prt.c_str()), 1) << "a part the user had loaded is never closed";
        EXPECT_EQ(Saves(), 0u) << "an NX part is not saved first";
    }
    nxopen::test::ClearLog();
    EXPECT_EQ(Convert(Checkin(stp, true)), 1);
    EXPECT_EQ(Saves(), 1u);
    EXPECT_FALSE(user->IsModified());
    EXPECT_EQ(UF_PART_is_loaded(stp.c_str()), 0);
    EXPECT_EQ(Parts()->Display(), user);
    nxopen::test::SetLogging(false);
}

TEST_F(Native, ASourceThatCannotBeOpenedIsReportedUnlessBatched) {
    TviaCadXchg::creationWarningRecorderC warnings;
    const std::string source = (work / "missing.prt").string();
    const mzIDispatchC record = Checkin(source, false);
    EXPECT_EQ(Convert(record), 0);
    EXPECT_EQ(ItemText(record, "errors"), "");
    bool reported = false;
    for (const auto& w : warnings.warnings())
        reported = reported || (w.source == "File conversion" && w.message == Unreadable(source));
    EXPECT_TRUE(reported);
    for (const std::string& line : cadlink::seamRecord().calls)
        EXPECT_NE(line.rfind("checkin ", 0), 0u) << line;
}

} // namespace
