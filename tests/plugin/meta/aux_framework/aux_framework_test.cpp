// The auxiliary documents against the framework's helper objects: digest names through
// "vuredoru.helpfu", attachments written and converted through "vuredoru.pathname" and
// "vuredoru.geoformatmgr" (recorded calls, scripted answers), and real files: occt-misc's
// linkrods.step saved as STEP and converted to IGES by a test-side manager over Open CASCADE.
#include "tests/plugin/TviaCore/runtime_test_support.h"
#include "tests/plugin/TviaCore/scripted_object.h"
#include "tests/plugin/meta/model_fixture.h"
#include "tests/support/temp_dir.h"

#include "plugin/TviaCore/mzcomengine.h"
#include "plugin/TviaCore/server_state.h"
#include "plugin/meta/auxiliary/attachment.h"
#include "plugin/meta/auxiliary/objnames.h"

#include <IGESControl_Controller.hxx>
#include <IGESControl_Reader.hxx>
#include <IGESControl_Writer.hxx>
#include <STEPControl_Reader.hxx>
#include <TopAbs_ShapeEnum.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS_Shape.hxx>

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using Lines = std::vector<std::string>;

std::string ReadBytes(const fs::path& path) {
    // Binary mode keeps the bytes as they are, so contents can be compared exactly. A file that
    // cannot be opened reads as "", the same as an empty one.
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

std::set<std::string> FilesIn(const fs::path& folder) {
    std::set<std::string> names;
    // Names are relative to the folder and use forward slashes on every platform. Subfolders are
    // listed as well, so a stray directory shows up in a comparison.
    for (const auto& entry : fs::recursive_directory_iterator(folder))
        names.insert(fs::relative(entry.path(), folder).generic_string());
    return names;
}

class AuxFrameworkTest : public wq5test::ModelTest {
public:
    // The engine runs for the whole test. EXPECT is used because ASSERT returns a value-less
    // return, which a constructor does not allow in GoogleTest.
    AuxFrameworkTest() { EXPECT_EQ(mzComEngineStartup(), 0u); }
    ~AuxFrameworkTest() override {
        // Shuts down while core is still alive, since the members are destroyed after this body.
        while (mzComEngineStartCount() > 0)
            mzComEngineShutdown();
    }

    const Wq5CoreControl* control() const { return core.control(); }
    // Take this before the call under test and pass it to Journal as from; earlier lines then stay
    // out of the result.
    size_t JournalSize() const { return core.journal().size(); }
    // The journal lines from `from` on that begin with the prefix.
    Lines Journal(size_t from, const std::string& prefix) const {
        const Lines all = core.journal();
        Lines out;
        for (size_t i = from; i < all.size(); ++i)
            if (all[i].rfind(prefix, 0) == 0) out.push_back(all[i]);
        return out;
    }
    // An attachment of the name with the bytes, below a fresh document.
    mAttachmentC Attachment(const std::string& name, const std::string& bytes,
                            const std::string& ident = "id") {
        metaTreePtrT doc = Doc("DOC{ATTACH{NAME{\"\"} IDENT{\"" + ident + "\"} MIMETYPE{\"model/step\"}}}");
        const mAttachmentC attachment(Child(doc, 0), 0);
        // The name is set as a value instead of being written into the tree text above, so names
        // with backslashes such as "c:\x\y" do not pass through the text's parser.
        metaObjStrC(attachment.getChild("NAME"), 0).setValue(mzComStringC::fromUtf8(name.c_str()));
        attachment.getData().setData(bytes.data(), static_cast<int32_t>(bytes.size()), 0);
        return attachment;
    }

    wq5test::InstalledCore core;
    wq5test::TempDir dir;
};

// --- Digest names

TEST_F(AuxFrameworkTest, TheDigestGetsTextAlphabetAndLengthInOrder) {
    metaTreePtrT node = Doc("OBJ{NAME{\"\"} SHORTNAME{\"\"} X{1}}");
    const metaObjectC view(node, 0);
    const std::string text = view.toText(1, 0).toUtf8();
    size_t from = JournalSize();
    // The answer has 10 characters and so fits the limit of 12; it must come back unchanged.
    control()->setScriptAnswer("helpfu", "MD5Calculate", "text:abcdefgh12");
    EXPECT_EQ(getNameLimited(view, 12).toUtf8(), "abcdefgh12");
    // The first argument is the text of the whole object, its empty NAME and SHORTNAME included.
    // The journal writes the inner quotes without escaping them.
    EXPECT_EQ(Journal(from, "call helpfu"),
              Lines{"call helpfu MD5Calculate(\"OBJ{NAME{\"\"} SHORTNAME{\"\"} X{1}}\", "
                    "\"abcdefghijklmnopqrstuvwxyz0123456789\", 12)"});
    EXPECT_EQ(text, "OBJ{NAME{\"\"} SHORTNAME{\"\"} X{1}}") << "the tree's one-line text";
    EXPECT_EQ(Journal(from, "create vuredoru.helpfu").size(), 1u) << "created for each use";

    // digest tells whether the helper's answer becomes the name. "too-long-for-the-limit" has 22
    // characters against a limit of 12, so it is dropped rather than cut; an empty answer, a
    // raised error and an unregistered class are dropped too. The name then begins with "VLT_".
    struct Case {
        const char* answer; // null: the class is not registered
        int32_t limit;
        bool digest;
    } cases[] = {
        {"text:abcdefgh12", 12, true}, {"text:too-long-for-the-limit", 12, false}, // never longer than asked
        {"text:", 12, false},          {"raise:no helper", 12, false},
        {"int:5", 12, true}, // converted to text
        {nullptr, 12, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answer ? c.answer : "unregistered");
        // The last row leaves the class unregistered, which is why it is registered again after
        // the loop.
        control()->setHelperClass("vuredoru.helpfu", c.answer != nullptr);
        if (c.answer) control()->setScriptAnswer("helpfu", "MD5Calculate", c.answer);
        const std::string name = makeShortName(view, c.limit).toUtf8();
        EXPECT_FALSE(name.empty());
        // The limit holds for the fallback name as well as for the digest.
        EXPECT_LE(name.size(), static_cast<size_t>(c.limit));
        EXPECT_EQ(name.rfind("VLT_", 0) != 0, c.digest) << name;
    }
    // A short name that strips to too few characters goes to the digest before the CRC.
    control()->setHelperClass("vuredoru.helpfu", 1);
    control()->setScriptAnswer("helpfu", "MD5Calculate", "text:dgst");
    // The nine letters and eight underscores make 17 characters, one more than the limit of 16, so
    // this short name cannot be used as it stands.
    metaObjStrC(view.getChild("SHORTNAME"), 0).setValue("a_b_c_d_e_f_g_h_i");
    EXPECT_EQ(makeShortName(view, 16).toUtf8(), "dgst");
    // Without a row the stand-in's own digest: stable, of the asked length, from the alphabet.
    control()->setScriptAnswer("helpfu", "MD5Calculate", nullptr);
    // No scripted answer is set any more, so two calls must agree by themselves.
    const std::string own = makeDigestName(node, 16).toUtf8();
    EXPECT_EQ(own.size(), 16u);
    EXPECT_EQ(own, makeDigestName(node, 16).toUtf8());
    EXPECT_EQ(own.find_first_not_of("abcdefghijklmnopqrstuvwxyz0123456789"), std::string::npos);
}

// --- Attachments with the recording stand-ins

TEST_F(AuxFrameworkTest, SaveAsWritesEqualTypesAndConvertsOthersInFormatOrder) {
    const fs::path out = dir.path() / "out";
    fs::create_directories(out);
    const mAttachmentC attachment = Attachment("model.STP", "step bytes");
    // Equal extensions ignoring case: the bytes, no conversion.
    size_t from = JournalSize();
    // saveAs answers 1 when the bytes were written as they are, 2 when the manager converted them
    // and 0 when neither happened. The formats "A,B" play no part here, as ".STP" and ".stp" count
    // as equal.
    EXPECT_EQ(attachment.saveAs(mzComStringC((out / "model.stp").c_str()), mzComStringC("A,B")), 1);
    EXPECT_EQ(ReadBytes(out / "model.stp"), "step bytes");
    EXPECT_EQ(Journal(from, "call geoformatmgr"), Lines{});
    // The checks in the loop below expect an empty folder.
    fs::remove(out / "model.stp");

    // Formats are tried from left to right until one succeeds, and an empty entry ends the list.
    // "A,,B" therefore tries A, stops at the gap and gives 0 although B would succeed; ",A" tries
    // nothing.
    struct Case {
        const char* formats;
        std::vector<const char*> succeed;
        int32_t result;
        Lines tried;
    } cases[] = {
        {"A,B,C", {"B"}, 2, {"A", "B"}},
        {"A,B,C", {}, 0, {"A", "B", "C"}},
        {"", {"A"}, 0, {}},
        {"A,,B", {"B"}, 0, {"A"}},
        {",A", {"A"}, 0, {}},
        {"A,", {}, 0, {"A"}},
    };
    const std::string target = (out / "model.igs").string();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.formats);
        // Answers for this class are keyed by the format, not by the method name. All three are
        // set back to failure first, so a success from the previous row cannot carry over.
        for (const char* f : {"A", "B", "C"})
            control()->setScriptAnswer("geoformatmgr", f, "int:0");
        for (const char* f : c.succeed)
            control()->setScriptAnswer("geoformatmgr", f, "int:1");
        from = JournalSize();
        EXPECT_EQ(attachment.saveAs(mzComStringC(target.c_str()), mzComStringC(c.formats)), c.result);
        const Lines calls = Journal(from, "call geoformatmgr");
        // Has to stop the test on a mismatch, because the loop indexes c.tried by the position of
        // the call.
        ASSERT_EQ(calls.size(), c.tried.size());
        for (size_t i = 0; i < calls.size(); ++i) {
            // The temporary copy, the target, the format and empty options, in this order.
            EXPECT_NE(calls[i].find("convertFile(\"" + out.string() + "/~model-"), std::string::npos)
                << calls[i];
            // The copy's name has a varying part between "~model-" and ".STP", so the line is
            // checked in two pieces around it.
            EXPECT_NE(calls[i].find(".STP\", \"" + target + "\", \"" + c.tried[i] + "\", \"\")"),
                      std::string::npos)
                << calls[i];
        }
        // Empty even after result 2: the recording manager only answers and writes no target, so
        // the one file that could remain is the temporary copy.
        EXPECT_EQ(FilesIn(out), std::set<std::string>{}) << "no temporary file remains";
    }
}

TEST_F(AuxFrameworkTest, ConvertToAlwaysAsksTheManager) {
    const fs::path out = dir.path() / "out";
    fs::create_directories(out);
    // Source and target share the extension ".stp". saveAs would just write the bytes here,
    // whereas convertTo must still go to the manager and answer 2.
    const mAttachmentC attachment = Attachment("model.stp", "bytes");
    control()->setScriptAnswer("geoformatmgr", "STEP", "int:1");
    size_t from = JournalSize();
    const std::string target = (out / "model.stp").string();
    EXPECT_EQ(attachment.convertTo(mzComStringC(target.c_str()), mzComStringC("STEP"), mzComStringC("opt=1")),
              2);
    const Lines calls = Journal(from, "call geoformatmgr");
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_NE(calls[0].find("\", \"" + target + "\", \"STEP\", \"opt=1\")"), std::string::npos);
    // An error raised by the manager becomes result 0 and does not reach the caller; the temporary
    // copy is removed on this way out too.
    control()->setScriptAnswer("geoformatmgr", "STEP", "raise:manager failed");
    EXPECT_EQ(attachment.convertTo(mzComStringC(target.c_str()), mzComStringC("STEP"), mzComStringC("")), 0);
    EXPECT_EQ(FilesIn(out), std::set<std::string>{});
}

TEST_F(AuxFrameworkTest, PathCallFailuresConvertNothing) {
    const fs::path out = dir.path() / "out";
    fs::create_directories(out);
    const mAttachmentC attachment = Attachment("model.stp", "bytes");
    // The manager would accept IGES, so a 0 below comes from the path call and not from the
    // conversion.
    control()->setScriptAnswer("geoformatmgr", "IGES", "int:1");
    const std::string target = (out / "model.igs").string();
    // A path that cannot be put together stops the work before the manager is asked. A failed
    // unlink comes after the conversion, so it leaves the result at 2.
    struct Case {
        const char* member;
        const char* answer;
        int32_t result;
    } cases[] = {
        {"append", "int:0", 0},
        {"append", "raise:refused", 0},
        {"native", "text:", 0},
        {"unlink", "int:0", 2}, // the copy is still removed directly
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.member) + " " + c.answer);
        control()->setScriptAnswer("pathname", c.member, c.answer);
        const size_t from = JournalSize();
        EXPECT_EQ(attachment.saveAs(mzComStringC(target.c_str()), mzComStringC("IGES")), c.result);
        if (c.result == 0) {
            EXPECT_EQ(Journal(from, "call geoformatmgr"), Lines{});
        }
        // Takes the scripted answer away again, so the next row has just one failing member.
        control()->setScriptAnswer("pathname", c.member, nullptr);
        EXPECT_EQ(FilesIn(out), std::set<std::string>{});
    }
    // Without the path class nothing is written or converted.
    control()->setHelperClass("vuredoru.pathname", 0);
    EXPECT_EQ(attachment.saveAs(mzComStringC(target.c_str()), mzComStringC("IGES")), 0);
    EXPECT_EQ(FilesIn(out), std::set<std::string>{});
    control()->setHelperClass("vuredoru.pathname", 1);
    // Without the manager the copy is written and removed again.
    control()->setHelperClass("vuredoru.geoformatmgr", 0);
    // The path class is back, so this 0 is due to the absent manager alone.
    EXPECT_EQ(attachment.saveAs(mzComStringC(target.c_str()), mzComStringC("IGES")), 0);
    EXPECT_EQ(FilesIn(out), std::set<std::string>{});
}

TEST_F(AuxFrameworkTest, HostileNamesNeverReachOutsideTheTargetFolder) {
    const fs::path root = dir.path();
    const fs::path out = root / "a" / "out";
    fs::create_directories(out);
    // Files that a name with a path would hit: beside the target folder, above it, and the
    // attachment's own name in the target folder.
    dir.write("a/b.step", "outside");
    dir.write("b.step", "above");
    dir.write("a/out/model.step", "mine");
    dir.write("a/out/y", "mine too");
    const std::set<std::string> before = FilesIn(root);
    // With a manager that succeeds, result 0 can only stem from the attachment's name.
    control()->setScriptAnswer("geoformatmgr", "IGES", "int:1");
    // Result 0 belongs to names with no usable last part: "", ".", ".." and "sub/". The others
    // convert, with folders in front of the last part ignored for both kinds of slash, as in
    // "../b.step" and "..\..\b.step".
    struct Case {
        const char* name;
        int32_t result;
    } cases[] = {
        {"..", 0},         {"a/../../b.step", 2}, {"c:\\x\\y", 2},    {"", 0},
        {".", 0},          {"../b.step", 2},      {"/etc/passwd", 2}, {"..\\..\\b.step", 2},
        {"model.step", 2}, {"sub/", 0},           {"noext", 2},
    };
    const std::string target = (out / "model.igs").string();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const mAttachmentC attachment = Attachment(c.name, "bytes");
        const size_t from = JournalSize();
        EXPECT_EQ(attachment.saveAs(mzComStringC(target.c_str()), mzComStringC("IGES")), c.result);
        // Compares the tree from the root down, so a file created beside or above the target
        // folder shows up as well as a copy left in it.
        EXPECT_EQ(FilesIn(root), before);
        // The source handed to the manager must lie directly in the target folder and begin with
        // "~", whatever path the name carries.
        for (const std::string& line : Journal(from, "call geoformatmgr"))
            EXPECT_NE(line.find("convertFile(\"" + out.string() + "/~"), std::string::npos) << line;
        // FilesIn sees names only; an overwritten file would pass that check, so the contents are
        // compared too.
        EXPECT_EQ(ReadBytes(out / "model.step"), "mine");
        EXPECT_EQ(ReadBytes(root / "a" / "b.step"), "outside");
    }
}

TEST_F(AuxFrameworkTest, PathObjectsAnswerTheirParts) {
    // Parts are joined with "/", and backslashes inside a part stay. "/tmp/a.b/" plus "noext" gets
    // no second slash, and its extension is "" because the dot belongs to the folder. For
    // "x.tar.gz" the extension starts at the last dot, giving ".gz".
    struct Case {
        std::vector<const char*> parts;
        const char* native;
        const char* path;
        const char* name;
        const char* ext;
    } cases[] = {
        {{"C:\\out", "model.igs"}, "C:\\out/model.igs", "C:\\out", "model.igs", ".igs"},
        {{"/tmp/a.b/", "noext"}, "/tmp/a.b/noext", "/tmp/a.b", "noext", ""},
        {{"x.tar.gz"}, "x.tar.gz", "", "x.tar.gz", ".gz"},
        {{}, "", "", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.native);
        const mzIDispatchC path = createPathName();
        for (const char* part : c.parts)
            EXPECT_EQ(pathNameAppend(path, mzComStringC(part)), 1);
        EXPECT_EQ(pathNameNative(path).toUtf8(), c.native);
        EXPECT_EQ(dispatchValueText(pathNameGetPath(path)).toUtf8(), c.path);
        EXPECT_EQ(dispatchValueText(pathNameGetName(path)).toUtf8(), c.name);
        EXPECT_EQ(pathNameExt(path).toUtf8(), c.ext);
        EXPECT_EQ(pathNameUnlink(path), 0) << "nothing of that name exists";
    }
    // Appending nothing counts as a failure, unlike the 1 for each part above.
    EXPECT_EQ(pathNameAppend(createPathName(), mzComStringC("")), 0);
    const size_t from = JournalSize();
    pathNameAppend(createPathName(), mzComStringC("C:\\a"));
    // The four rows made objects 1 to 4 and the empty append the fifth, so this one is the sixth.
    // Adding a row to the table changes the number.
    EXPECT_EQ(Journal(from, "call pathname"), Lines{"call pathname6 append(\"C:\\a\")"})
        << "numbered per object";
    // Without a registered class every wrapper answers nothing.
    control()->setHelperClass("vuredoru.pathname", 0);
    // An empty dispatch is what callers get without the class; the calls below show that the
    // wrappers accept it and answer 0 or "".
    const mzIDispatchC none = createPathName();
    EXPECT_TRUE(none.isEmpty());
    EXPECT_EQ(pathNameAppend(none, mzComStringC("a")), 0);
    EXPECT_EQ(pathNameNative(none).toUtf8(), "");
    EXPECT_EQ(dispatchValueText(pathNameGetPath(none)).toUtf8(), "");
}

TEST_F(AuxFrameworkTest, AttachmentsAreFoundByIdentAndMimeType) {
    // OTHER has a matching IDENT but is not an ATTACH, so it is neither counted nor found. The
    // second ATTACH is the third child, yet has index 1.
    metaTreePtrT doc =
        Doc("DOC{ATTACH{IDENT{\"a\"} MIMETYPE{\"image/png\"}} OTHER{IDENT{\"a\"}} "
            "ATTACH{IDENT{\"a\"} MIMETYPE{\"model/step\"}} ATTACH{IDENT{\"A\"} MIMETYPE{\"x\"}}}");
    const metaObjectC owner(doc, 0);
    EXPECT_EQ(getAttachmentCount(owner), 3);
    // The MIME type matches on a part of it, and "" matches any. "a" with "step" passes over
    // image/png at index 0 and finds index 1. Both texts are case-sensitive: "STEP" finds nothing,
    // and "A" finds index 2 instead of 0.
    struct Case {
        const char* ident;
        const char* mime;
        int32_t index; // among ATTACH children; -1: none
    } cases[] = {
        {"a", "", 0}, {"a", "step", 1}, {"a", "model", 1}, {"a", "STEP", -1}, {"A", "", 2}, {"b", "", -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.ident) + "/" + c.mime);
        // Compares nodes, not contents, so the very same attachment must be found; no match means
        // a null node.
        EXPECT_EQ(findAttachment(owner, mzComStringC(c.ident), mzComStringC(c.mime)).getNode(),
                  c.index < 0 ? nullptr : getAttachmentAt(owner, c.index).getNode());
    }
}

// --- Real files

// A geometry-format manager over Open CASCADE: "IGES" and "STEP" targets from a STEP source.
mzStatus Convert(const std::string& name, uint32_t, const mzComVariantArrayC& arguments,
                 mzComVariantC& result, mzComPtrT<mzIException>&) {
    // A call with another name or argument count fails with a non-zero status. A conversion that
    // does not work out is different: it returns status 0 with the result 0.
    if (name != "convertFile" || arguments.count() != 4) return 1;
    mzComStringC source, target, format;
    arguments.at(0).toString(source);
    arguments.at(1).toString(target);
    arguments.at(2).toString(format);
    STEPControl_Reader reader;
    int32_t ok = 0;
    // The order matters: roots can be transferred only after the file was read, and OneShape below
    // needs them transferred. Any format other than "IGES" leaves ok at 0.
    if (reader.ReadFile(source.toUtf8().c_str()) == IFSelect_RetDone && reader.TransferRoots() > 0 &&
        format.toUtf8() == "IGES") {
        // Sets up Open CASCADE's IGES parameters, which the writer relies on; it has to come
        // before the writer is constructed.
        IGESControl_Controller::Init();
        // Millimetres as the unit, and mode 1 to write solids as BRep entities instead of separate
        // faces.
        IGESControl_Writer writer("MM", 1);
        if (writer.AddShape(reader.OneShape())) {
            // Completes the model after the last AddShape and before Write.
            writer.ComputeModel();
            ok = writer.Write(target.toUtf8().c_str()) ? 1 : 0;
        }
    }
    result = mzComVariantC(ok);
    return 0;
}

mzStatus MakeManager(mzComDefaultClassFactory*, mzIUnknown*, mzComPtrT<mzIUnknown>& out) {
    // Every creation wraps Convert in a new scripted object, handed out as mzIUnknown.
    out = mzComPtrT<mzIUnknown>::queryFrom(wq5test::Scripted(Convert).get());
    return 0;
}

int Faces(const TopoDS_Shape& shape) {
    int n = 0;
    // The explorer visits a face once for each place it occurs in, so a shared face counts more
    // than once.
    for (TopExp_Explorer e(shape, TopAbs_FACE); e.More(); e.Next())
        ++n;
    return n;
}

TEST_F(AuxFrameworkTest, LinkrodsIsSavedAsStepAndConvertedToIges) {
    const fs::path sample = WQ5_OCCT_LINKRODS;
    if (!fs::exists(sample)) GTEST_SKIP() << "occt-misc is not installed";
    const fs::path out = dir.path() / "out";
    fs::create_directories(out);
    // Has the name of the attachment and lies in the target folder, where the temporary copy is
    // also written; the conversion must leave it alone.
    dir.write("out/linkrods.step", "an unrelated file of the attachment's name");
    metaTreePtrT doc = Doc("DOC{ATTACH{NAME{\"linkrods.step\"} IDENT{\"geo\"} MIMETYPE{\"model/step\"}}}");
    const mAttachmentC attachment =
        findAttachment(metaObjectC(doc, 0), mzComStringC("geo"), mzComStringC(""));
    ASSERT_EQ(attachment.loadFile(mzComStringC(sample.c_str())), 1);

    // ".STEP" and ".step" are equal ignoring case, so the bytes are written with result 1 and
    // "IGES" is not used.
    EXPECT_EQ(attachment.saveAs(mzComStringC((out / "copy.STEP").c_str()), mzComStringC("IGES")), 1);
    EXPECT_EQ(ReadBytes(out / "copy.STEP"), ReadBytes(sample));

    // The test's manager takes the place of the recording one.
    control()->setHelperClass("vuredoru.geoformatmgr", 0);
    // Registered under the same class name, so saveAs reaches Open CASCADE by its usual way and
    // needs no change for the test.
    mzComPtrT<mzComDefaultClassFactory> factory(new mzComDefaultClassFactory);
    factory->registerCreator(mzIIDS("vuredoru.geoformatmgr"), MakeManager);
    uint32_t cookie = 0;
    ASSERT_EQ(registerClassObject(static_cast<mzIClassFactory*>(factory.get()), cookie), 0u);
    EXPECT_EQ(attachment.saveAs(mzComStringC((out / "linkrods.igs").c_str()), mzComStringC("IGES")), 2);
    // The cookie from the registration withdraws this factory again, so that it does not outlive
    // the test's use of it.
    EXPECT_EQ(revokeClassObject(cookie), 0u);

    // The exact set also shows that no "~" copy was left after a real conversion.
    EXPECT_EQ(FilesIn(out), (std::set<std::string>{"copy.STEP", "linkrods.igs", "linkrods.step"}));
    EXPECT_EQ(ReadBytes(out / "linkrods.step"), "an unrelated file of the attachment's name");
    // A STEP and an IGES file cannot be compared byte by byte, so both are read back and their
    // face counts compared.
    STEPControl_Reader step;
    ASSERT_EQ(step.ReadFile(sample.c_str()), IFSelect_RetDone);
    step.TransferRoots();
    IGESControl_Reader iges;
    ASSERT_EQ(iges.ReadFile((out / "linkrods.igs").c_str()), IFSelect_RetDone);
    iges.TransferRoots();
    const int faces = Faces(step.OneShape());
    // Without this, two empty shapes would agree at 0 faces and the test would pass.
    EXPECT_GT(faces, 0);
    EXPECT_EQ(Faces(iges.OneShape()), faces);
}

} // namespace
