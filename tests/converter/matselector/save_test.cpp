// Saving the selector's material into an SQLite object database: a new item in a folder with its
// thumbnail, read back equal by another process; an existing item overwritten with database
// references for its image files; no thumbnail without a viewer control; a failing database shows
// message 19221 and leaves the dialog open with its data.
#include "tests/converter/matselector/selector_fixture.h"

#include "converter/matselector/matsel_save_dialog.h"
#include "engine/scene/imaging/image_codecs.h"
#include "engine/scene/qorn_vector.h"
#include "engine/scene/records/material_record.h"
#include "persistence/db/database_impl.h"
#include "platform/gdiplus/gdiplus.h"
#include "platform/win32/message_box.h"
#include "tests/persistence/db/db_fixture.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <spawn.h>
#include <sys/wait.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

// Stores materials through StoreMaterialAt or the dialog's Save button and checks what the
// database then holds. For new items the check runs in a second process: CheckInAnotherProcess
// starts this same program with a filter for SaveReadBack and passes the database path, item id,
// expected blob file and thumbnail flag in environment variables. The Save fixture supplies a
// fresh database with one root folder in a temporary directory. The last test replaces the target
// picker, so that the Save button needs no user.
extern char** environ;

namespace pt = platform::testing;

namespace {

using DBObjID = CQDBDatabase::DBObjID;
using matseltest::NewRecord;

// Used both to create and to open the database, so that the two agree.
constexpr uint32_t kDatabaseId = 4;

// The caller owns the returned database and ends its use with Release.
CQDBDatabaseImpl* OpenDatabase(const std::string& path) {
    return CQDBDatabaseImpl::Open(kDatabaseId, nullptr, path.c_str(), 0x0409, false, 31);
}

// A file that cannot be opened gives an empty vector, not an error.
std::vector<BYTE> ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Record strings are freed together with the record, so a literal cannot be assigned; this makes a
// new[] copy including the terminating zero.
char* Copy(const std::string& text) {
    char* copy = new char[text.size() + 1];
    std::memcpy(copy, text.c_str(), text.size() + 1);
    return copy;
}

// Runs this program's check of a saved item in a new process: 0 when it passed.
int CheckInAnotherProcess(const std::string& database, uint32_t id, const std::string& expected,
                          bool thumbnail) {
    // This variable is what switches the child's test on. Without it the test is skipped, and a
    // skipped test also exits with 0.
    const std::string env1 = "WQ5_MATSEL_READBACK_DB=" + database;
    const std::string env2 = "WQ5_MATSEL_READBACK_ID=" + std::to_string(id);
    const std::string env3 = "WQ5_MATSEL_READBACK_EXPECTED=" + expected;
    const std::string env4 = std::string("WQ5_MATSEL_READBACK_THUMBNAIL=") + (thumbnail ? "1" : "0");
    std::vector<std::string> environment{env1, env2, env3, env4};
    for (char** e = environ; *e; ++e)
        environment.emplace_back(*e);
    // Filled only once the list of strings is complete: a growing vector moves its strings and
    // would leave these pointers dangling.
    std::vector<char*> envp;
    for (std::string& e : environment)
        envp.push_back(e.data());
    // The spawn call finds the end of the environment by this null entry.
    envp.push_back(nullptr);
    std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
    // Restricts the child to the one test; otherwise it would run the save tests too and start
    // further processes.
    std::string filter = "--gtest_filter=SaveReadBack.TheItemReadsBackEqual";
    char* argv[] = {self.data(), filter.data(), nullptr};
    pid_t pid = 0;
    // A child that could not be started gives -1, which no caller can take for a pass.
    if (posix_spawn(&pid, self.c_str(), nullptr, nullptr, argv, envp.data()) != 0) return -1;
    int status = 0;
    waitpid(pid, &status, 0);
    // Only a normal exit yields the test program's code; a child ended by a signal counts as -1.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// The other process's half: skipped unless the parent named an item.
TEST(SaveReadBack, TheItemReadsBackEqual) {
    const char* path = std::getenv("WQ5_MATSEL_READBACK_DB");
    if (!path) {
        GTEST_SKIP() << "run by the save tests";
    }
    // The remaining variables are read without a null check, so whoever sets the database path
    // must set all four.
    const DBObjID id{0, static_cast<uint32_t>(std::atoi(std::getenv("WQ5_MATSEL_READBACK_ID"))),
                     CQDBDatabase::kObject};
    const std::vector<BYTE> expectedBlob = ReadFile(std::getenv("WQ5_MATSEL_READBACK_EXPECTED"));
    const bool thumbnail = std::string(std::getenv("WQ5_MATSEL_READBACK_THUMBNAIL")) == "1";
    CQDBDatabaseImpl* db = OpenDatabase(path);
    ASSERT_NE(db, nullptr);
    uint8_t* data = nullptr;
    uint32_t size = 0;
    // The material's blob is chunk 1 of the item. The buffer comes from the database and goes back
    // through FreeBuffer.
    ASSERT_TRUE(db->ReadChunk(id, 1, data, size));
    MaterialRecord* read = nullptr;
    MaterialRecord* expected = nullptr;
    ASSERT_EQ(MaterialRecordFromBlob(data, size, &read), S_OK);
    db->FreeBuffer(&data);
    // The expected record goes through the blob format too, so both sides carry the same rounding:
    // a channel of 0.5 has no exact eight-bit value.
    ASSERT_EQ(MaterialRecordFromBlob(expectedBlob.data(), static_cast<DWORD>(expectedBlob.size()), &expected),
              S_OK);
    BYTE equal = 0;
    MaterialRecordsEqual(read, expected, &equal);
    EXPECT_EQ(equal, 1);
    uint8_t* preview = nullptr;
    uint32_t previewSize = 0;
    // A successful call alone is not enough; a null pointer or a size of zero also counts as no
    // thumbnail.
    const bool hasPreview = db->GetPreviewData(id, preview, previewSize) && preview && previewSize > 0;
    if (preview) db->FreeBuffer(&preview);
    EXPECT_EQ(hasPreview, thumbnail);
    FreeMaterialRecord(&read);
    FreeMaterialRecord(&expected);
    db->Release();
}

class Save : public matseltest::SelectorTest {
protected:
    // Creates the database file first, then opens it and adds the root folder that new items go
    // into.
    Save() {
        path_ = (folder_.path() / "materials.mdb").string();
        wq5test::MakeObjectDatabase(path_, kDatabaseId, "Materials", 1, 31);
        db_ = OpenDatabase(path_);
        EXPECT_NE(db_, nullptr);
        // A failed EXPECT does not leave the constructor, so the null check is still needed.
        if (db_) {
            EXPECT_TRUE(db_->AddRoot(root_, 7, "Materials", nullptr, nullptr));
        }
    }
    // The body runs before the members are destroyed, so the database is closed before folder_
    // goes.
    ~Save() override {
        if (db_) db_->Release();
    }
    // Writes the record's blob to a file for the child and returns its path. The name is fixed, so
    // a second call in one test replaces the first file.
    std::string Expected(const MaterialRecord* record) {
        BYTE* blob = nullptr;
        DWORD size = 0;
        EXPECT_EQ(MaterialRecordToBlob(record, &blob, &size), S_OK);
        const std::string file = (folder_.path() / "expected.bin").string();
        // The temporary stream closes at the end of this statement, so the file is complete before
        // a child reads it.
        std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(blob), size);
        delete[] blob;
        return file;
    }

    wq5test::TempDir folder_;
    std::string path_;
    CQDBDatabaseImpl* db_ = nullptr;
    DBObjID root_;
};

TEST_F(Save, ANewItemInAFolderKeepsItsThumbnailAndReadsBackEqualInAnotherProcess) {
    MaterialRecord* record = NewRecord(0.5f, 0.25f, 1);
    record->colorTextureName = Copy("plain.png"); // stored as it is
    DBObjID item;
    // True stands for a viewer control being available, which is what gives the item its
    // thumbnail; the next test passes false.
    ASSERT_TRUE(matselector::StoreMaterialAt(db_, record, root_, "Brass", true, false, &item));
    const uint32_t id = item.id;
    ASSERT_NE(id, 0u);
    // This process still has the database open, so the item must be readable from the file as soon
    // as the store call returns.
    EXPECT_EQ(CheckInAnotherProcess(path_, id, Expected(record), true), 0);
    FreeMaterialRecord(&record);
}

TEST_F(Save, WithoutAViewerControlTheItemHasNoThumbnail) {
    MaterialRecord* record = NewRecord(0, 1, 0);
    DBObjID item;
    ASSERT_TRUE(matselector::StoreMaterialAt(db_, record, root_, "Leaf", false, false, &item));
    const uint32_t id = item.id;
    ASSERT_NE(id, 0u);
    EXPECT_EQ(CheckInAnotherProcess(path_, id, Expected(record), false), 0);
    FreeMaterialRecord(&record);
}

TEST_F(Save, OverwritingAnItemStoresDatabaseReferencesForItsImageFiles) {
    MaterialRecord* first = NewRecord(1, 0, 0);
    DBObjID item;
    // Fills item with the id of the new entry. Passing that id as the target later overwrites the
    // entry, where a folder would get a new one.
    ASSERT_TRUE(matselector::StoreMaterialAt(db_, first, root_, "Wall", false, false, &item));
    const uint32_t id = item.id;
    ASSERT_NE(id, 0u);
    // A real PNG file is needed, because the importer reads it.
    Gdiplus::Bitmap picture(8, 8, Gdiplus::PixelFormat32bppARGB);
    const std::string image = (folder_.path() / "bricks.png").string();
    // Widens byte by byte, which is correct for ASCII paths only.
    const std::u16string wide(image.begin(), image.end());
    ASSERT_EQ(
        picture.Save(reinterpret_cast<const WCHAR*>(wide.c_str()), &Gdiplus::GetPngEncoderClsid(), nullptr),
        Gdiplus::Ok);
    DBObjID textures;
    ASSERT_TRUE(db_->AddRoot(textures, 6, "Textures", nullptr, nullptr)); // where image files go
    MaterialRecord* second = NewRecord(0.2f, 0.2f, 0.2f);
    // A name relative to the working folder: the importer reads no absolute paths.
    const std::filesystem::path before = std::filesystem::current_path();
    std::filesystem::current_path(folder_.path());
    second->colorTextureName = Copy("bricks.png");
    // The result is kept and asserted only after the working folder is restored: the folder
    // belongs to the whole process, and a failed ASSERT returns at once.
    const bool stored2 = matselector::StoreMaterialAt(db_, second, item, "ignored", true, false);
    std::filesystem::current_path(before);
    ASSERT_TRUE(stored2);
    CQDBDatabase::HierObjInfoItem info;
    ASSERT_TRUE(db_->GetEntryInfo(item, info));
    delete info.preview;
    EXPECT_EQ(info.name, "Wall"); // the typed name is not applied
    uint8_t* data = nullptr;
    uint32_t size = 0;
    ASSERT_TRUE(db_->ReadChunk(item, 1, data, size));
    MaterialRecord* stored = nullptr;
    ASSERT_EQ(MaterialRecordFromBlob(data, size, &stored), S_OK);
    db_->FreeBuffer(&data);
    ASSERT_NE(stored->colorTextureName, nullptr);
    // A search limited to position 0 is a prefix test: the file name must have become a reference
    // that begins with "*0".
    EXPECT_EQ(std::string(stored->colorTextureName).rfind("*0", 0), 0u) << stored->colorTextureName;
    // Shows that the second record replaced the first, whose red was 1.
    EXPECT_NEAR(stored->diffuse.r, 0.2f, 1.0 / 255);
    // The caller's record keeps its file.
    EXPECT_EQ(std::string(second->colorTextureName), "bricks.png");
    FreeMaterialRecord(&stored);
    FreeMaterialRecord(&first);
    FreeMaterialRecord(&second);
}

// Accepts the save but names an item the database does not contain, which makes the store fail.
INT_PTR PickMissingItem(CQDBDatabase*, DBObjID* target, CString* name) {
    *target = DBObjID{0, 999999, CQDBDatabase::kObject};
    *name = "Nowhere";
    return IDOK;
}

// Plays the user who cancels the choice of a target; neither output is written.
INT_PTR PickNothing(CQDBDatabase*, DBObjID*, CString*) {
    return IDCANCEL;
}

TEST_F(Save, AFailingDatabaseShowsMessage19221AndKeepsTheDialogAndItsData) {
    matselector::testing::SetSaveTargetPicker(&PickMissingItem);
    bool open = false;
    float power = 0;
    OnDialog([&](CMatSelectorMainDlg& d) {
        d.PageData().record->power = 21;
        ::SendMessageA(d.m_hWnd, WM_COMMAND, CMatSelectorMainDlg::kSaveButton, 0);
        // SendMessage returns only after the click has been handled, so the failed save is already
        // over here.
        open = ::IsWindowVisible(d.m_hWnd) != FALSE;
        power = d.PageData().record->power;
        matselector::testing::SetSaveTargetPicker(&PickNothing); // a cancelled save does nothing
        ::SendMessageA(d.m_hWnd, WM_COMMAND, CMatSelectorMainDlg::kSaveButton, 0);
        // The failed save left the dialog open, so the script has to close it for
        // ShowMaterialDialog to return.
        Press(d, IDCANCEL);
    });
    ShowMaterialDialog(nullptr, nullptr, db_, nullptr, nullptr, nullptr, 0, nullptr, nullptr, 0, 0xFFFFFFFFu);
    EXPECT_TRUE(open);
    EXPECT_EQ(power, 21);
    int failures = 0;
    for (const auto& call : pt::MessageBoxCalls())
        failures += call.textId == 19221 ? 1 : 0;
    // Exactly one: the first click failed and reported it, and the second, cancelled in the
    // picker, added no message.
    EXPECT_EQ(failures, 1);
}

} // namespace
