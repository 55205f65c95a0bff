// The control read back from a document's storage (the object as inline data or as its file with
// its textures, the background picture), the update notice and the automatic saving of downloads.
#include "platform/com/storage.h"
#include "platform/com/utf16.h"
#include "platform/win32/launch.h"
#include "platform/win32/message_box.h"
#include "player/control/settings.h"
#include "player/services/downloads.h"
#include "tests/engine/scene/texture_fixture.h"
#include "tests/player/control/support.h"
#include "tests/support/byte_writers.h"
#include "tests/support/engine_fixture.h"
#include "tests/support/importer_writers.h"
#include "tests/support/temp_dir.h"

#include <cstring>

using namespace player;
using namespace playertest;
using platform::com::ComPtr;
using wq5test::Bytes;

namespace {

// The square with an external texture named "wall>brick.bmp" at index 0.
Bytes TexturedSquare() {
    // Starts from the plain square and adds the name and a texture list, then wraps the body in an
    // object container. The same bytes serve as file content, inline data and expected result in
    // the tests below.
    wq5test::BodyLayout body = wq5test::SquareLayout();
    body.textureNames = {"wall>brick.bmp"};
    body.records.push_back({256, wq5test::WriteTextureList({{0, true, -1, 0, {}}})});
    return wq5test::WriteObjectContainer(wq5test::WriteObjectBody(body), true);
}

// Builds one index record of fixed size: 4 bytes of index in the machine's byte order, then the
// name in a zero-filled field. A shorter name is therefore terminated by the padding, while a name
// of kStoredTextureRecordSize - 4 bytes or more is cut to the field and leaves no terminating
// zero.
Bytes IndexRecord(uint32_t index, const std::string& name) {
    Bytes record(kStoredTextureRecordSize, 0);
    std::memcpy(record.data(), &index, 4);
    std::memcpy(record.data() + 4, name.data(), std::min(name.size(), kStoredTextureRecordSize - 4));
    return record;
}

// STGM_CREATE replaces a stream of the same name that is already there. A failed ASSERT returns
// from this helper alone, so a caller that must stop as well wraps the call in
// ASSERT_NO_FATAL_FAILURE.
void WriteStream(IStorage* storage, const char16_t* name, const std::string& bytes) {
    ComPtr<IStream> stream;
    ASSERT_EQ(storage->CreateStream(name, STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE, 0, 0,
                                    stream.GetAddressOf()),
              S_OK);
    ULONG written = 0;
    ASSERT_EQ(stream->Write(bytes.data(), static_cast<ULONG>(bytes.size()), &written), S_OK);
}

// Gives each test an empty compound file in memory. A test fills it with SaveContents and the
// stream writers, then hands it to a new control through LoadInto.
class ControlStorage : public wq5test::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        ComPtr<ILockBytes> bytes;
        // TRUE lets the lock bytes free their memory with the last reference. The compound file
        // holds its own reference to them, so the local pointer may go at the end of SetUp.
        ASSERT_EQ(CreateILockBytesOnHGlobal(nullptr, TRUE, bytes.GetAddressOf()), S_OK);
        ASSERT_EQ(StgCreateDocfileOnILockBytes(bytes.Get(),
                                               STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE, 0,
                                               storage.GetAddressOf()),
                  S_OK);
    }
    void TearDown() override {
        // The caches are shared by the controls and outlive them, so they are emptied here; a
        // texture or picture left by one test could otherwise satisfy a lookup or change a count
        // in the next.
        storage = {};
        ReleaseCaches();
        EngineTest::TearDown();
    }
    // "Contents" as a control with these properties saves it.
    void SaveContents(const std::string& backPicture) {
        // A real control writes the stream, so the tests need not know its layout. With an empty
        // backPicture the property is not set at all.
        ComPtr<IWQ5Player2> source = NewControl();
        if (!backPicture.empty()) {
            const std::u16string wide = platform::com::Utf8ToUtf16(backPicture);
            BSTR value = SysAllocString(wide.c_str());
            ASSERT_EQ(source->put_BackPictureURL(value), S_OK);
            SysFreeString(value);
        }
        ComPtr<IPersistStorage> persist;
        ASSERT_EQ(
            source->QueryInterface(IID_IPersistStorage, reinterpret_cast<void**>(persist.GetAddressOf())),
            S_OK);
        // FALSE says that this is not the storage the control was loaded from.
        ASSERT_EQ(persist->Save(storage.Get(), FALSE), S_OK);
    }
    // "Object" and the "Textures" storage with the index record and the image of texture 0.
    void StoreObjectWithTexture(const Bytes& object) {
        WriteStream(storage.Get(), u"Object", std::string(object.begin(), object.end()));
        // The substorage is opened for exclusive use, so it has to be closed before a control can
        // open it in Load; this pointer releases it on return.
        ComPtr<IStorage> textures;
        ASSERT_EQ(storage->CreateStorage(u"Textures", STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE, 0,
                                         0, textures.GetAddressOf()),
                  S_OK);
        // The record's index 0 and the image stream's name "0" belong together: the record
        // supplies the texture's name, the stream its picture.
        const Bytes index = IndexRecord(0, "wall>brick.bmp");
        WriteStream(textures.Get(), u"Index", std::string(index.begin(), index.end()));
        WriteStream(textures.Get(), u"0", wq5test::Bmp8Bytes(2, 2, {0, 1, 2, 3}));
    }
    // Returns the result of Load unchecked, because one test expects it to fail. EXPECT is used
    // since ASSERT can't be used in a function that returns a value.
    HRESULT LoadInto(const ComPtr<IWQ5Player2>& control) {
        ComPtr<IPersistStorage> persist;
        EXPECT_EQ(
            control->QueryInterface(IID_IPersistStorage, reinterpret_cast<void**>(persist.GetAddressOf())),
            S_OK);
        return persist->Load(storage.Get());
    }
    // The document LoadInto reads. A test may put another one in its place, as the save and reload
    // test does.
    ComPtr<IStorage> storage;
};

} // namespace

// Four pieces go in: index 3, index 4 with an unterminated name, index 70000 and the first 100
// bytes of a record. Records 3 and 70000 come out, so a bad record is skipped without ending the
// read. 70000 doesn't fit in 16 bits, which shows that the index is read in full width.
TEST(StoredTextureIndex, RecordsWhoseNameEndsInsideTheirField) {
    Bytes bytes = IndexRecord(3, "wall>brick.bmp");
    const Bytes unterminated = IndexRecord(4, std::string(kStoredTextureRecordSize - 4, 'x'));
    bytes.insert(bytes.end(), unterminated.begin(), unterminated.end());
    const Bytes last = IndexRecord(70000, "wood.jpg");
    bytes.insert(bytes.end(), last.begin(), last.end());
    bytes.insert(bytes.end(), last.begin(), last.begin() + 100); // a cut record
    const std::vector<StoredTexture> records = ReadStoredTextureIndex(bytes);
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[0].index, 3u);
    EXPECT_EQ(records[0].name, "wall>brick.bmp");
    EXPECT_EQ(records[1].index, 70000u);
    EXPECT_EQ(records[1].name, "wood.jpg");
    EXPECT_TRUE(ReadStoredTextureIndex({}).empty());
}

TEST_F(ControlStorage, TheObjectFileItsTexturesAndTheBackPictureComeBack) {
    wq5test::TempDir dir;
    // Set before the control loads, so that its files land in dir. Locals are destroyed in reverse
    // order, so the old setting is back before dir goes.
    const TemporaryFolder temporary(dir.path());
    SaveContents("http://host/back.bmp");
    const Bytes object = TexturedSquare();
    ASSERT_NO_FATAL_FAILURE(StoreObjectWithTexture(object));
    // The picture stored compressed.
    WriteStream(storage.Get(), u"BackPicture", wq5test::SzddLiterals(wq5test::Bmp8Bytes(2, 2, {9, 9, 9, 9})));

    ComPtr<IWQ5Player2> control = NewControl();
    // A plain pointer without a reference of its own: it is valid until control is released
    // further down.
    CPreviewCtrl* ctrl = Ctrl(control);
    ASSERT_EQ(LoadInto(control), S_OK);
    EXPECT_TRUE(ctrl->ObjectsReady());
    const ObjectEntry* e = ctrl->Objects().Find(0);
    ASSERT_TRUE(e && e->object);
    // The stored texture went to the cache, from where the object's texture list took it.
    Texture_* brick = Caches().textures.Find("wall>brick.bmp").Get();
    // Needed before the comparison: a missing cache entry and an unfilled texture slot would both
    // be null and compare equal.
    ASSERT_NE(brick, nullptr);
    ASSERT_FALSE(ctrl->EntryTextures(0).empty());
    EXPECT_EQ(ctrl->EntryTextures(0)[0], brick);
    // The background picture, shown and cached under its address; nothing downloads.
    EXPECT_EQ(ctrl->Background().kind, kBackgroundPicture);
    // The picture's bytes came from the BackPicture stream, but its key is the address that
    // SaveContents stored as a property.
    ASSERT_EQ(Caches().pictures.Size(), 1u);
    EXPECT_EQ(Caches().pictures.KeyAt(0), "http://host/back.bmp");
    EXPECT_EQ(ctrl->FindRunningDownload(kDownloadBackground), nullptr);
    EXPECT_EQ(ctrl->FindRunningDownload(kDownloadMainObject), nullptr);
    // Only the object's copy stays in the temporary folder, until the control goes.
    const std::string copy = ctrl->CurrentObjectCopy();
    // An empty prefix matches every name, so any other file left in the folder makes this fail.
    EXPECT_EQ(FilesStartingWith(dir.path(), ""), std::vector<std::string>{copy});
    EXPECT_EQ(wq5test::ReadFileBytes(copy), std::string(object.begin(), object.end()));
    control = {};
    EXPECT_TRUE(FilesStartingWith(dir.path(), "").empty());
}

// A round trip through two controls: the first loads a hand-made document and saves it into a new
// one, and the second has to load what the first wrote.
TEST_F(ControlStorage, ASavedDocumentKeepsTheObjectAndItsTexturesForAnotherControl) {
    wq5test::TempDir dir;
    const TemporaryFolder temporary(dir.path());
    SaveContents("");
    const Bytes object = TexturedSquare();
    ASSERT_NO_FATAL_FAILURE(StoreObjectWithTexture(object));
    ComPtr<IWQ5Player2> first = NewControl();
    ASSERT_EQ(LoadInto(first), S_OK);
    // Set before Save, since the checks below expect the object and its textures inside the new
    // document.
    ASSERT_EQ(first->put_SaveFilesWithDocument(VARIANT_TRUE), S_OK);

    // Saved into a new document: the object's bytes, the texture index and the texture's image.
    ComPtr<IStorage> saved;
    {
        ComPtr<ILockBytes> bytes;
        ASSERT_EQ(CreateILockBytesOnHGlobal(nullptr, TRUE, bytes.GetAddressOf()), S_OK);
        ASSERT_EQ(StgCreateDocfileOnILockBytes(bytes.Get(),
                                               STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE, 0,
                                               saved.GetAddressOf()),
                  S_OK);
    }
    ComPtr<IPersistStorage> persist;
    ASSERT_EQ(first->QueryInterface(IID_IPersistStorage, reinterpret_cast<void**>(persist.GetAddressOf())),
              S_OK);
    ASSERT_EQ(persist->Save(saved.Get(), FALSE), S_OK);
    {
        // The block closes the exclusively opened substorage and streams before the second control
        // loads the same document.
        ComPtr<IStorage> textures;
        ASSERT_EQ(saved->OpenStorage(u"Textures", nullptr, STGM_READ | STGM_SHARE_EXCLUSIVE, nullptr, 0,
                                     textures.GetAddressOf()),
                  S_OK);
        ComPtr<IStream> index;
        ASSERT_EQ(textures->OpenStream(u"Index", nullptr, STGM_READ | STGM_SHARE_EXCLUSIVE, 0,
                                       index.GetAddressOf()),
                  S_OK);
        Bytes record(kStoredTextureRecordSize + 1);
        ULONG got = 0;
        index->Read(record.data(), static_cast<ULONG>(record.size()), &got);
        // Cut to the bytes really read; otherwise a short stream would be filled up with zeros to
        // a whole record.
        record.resize(got);
        const std::vector<StoredTexture> records = ReadStoredTextureIndex(record);
        ASSERT_EQ(records.size(), 1u);
        EXPECT_EQ(records[0].index, 0u);
        // The texture's cache key: the name from its first ">", upper-cased.
        EXPECT_EQ(records[0].name, ">BRICK.BMP");
        ComPtr<IStream> image;
        EXPECT_EQ(
            textures->OpenStream(u"0", nullptr, STGM_READ | STGM_SHARE_EXCLUSIVE, 0, image.GetAddressOf()),
            S_OK);
    }
    // Both pointers refer to the same control, so both must be dropped before it can go.
    first = {};
    persist = {};
    // Without this the second control could find the texture the first one cached, and the test
    // would prove nothing about the document.
    ReleaseCaches();

    // Another control gets the object and, from the document, its texture.
    storage = saved;
    ComPtr<IWQ5Player2> second = NewControl();
    ASSERT_EQ(LoadInto(second), S_OK);
    EXPECT_TRUE(Ctrl(second)->ObjectsReady());
    ASSERT_FALSE(Ctrl(second)->EntryTextures(0).empty());
    EXPECT_NE(Ctrl(second)->EntryTextures(0)[0], nullptr);
    EXPECT_EQ(wq5test::ReadFileBytes(Ctrl(second)->CurrentObjectCopy()),
              std::string(object.begin(), object.end()));
}

TEST_F(ControlStorage, InlineObjectDataComesBackWithoutAFile) {
    SaveContents("");
    const Bytes object = TexturedSquare();
    // The inline form is a 4-byte length followed by the object: 1000 bytes of object would make a
    // stream of 1004.
    std::string stored(4, '\0');
    const uint32_t length = static_cast<uint32_t>(object.size());
    std::memcpy(stored.data(), &length, 4);
    stored.append(object.begin(), object.end());
    WriteStream(storage.Get(), u"WQ5", stored);
    // "Object" is not read when the inline data is there.
    WriteStream(storage.Get(), u"Object", "not an object");
    ComPtr<IWQ5Player2> control = NewControl();
    ASSERT_EQ(LoadInto(control), S_OK);
    EXPECT_TRUE(Ctrl(control)->ObjectsReady());
    // Inline data is loaded from memory, so there is no copy on disk, unlike an object that came
    // from the "Object" stream.
    EXPECT_TRUE(Ctrl(control)->CurrentObjectCopy().empty());
    ASSERT_NE(Ctrl(control)->Objects().Find(0), nullptr);
    EXPECT_NE(Ctrl(control)->Objects().Find(0)->object, nullptr);
}

// SetUp leaves the storage empty and SaveContents is not called, so Load finds no "Contents"
// stream. The test asks for a failure, not for a particular code.
TEST_F(ControlStorage, AStorageWithoutContentsIsRefused) {
    ComPtr<IWQ5Player2> control = NewControl();
    EXPECT_TRUE(FAILED(LoadInto(control)));
    EXPECT_FALSE(Ctrl(control)->ObjectsReady());
}

TEST_F(ControlStorage, TheUpdateNoticeAsksAndOpensTheNewVersionPage) {
    wq5test::TempDir dir;
    const std::string info = dir.write("info.txt", "XX: A new version\r\n").string();
    ComPtr<IWQ5Player2> control = NewControl();
    CPreviewCtrl* ctrl = Ctrl(control);
    // Both answers run on the same control. No must open nothing and Yes one page, which is why
    // exactly one launch is expected after the loop.
    for (int answer : {IDNO, IDYES}) {
        // Nothing is transferred: the download object just carries the kind, and the local file is
        // handed over as if it had arrived from the address.
        CAsyncDownload download(nullptr);
        download.kind = kDownloadVersionInfo;
        ctrl->TakeDownloadedFile(&download, info.c_str(), "http://host/info.txt", true);
        ASSERT_FALSE(ctrl->UpdateNoticeText().empty());
        // The answer must be set before the notice is shown, as the box is answered from it. The
        // list of calls keeps growing, so the checks compare with the count taken here.
        platform::testing::SetMessageBoxAnswer(answer);
        const size_t boxes = platform::testing::MessageBoxCalls().size();
        ctrl->ShowUpdateNotice();
        const auto calls = platform::testing::MessageBoxCalls();
        ASSERT_EQ(calls.size(), boxes + 1);
        EXPECT_EQ(calls.back().caption, "Versioncheck");
        // rfind with position 0 tests for a prefix. The "XX: " mark is gone from the text, and
        // whatever follows the arrow is left open.
        EXPECT_EQ(calls.back().text.rfind("A new version\r\n2,0,0,82 --->>> ", 0), 0u) << calls.back().text;
        // The mask drops the icon and default-button bits and leaves the set of buttons.
        EXPECT_EQ(calls.back().type & MB_TYPEMASK, MB_YESNO);
        EXPECT_TRUE(ctrl->UpdateNoticeText().empty());
        // Shown once: the notice went with the box.
        ctrl->ShowUpdateNotice();
        EXPECT_EQ(platform::testing::MessageBoxCalls().size(), boxes + 1);
    }
    const auto& launches = platform::win32::Launches();
    ASSERT_EQ(launches.size(), 1u);
    EXPECT_EQ(launches[0].verb, "open");
    // The end of the address alone is compared, because the server in front of it is a setting.
    EXPECT_TRUE(launches[0].file.ends_with("/newversion/index.htm")) << launches[0].file;
    EXPECT_EQ(launches[0].show, SW_SHOWNORMAL);
}

// Slash and backslash both separate components. An empty last component, "." and ".." become
// "object". In "x<y>|?.wq5 " the four forbidden characters turn into underscores and the trailing
// space is dropped, giving "x_y___.wq5". Windows device names are reserved in any case and even
// with an extension, so they get a leading underscore; COM0 is not treated as one.
TEST(AutoSave, TheFileNameIsTheAddressesLastComponentOnly) {
    const struct {
        const char* url;
        const char* name;
    } cases[] = {
        {"http://host/a/obj.wq5", "obj.wq5"},
        {"http://host/a\\..\\..\\evil.wq5", "evil.wq5"}, // never leads out of the folder
        {"http://host/a/", "object"},
        {"http://host/a/..", "object"},
        {"http://host/a/.", "object"},
        {"http://host/C:x.wq5", "C_x.wq5"},
        {"http://host/a.wq5:stream", "a.wq5_stream"},
        {"http://host/CON.wq5", "_CON.wq5"},
        {"http://host/nul", "_nul"},
        {"http://host/com7.z3q", "_com7.z3q"},
        {"http://host/COM0.wq5", "COM0.wq5"},
        {"http://host/x<y>|?.wq5 ", "x_y___.wq5"},
        {"obj.wq5", "obj.wq5"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(AutoSaveFileName(c.url), c.name) << c.url;
}

TEST_F(ControlStorage, ADownloadedObjectIsSavedIntoTheObjectFolderWhenAsked) {
    wq5test::TempDir dir;
    const std::filesystem::path folder = dir.path() / "objects";
    std::filesystem::create_directory(folder);
    SetSettingObjectPath(folder.string().c_str());
    const Bytes object = TexturedSquare();
    const std::string file = dir.write("download.wq5", std::string(object.begin(), object.end())).string();
    ComPtr<IWQ5Player2> control = NewControl();
    CPreviewCtrl* ctrl = Ctrl(control);
    // Plays the end of a main object's download for entry 0, using the same local file under a
    // different address.
    auto arrive = [&](const std::string& url) {
        CAsyncDownload download(nullptr);
        download.kind = kDownloadMainObject;
        download.SetItem(0, nullptr, 0);
        ctrl->TakeDownloadedFile(&download, file.c_str(), url, true);
        ASSERT_TRUE(ctrl->ObjectsReady());
    };
    // Off by default: nothing is saved.
    SetSettingAutoSave(0);
    // This name is not used again below, so its absence can't be confused with the later saves.
    arrive("http://host/a/first.wq5");
    EXPECT_FALSE(std::filesystem::exists(folder / "first.wq5"));
    SetSettingAutoSave(1);
    arrive("http://host/a/obj.wq5");
    EXPECT_EQ(wq5test::ReadFileBytes(folder / "obj.wq5"), std::string(object.begin(), object.end()));
    // An existing file stays as it is.
    std::filesystem::remove(folder / "obj.wq5");
    // The next address has another folder but the same last component, so it maps to this very
    // file.
    dir.write("objects/obj.wq5", "mine");
    arrive("http://host/b/obj.wq5");
    EXPECT_EQ(wq5test::ReadFileBytes(folder / "obj.wq5"), "mine");
    // Local addresses are not saved again.
    EXPECT_FALSE(ctrl->AutoSaveObject("FILE:///somewhere/obj.wq5"));
    // A plain path counts as local just like the "FILE:" address above, whose upper case shows
    // that the scheme is matched without regard to case.
    EXPECT_FALSE(ctrl->AutoSaveObject(file));
    // True although obj.wq5 already exists, so the result doesn't tell whether a new file was
    // written. The same address is refused below once the property is off, which pins that refusal
    // on the property.
    EXPECT_TRUE(ctrl->AutoSaveObject("http://host/c/obj.wq5"));
    // LocalSaveAllowed false refuses it.
    ASSERT_EQ(control->put_LocalSaveAllowed(VARIANT_FALSE), S_OK);
    EXPECT_FALSE(ctrl->AutoSaveObject("http://host/c/obj.wq5"));
    // These settings don't belong to the control and would outlast it, so saving is switched off
    // and the folder cleared again.
    SetSettingAutoSave(0);
    SetSettingObjectPath("");
}
