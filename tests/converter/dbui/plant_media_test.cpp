// The pictures and sounds of plant records: imports byte for byte or re-encoded, picture
// references, sounds, pickers, and what a failing step leaves.
#include "converter/dbui/plant_media.h"
#include "converter/dbui/plant_search_dialog.h"
#include "framework/resources/resource_ids.h"
#include "persistence/db/record_set.h"
#include "platform/dao/dao.h"
#include "platform/dao/statement_log.h"
#include "platform/gdiplus/gdiplus.h"
#include "platform/testing/driver/driver.h"
#include "tests/framework/dialogs/dialog_fixture.h"
#include "tests/support/plant_db.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace pt = platform::testing;
using wq5test::Plant;

namespace {

const char* const kJpeg = "/usr/share/assimp/models/LWO/LWO2/MappingModes/earthSpherical.jpg";
const char* const kPng = "/usr/share/assimp/models/glTF/BoxTextured-glTF/CesiumLogoFlat.png";

std::vector<uint8_t> ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// The tests call the media functions directly on an open database, and read the result back
// through Stored and PictureOf with queries of their own.
class PlantMedia : public dlgtest::RunningApp {
protected:
    PlantMedia() {
        wq5test::PlantDatabase content;
        // Plant 1 shows the picture of plant 4 by reference, plants 2 and 4 have their own, and
        // plant 5 has nothing. The tests depend on these starting points.
        content.rows = {Plant(1, "Rosa canina", "Hundsrose").Set(36, 4.0), Plant(2, "Lavandula", "Lavendel"),
                        Plant(4, "Helianthus", "Sonnenblume"), Plant(5, "Tulipa", "Tulpe")};
        // A few bytes are enough where only equality is checked. The pictures of 2 and 4 differ,
        // so a mix-up of rows would be noticed.
        content.images[2] = {0xFF, 0xD8, 0xFF, 0xD9};
        content.images[4] = {0xFF, 0xD8, 0x00, 0xFF, 0xD9};
        content.sounds[2] = {'R', 'I', 'F', 'F', 1};
        path = (dir_.path() / "plants.mdb").string();
        EXPECT_TRUE(wq5test::WritePlantDatabase(path, content));
        plants.Open(path.c_str());
    }
    ~PlantMedia() override {
        // The failure setting is global to the database layer. A test that stops in the middle of
        // its loop would otherwise pass it on to the next one.
        platform::dao::FailStatementAt(0);
        plants.Close();
    }
    // The stored bytes of a plant's picture or sound; empty without one.
    std::vector<uint8_t> Stored(const char* table, const char* field, uint32_t plant) {
        CQDBRecordSet row(&plants);
        CString sql;
        sql.Format("SELECT %s FROM %s WHERE ID=%u;", field, table, plant);
        if (!row.Open(sql, true) || !row.HasCurrentRecord()) return {};
        uint8_t* data = nullptr;
        uint32_t size = 0;
        if (!row.GetFieldBlob(0, data, size)) return {};
        // The caller owns the array from GetFieldBlob, so the bytes are copied before delete[]
        // releases it.
        std::vector<uint8_t> bytes(data, data + size);
        delete[] data;
        return bytes;
    }
    // [rep 2DBild] of a plant, -1 when empty.
    double PictureOf(uint32_t plant) {
        // A missing row gives -2 and an empty field -1, so a deleted plant can't be taken for one
        // without a reference. The empty field arrives as NaN.
        CQDBRecordSet row(&plants);
        CString sql;
        sql.Format("SELECT [rep 2DBild] FROM Tabelle1 WHERE NR=%u;", plant);
        if (!row.Open(sql, true) || !row.HasCurrentRecord()) return -2;
        const double value = row.GetFieldDouble(0, true);
        return std::isnan(value) ? -1 : value;
    }
    std::string Copy(const char* from, const char* name) {
        const std::string to = (dir_.path() / name).string();
        std::filesystem::copy_file(from, to, std::filesystem::copy_options::overwrite_existing);
        return to;
    }

    std::string path;
    CDaoDatabase plants;
};

TEST_F(PlantMedia, AJpgFileIsStoredByteForByteAndClearsThePictureReference) {
    // The capital extension is deliberate: the file must still count as a JPEG and be stored
    // unchanged instead of being encoded again.
    const std::string jpg = Copy(kJpeg, "earth.JPG");
    ASSERT_TRUE(SetPlantPictureFile(&plants, 1, jpg.c_str()));
    EXPECT_EQ(Stored("Images", "Image", 1), ReadFile(kJpeg));
    // Plant 1 started with a reference to plant 4; its own picture replaces that.
    EXPECT_EQ(PictureOf(1), -1); // shows its own picture now
    CQDBRecordSet row(&plants, "SELECT Image FROM Images WHERE ID=1;", true);
    // GetFieldImage hands over a new bitmap, which the unique_ptr deletes.
    std::unique_ptr<Gdiplus::Bitmap> shown(row.GetFieldImage(0));
    ASSERT_NE(shown, nullptr);
    EXPECT_GT(shown->GetWidth(), 0u);
}

TEST_F(PlantMedia, APngIsStoredReencodedAsJpegAndReplacesTheOldPicture) {
    ASSERT_TRUE(SetPlantPictureFile(&plants, 2, kPng));
    const std::vector<uint8_t> stored = Stored("Images", "Image", 2);
    // Makes the two index reads below valid. The old picture had exactly 4 bytes, so a greater
    // size also shows that it was replaced.
    ASSERT_GT(stored.size(), 4u);
    EXPECT_EQ(stored[0], 0xFF);
    EXPECT_EQ(stored[1], 0xD8); // a JPEG
    std::unique_ptr<Gdiplus::Bitmap> original(
        Gdiplus::Bitmap::FromFile(u"/usr/share/assimp/models/glTF/BoxTextured-glTF/CesiumLogoFlat.png"));
    CQDBRecordSet row(&plants, "SELECT Image FROM Images WHERE ID=2;", true);
    std::unique_ptr<Gdiplus::Bitmap> shown(row.GetFieldImage(0));
    ASSERT_NE(shown, nullptr);
    // The bytes differ after encoding, so the dimensions are what ties the stored picture to the
    // PNG.
    EXPECT_EQ(shown->GetWidth(), original->GetWidth());
    EXPECT_EQ(shown->GetHeight(), original->GetHeight());
    // Exactly one row may remain: the old picture is replaced, not joined by a second one.
    CQDBRecordSet count(&plants, "SELECT COUNT(*) FROM Images WHERE ID=2;", true);
    EXPECT_EQ(count.GetFieldLong(0), 1);
}

TEST_F(PlantMedia, AFailedStepKeepsTheOldPictureAndSaysSo) {
    const std::vector<uint8_t> old = Stored("Images", "Image", 4);
    ASSERT_FALSE(old.empty());
    // The two extensions take the two ways of importing, the plain copy and the encoding, and both
    // must fail before the old row is touched.
    EXPECT_FALSE(SetPlantPictureFile(&plants, 4, (dir_.path() / "missing.jpg").string().c_str()));
    EXPECT_FALSE(SetPlantPictureFile(&plants, 4, (dir_.path() / "missing.png").string().c_str()));
    // Each statement of the replacement failing in turn: the old picture stays every time.
    platform::dao::FailStatementAt(0);
    // A complete import into another plant shows how many statements one takes, leaving plant 4 as
    // it was.
    ASSERT_TRUE(SetPlantPictureFile(&plants, 5, kJpeg));
    const size_t statements = platform::dao::StatementsCounted();
    ASSERT_GT(statements, 2u);
    // Statements are numbered from 1, as 0 switches the failure off. With four statements the loop
    // fails the first, second, third and fourth in turn.
    for (size_t n = 1; n <= statements; ++n) {
        SCOPED_TRACE(n);
        platform::dao::FailStatementAt(n);
        EXPECT_FALSE(SetPlantPictureFile(&plants, 4, kJpeg));
        // Must come before Stored, whose own SELECT would otherwise run with the failure still
        // set.
        platform::dao::FailStatementAt(0);
        EXPECT_EQ(Stored("Images", "Image", 4), old);
    }
}

TEST_F(PlantMedia, SoundsAreImportedReplacedAndDeleted) {
    const std::string wav = "/usr/share/sounds/alsa/Noise.wav";
    ASSERT_TRUE(ImportPlantSoundFile(&plants, 2, wav.c_str())); // replaces the old one
    EXPECT_EQ(Stored("Audio", "WAV", 2), ReadFile(wav));
    ASSERT_TRUE(ImportPlantSoundFile(&plants, 5, wav.c_str())); // a new row
    EXPECT_EQ(Stored("Audio", "WAV", 5), ReadFile(wav));
    CQDBRecordSet count(&plants, "SELECT COUNT(*) FROM Audio;", true);
    // Plant 2 kept its single row and plant 5 gained one, which makes two.
    EXPECT_EQ(count.GetFieldLong(0), 2);
    EXPECT_FALSE(ImportPlantSoundFile(&plants, 5, (dir_.path() / "missing.wav").string().c_str()));
    EXPECT_TRUE(DeletePlantSound(&plants, 2));
    EXPECT_TRUE(Stored("Audio", "WAV", 2).empty());
    EXPECT_FALSE(RunPlantMediaOperation(nullptr, 5, nullptr, &plants, 2));
}

TEST_F(PlantMedia, PickingAPlantLinksThePicturesAndAnUnfinishedPickChangesNothing) {
    CWnd host;
    host.CreateEx(0, nullptr, "Host", WS_POPUP | WS_VISIBLE, 0, 0, 900, 700, nullptr, nullptr);
    // The picker offers the plants with their own picture; the user takes over the one shown.
    auto pick = [&](const char* name) {
        // The handler is set before the call that opens the picker, because that call doesn't
        // return until the picker closes. The name is captured by value, as the handler runs after
        // this lambda has returned.
        pt::OnModalLoop([name](const platform::user32::ModalLoop& loop) {
            // Other modal loops and other dialogs are passed over; only the plant picker is
            // operated.
            if (loop.kind != MSGF_DIALOGBOX) return;
            auto* picker = dynamic_cast<CPflanzenDBDlg*>(CWnd::FromHandlePermanent(loop.window));
            if (!picker) return;
            // A null name stands for a user who cancels.
            if (!name) {
                ::PostMessageA(loop.window, WM_COMMAND, IDCANCEL, 0);
                return;
            }
            ::SetDlgItemTextA(loop.window, IDC_PLANT_GERMAN_NAME, name);
            ::SendMessageA(loop.window, WM_COMMAND, MAKEWPARAM(IDC_PLANT_SEARCH, BN_CLICKED), 0);
            ::SendMessageA(loop.window, WM_COMMAND, MAKEWPARAM(IDC_PLANT_TAKE_OVER, BN_CLICKED), 0);
        });
    };
    pick("Sonnenblume");
    EXPECT_TRUE(ShowPickedPlantPicture(&host, nullptr, &plants, 2));
    // Plant 2 now refers to the picked plant.
    EXPECT_EQ(PictureOf(2), 4);
    EXPECT_TRUE(Stored("Images", "Image", 2).empty()); // its own picture went
    pick("Tulpe"); // without a picture of its own, it is given Sonnenblume's
    // The direction is reversed here: plant 4 is the giver and the picked plant receives the
    // reference.
    EXPECT_TRUE(GivePictureToPickedPlant(&host, nullptr, &plants, 4));
    EXPECT_EQ(PictureOf(5), 4);
    pick(nullptr);
    EXPECT_FALSE(ShowPickedPlantPicture(&host, nullptr, &plants, 5));
    // The reference from the step before is still there after the cancelled pick.
    EXPECT_EQ(PictureOf(5), 4);
    // Removes the handler so that it doesn't operate pickers opened by later tests.
    pt::OnModalLoop(nullptr);
    host.DestroyWindow();
}

} // namespace
