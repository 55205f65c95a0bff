/*
 * Checks how a material travels as bytes: over the clipboard, as a blob decoded with or without a
 * cache, and with the display text attached to it as extended information. The clipboard is shared
 * state here: Put adds one format to what is already there, while CopyToClipboard replaces
 * everything. Put, ClipboardText and Clear open and close it themselves, so a test must not hold
 * it open when calling them. The last test covers which model names the preview accepts from a
 * record.
 */
#include "api/wrappers/material_transfer.h"

#include "api/wrappers/material_preview.h"

#include "engine/scene/loader_api.h"
#include "engine/scene/loaders.h"
#include "platform/com/hglobal.h"
#include "platform/user32/user32.h"
#include "tests/support/engine_fixture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

using namespace qornvis;

class MaterialTransfer : public wq5test::EngineTest {
protected:
    // Colours of 0 and 1 only: blobs keep colours as bytes.
    static MaterialRecord Record() {
        // The empty braces leave the texture name pointers null; tests that need names set them on
        // their own copy.
        MaterialRecord r{};
        r.diffuse = {1, 0, 0, 1};
        r.ambient = {0, 0, 1, 1};
        r.specular = {1, 1, 1, 1};
        r.power = 12;
        r.keepDiffuse = 1;
        return r;
    }
    // Puts the bytes under the format, and the text as CF_TEXT when given.
    static void Put(UINT format, const void* bytes, size_t size) {
        // A failed ASSERT leaves only this helper, and the calling test runs on.
        ASSERT_TRUE(OpenClipboard(nullptr));
        HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, size);
        std::memcpy(GlobalLock(memory), bytes, size);
        GlobalUnlock(memory);
        // Once this succeeds the clipboard owns the memory, so it is not freed here. Nothing is
        // emptied first, and data under other formats stays.
        EXPECT_TRUE(SetClipboardData(format, memory));
        CloseClipboard();
    }
    static std::string ClipboardText() {
        // A marker instead of an empty string, so a clipboard that would not open is not mistaken
        // for one without text.
        if (!OpenClipboard(nullptr)) return "(closed)";
        std::string text;
        if (HGLOBAL h = GetClipboardData(CF_TEXT)) {
            // Copied before the clipboard closes, since the handle belongs to it. Reading stops at
            // the terminating null, which is why the callers of Put count it: 4 for "old", 6 for
            // "hello".
            text = static_cast<const char*>(GlobalLock(h));
            GlobalUnlock(h);
        }
        CloseClipboard();
        return text;
    }
    static void Clear() {
        ASSERT_TRUE(OpenClipboard(nullptr));
        EmptyClipboard();
        CloseClipboard();
    }
};

TEST_F(MaterialTransfer, CopyAndPasteKeepTheRecordAndTheDisplayText) {
    qvhMaterialWrapper original(Record());
    ASSERT_TRUE(original.IsValid());
    // The test has to free this record, which it does at the end; the reference taken below points
    // into it and is dead after that.
    MaterialRecord* made = original.GetRecord();
    ASSERT_NE(made, nullptr);
    const MaterialRecord& record = *made;
    ASSERT_TRUE(original.EqualsRecord(record));
    const UINT format = MaterialClipboardFormat();
    // Registered formats lie from 0xC000 to 0xFFFF, and registering a name again returns the same
    // number.
    EXPECT_GE(format, 0xC000u);
    EXPECT_EQ(format, RegisterClipboardFormatA("KELVORA_CF_CF_MATERIAL"));

    struct Case {
        size_t length, kept;
    };
    // 1023 characters are the most that come back with the material. Of 1500, the clipboard's own
    // text holds all and the pasted material the first 1023.
    for (const Case c : {Case{1, 1}, Case{1023, 1023}, Case{1500, 1023}}) {
        SCOPED_TRACE(c.length);
        std::string text(c.length, 'x');
        text[0] = 'A';
        ASSERT_TRUE(CXFPHelperTemplate<qvhMaterialWrapper>(original).SetDisplayText(text));
        ASSERT_TRUE(original.CopyToClipboard());
        EXPECT_TRUE(IsMaterialOnClipboard());
        EXPECT_EQ(ClipboardText(), text); // the whole text is placed
        const qvhMaterialWrapper pasted = PasteFromClipboard();
        ASSERT_TRUE(pasted.IsValid());
        EXPECT_NE(pasted.Get(), original.Get());
        EXPECT_TRUE(pasted.EqualsRecord(record));
        EXPECT_EQ(CXFPHelperTemplate<qvhMaterialWrapper>(pasted).GetDisplayText(), text.substr(0, c.kept));
    }
    // A different record is told apart.
    MaterialRecord other = Record();
    other.power = 13;
    EXPECT_FALSE(original.EqualsRecord(other));
    FreeMaterialRecord(&made);
}

TEST_F(MaterialTransfer, ACopyWithoutDisplayTextSetsOnlyTheMaterial) {
    // Old text is placed first so that there is something to lose: if it survived the copy, it
    // would sit beside a material it does not belong to.
    Put(CF_TEXT, "old", 4);
    qvhMaterialWrapper plain(0.5f, 0.5f, 0.5f);
    ASSERT_TRUE(plain.CopyToClipboard());
    EXPECT_EQ(CountClipboardFormats(), 1);
    EXPECT_TRUE(IsMaterialOnClipboard());
    EXPECT_FALSE(IsClipboardFormatAvailable(CF_TEXT));
    const qvhMaterialWrapper pasted = PasteFromClipboard();
    ASSERT_TRUE(pasted.IsValid());
    std::string text;
    EXPECT_FALSE(CXFPHelperTemplate<qvhMaterialWrapper>(pasted).GetDisplayText(text));

    // An empty wrapper copies nothing.
    EXPECT_FALSE(qvhMaterialWrapper::Empty().CopyToClipboard());
    // The refused copy did not empty the clipboard, so the earlier material is still there.
    EXPECT_TRUE(IsMaterialOnClipboard());
}

TEST_F(MaterialTransfer, TextOnlyOrBrokenDataPastesAnEmptyWrapper) {
    Clear();
    Put(CF_TEXT, "hello", 6);
    EXPECT_FALSE(IsMaterialOnClipboard());
    EXPECT_FALSE(PasteFromClipboard().IsValid());
    EXPECT_EQ(ClipboardText(), "hello");

    const BYTE junk[5] = {1, 2, 3, 4, 5};
    Put(MaterialClipboardFormat(), junk, sizeof junk);
    // Only the presence of the format is tested, not its bytes, so a true answer does not promise
    // that the paste will succeed.
    EXPECT_TRUE(IsMaterialOnClipboard());
    EXPECT_FALSE(PasteFromClipboard().IsValid());
    EXPECT_EQ(ClipboardText(), "hello");
    EXPECT_EQ(GetOpenClipboardWindow(), nullptr);
    EXPECT_TRUE(OpenClipboard(nullptr)); // closed again after the paste
    CloseClipboard();
}

struct Requests {
    std::vector<std::string> names;
};

// Notes the name and reports it as not found, so no file is read and the names list shows exactly
// what got as far as a read.
int RecordRead(const LoaderRequest* request, BYTE**, DWORD*, char**, DWORD*) {
    static_cast<Requests*>(request->userData)->names.emplace_back(request->name);
    return kLoaderNotFound;
}
// RecordRead hands out no buffers, so there is nothing to free.
void FreeNothing(void*, BYTE*, char*, DWORD, LoadedPart_*) {}

TEST_F(MaterialTransfer, PastedNamesLoadOnlyInsideTheLoadersFolders) {
    // The loader passes this object's address back through userData, so it has to outlive the
    // loader, which is destroyed at the end of the test.
    Requests requests;
    const LoaderCallbacks callbacks{RecordRead, FreeNothing, nullptr, &requests, nullptr, nullptr, nullptr};
    Loader_* loader = nullptr;
    ASSERT_EQ(CreateLoader(kLoaderKindTexture, &callbacks, TRUE, &loader), S_OK);

    // Absolute paths, climbs above the folder, drive and share names, with either slash.
    // "maps/../../up.png" goes down one level and up two, so it ends outside although it starts
    // inside; "c:t.png" is relative to a drive's current folder.
    const char* const outside[] = {"/etc/passwd",  "..\\up.png", "maps/../../up.png",
                                   "C:\\t.png",    "c:t.png",    "\\\\host\\share\\t.png",
                                   "//host/t.png", ".."};
    for (const char* name : outside) {
        SCOPED_TRACE(name);
        MaterialRecord record = Record();
        // The record takes pointers to writable characters, so the string must live until the blob
        // is made.
        std::string copy(name);
        record.colorTextureName = copy.data();
        record.reflectionTextureName = copy.data();
        BYTE* blob = nullptr;
        DWORD size = 0;
        ASSERT_EQ(MaterialRecordToBlob(&record, &blob, &size), S_OK);
        Put(MaterialClipboardFormat(), blob, size);
        // Put has copied the bytes, so the blob can go before the paste. FreeBlob also clears the
        // caller's pointer and size.
        FreeBlob(&blob, &size);
        EXPECT_EQ(blob, nullptr);
        EXPECT_EQ(size, 0u);
        EXPECT_TRUE(PasteFromClipboard().IsValid()); // the material stays, without the names
    }
    // front() is evaluated only when the check fails, and then the list has an entry.
    EXPECT_TRUE(requests.names.empty()) << requests.names.front();

    MaterialRecord record = Record();
    std::string inside("maps\\wood.png");
    record.colorTextureName = inside.data();
    BYTE* blob = nullptr;
    DWORD size = 0;
    ASSERT_EQ(MaterialRecordToBlob(&record, &blob, &size), S_OK);
    Put(MaterialClipboardFormat(), blob, size);
    FreeBlob(&blob, &size);
    EXPECT_TRUE(PasteFromClipboard().IsValid());
    // The counterpart to the empty list above: a contained name does reach the loader, once and
    // with its backslash unchanged, so the silence before was a refusal and not an unused loader.
    ASSERT_EQ(requests.names.size(), 1u);
    EXPECT_EQ(requests.names[0], inside);
    EXPECT_EQ(DestroyLoader(&loader), S_OK);
}

// Finds one material for every record.
class OneMaterialCache : public IQVMaterialCache {
public:
    explicit OneMaterialCache(const qvhMaterialWrapper& m) : material(m) {}
    // Ignores the record, so a decode that returns this material must have come through the cache.
    bool Find(const MaterialRecord&, qvhMaterialWrapper& out) override {
        ++asked;
        out = material;
        return true;
    }
    qvhMaterialWrapper material;
    int asked = 0;
};

TEST_F(MaterialTransfer, BlobsDecodeThroughTheCacheFirst) {
    qvhMaterialWrapper original(Record());
    BYTE* blob = nullptr;
    DWORD size = 0;
    ASSERT_TRUE(original.ToBlob(&blob, &size));
    OneMaterialCache cache(original);
    Material_* material = nullptr;
    ASSERT_EQ(CreateMaterialFromBlob(&cache, blob, size, &material), S_OK);
    EXPECT_EQ(material, original.Get());
    EXPECT_EQ(cache.asked, 1);
    // A successful decode hands the caller a reference, with or without a cache, and it is
    // released before the pointer is reused.
    material->Release();
    ASSERT_EQ(CreateMaterialFromBlob(nullptr, blob, size, &material), S_OK);
    EXPECT_NE(material, original.Get());
    material->Release();
    EXPECT_EQ(CreateMaterialFromBlob(nullptr, blob, 3, &material), E_FAIL);
    // The variable still held the released pointer, so the null was written by the failing call.
    EXPECT_EQ(material, nullptr);
    FreeBlob(&blob, &size);
    EXPECT_FALSE(qvhMaterialWrapper::Empty().ToBlob(&blob, &size));
    EXPECT_EQ(qvhMaterialWrapper::Empty().GetRecord(), nullptr);
    EXPECT_FALSE(qvhMaterialWrapper::Empty().EqualsRecord(Record()));
}

TEST_F(MaterialTransfer, ExtendedInformationIsCountedAndKeptPerPart) {
    qvhMaterialWrapper material(1, 1, 1);
    CXFPHelperTemplate<qvhMaterialWrapper> helper(material);
    // With false the call only looks; with true it creates the object if there is none and later
    // returns the same one.
    EXPECT_EQ(helper.GetExtendedInfo(false), nullptr);
    EXPECT_EQ(helper.GetDisplayText(), "");
    CXFPExtendedInfo* info = helper.GetExtendedInfo(true);
    ASSERT_NE(info, nullptr);
    // The returned pointer carries no reference for the caller, so the test does not release it.
    EXPECT_EQ(info->RefCount(), 1); // the part's
    EXPECT_EQ(helper.GetExtendedInfo(true), info);
    EXPECT_TRUE(helper.SetExtension(kExtendedInfoExtension, info)); // the same again: unchanged
    EXPECT_EQ(info->RefCount(), 1);
    EXPECT_TRUE(helper.SetDisplayText("Oak"));
    // A second helper sees the text because it is stored with the material, not in the helper.
    EXPECT_EQ(CXFPHelperTemplate<qvhMaterialWrapper>(material).GetDisplayText(), "Oak");

    // A replaced object loses the part's reference.
    auto* other = new CXFPExtendedInfo;
    // The count goes from 0 to 1 here and to 2 in SetExtension. This reference keeps the object
    // readable by the test whatever the part does.
    other->AddRef(); // this test's
    EXPECT_TRUE(helper.SetExtension(kExtendedInfoExtension, other));
    EXPECT_EQ(other->RefCount(), 2);
    // The text belonged to the replaced object, so it is gone, and info must not be used from here
    // on.
    EXPECT_EQ(helper.GetDisplayText(), "");
    other->Release();

    const qvhMaterialWrapper empty = qvhMaterialWrapper::Empty();
    CXFPHelperTemplate<qvhMaterialWrapper> none(empty);
    EXPECT_FALSE(none.SetDisplayText("x"));
    EXPECT_EQ(none.GetExtension(kExtendedInfoExtension), nullptr);
}

} // namespace

namespace {

// An accepted name comes back unchanged; a refused one gives the same empty string as a missing
// one, so a caller has one case to handle.
TEST(PreviewModelName, OnlyContainedNamesAreLoaded) {
    struct Case {
        const char* name;
        const char* expected;
    };
    const Case cases[] = {
        {nullptr, ""},       {"", ""},           {"ball.x", "ball.x"},  {"models\\ball.x", "models\\ball.x"},
        {"/tmp/ball.x", ""}, {"C:\\ball.x", ""}, {"\\\\host\\b.x", ""}, {"models/../../b.x", ""}};
    for (const Case& c : cases) {
        MaterialRecord record{};
        // A std::string cannot be built from null, so the null row gets an empty string here and a
        // null pointer in the record.
        std::string name = c.name ? c.name : "";
        record.attachedModelName = c.name ? name.data() : nullptr;
        EXPECT_EQ(qornvis::PreviewModelName(record), c.expected) << (c.name ? c.name : "(null)");
    }
}

} // namespace
