// The plant details dialog: a plant's row as texts, bars, symbols and swatches, its picture,
// sound and 3D object on tabs, missing rows and media, the take-over, and the dialog as pictures.
#include "converter/dbui/plant_details_dialog.h"
#include "converter/dbui/plant_pictures.h"
#include "framework/app/qf_winapp.h"
#include "framework/resources/resource_ids.h"
#include "platform/comctl32/commctrl.h"
#include "platform/dao/dao.h"
#include "platform/gdiplus/gdiplus.h"
#include "platform/testing/driver/driver.h"
#include "platform/win32/drives.h"
#include "platform/win32/message_box.h"
#include "platform/winmm/waveout.h"
#include "tests/framework/dialogs/dialog_fixture.h"
#include "tests/support/plant_db.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace pt = platform::testing;
namespace wm = platform::winmm;
using wq5test::Plant;

namespace {

const char* const kPng = "/usr/share/assimp/models/glTF/BoxTextured-glTF/CesiumLogoFlat.png";
const char* const kJpeg = "/usr/share/assimp/models/LWO/LWO2/MappingModes/earthSpherical.jpg";
const char* const kWave = "/usr/share/sounds/alsa/Front_Center.wav";

// A file that can't be opened gives an empty vector and no error. Binary mode matters, since the
// bytes go into the database unchanged.
std::vector<uint8_t> ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// The zeroed buffer makes a control without text, or one that doesn't exist, read as an empty
// string. Texts longer than 511 characters are cut.
std::string Text(HWND window) {
    char text[512] = {};
    ::GetWindowTextA(window, text, sizeof text);
    return text;
}

// Each test opens the dialog on one of four plants, or on a number without a row. The dialog is
// declared last and so is destroyed first, before the taken list and the database it holds
// pointers to.
class PlantDetails : public dlgtest::RunningApp {
protected:
    PlantDetails() {
        host.CreateEx(0, nullptr, "Host", WS_POPUP | WS_VISIBLE, 0, 0, 900, 700, nullptr, nullptr);
        // The sink is set before any dialog exists, so no test plays to a real device.
        sink = (dir.path() / "played.wav").string();
        wm::SetWaveSink(sink);
        wq5test::PlantDatabase content;
        // Each row serves its own cases: 1 is filled in and has media, 2 borrows the picture of
        // plant 1 through column 36, 3 holds a frost text and a colour number that aren't
        // accepted, and 4 has 25 colours and no stored media.
        content.rows = {
            Plant(1, "Erica carnea", "Schneeheide", "Ericaceae", "Heidekrautgewächse")
                .Set(5, 2.0)
                .Set(6, 2.0)
                .Set(7, "kissenförmig")
                .Set(8, 20.0)
                .Set(9, 100.0)
                .Set(10, 30.0)
                .Set(11, 50.0)
                .Set(12, "4, 1,6")
                .Set(13, 11.0)
                .Set(14, 2.0)
                .Set(16, "ja")
                .Set(17, "nein")
                .Set(19, 3.0)
                .Set(20, 3.0)
                .Set(21, "nein")
                .Set(22, 6.0)
                .Set(23, "ja")
                .Set(24, "2, 3")
                .Set(27, 9.0)
                .Set(28, 10.0)
                .Set(29, 0.0)
                .Set(30, 0.0)
                .Set(31, 2.0)
                .Set(32, 0.0)
                .Set(38, 5.0)
                .Set(39, "ja"),
            Plant(2, "Erica x darleyensis", "Winterheide").Set(36, 1.0).Set(23, "k.A."),
            Plant(3, "Calluna vulgaris", "Besenheide").Set(23, "sehr").Set(12, "15, 3"),
            Plant(4, "Helianthus annuus", "Sonnenblume")
                .Set(12, "1,2,3,4,5,6,7,8,9,10,11,12,13,14,1,2,3,4,5,6,7,8,9,10,11"),
        };
        // Only plant 1 has a stored picture and sound; the tests for plants 2 and 4 rely on the
        // others having none.
        content.images[1] = ReadFile(kPng);
        content.sounds[1] = ReadFile(kWave);
        const std::string path = (dir.path() / "plants.mdb").string();
        // A constructor can't use the fatal ASSERT form, which returns from the function, so a
        // failed write is only recorded.
        EXPECT_TRUE(wq5test::WritePlantDatabase(path, content));
        plants = std::make_unique<CDaoDatabase>();
        plants->Open(path.c_str());
    }
    ~PlantDetails() override {
        // The dialog is a child of the host in ownership terms, so its window is closed first.
        // Tests that destroyed and reset the dialog themselves pass through here unharmed.
        if (dialog && dialog->m_hWnd) dialog->DestroyWindow();
        dialog.reset();
        host.DestroyWindow();
    }
    // An objectRow of 0 means that no 3D object belongs to the plant; the dialog then has neither
    // the 3D tab nor the take-over button. Without a folder the test's own directory serves as the
    // media folder.
    void Open(uint32_t plant, uint32_t objectRow = 0, const char* takeOver = nullptr,
              const char* folder = nullptr) {
        CQDBDatabase::DBEncyID object;
        // This number and objectRow come back as the second and third fields of the string that
        // taking over hands out.
        object.id.dbId = 7;
        object.id.id = objectRow;
        object.encycRef = plant;
        // The string behind c_str() is a temporary that lives only until this statement ends, so
        // the pointer is good for the constructor call and no longer.
        dialog = std::make_unique<CPflanzenDetailsDlg>(plants.get(), object, plant, &host, &taken, takeOver,
                                                       folder ? folder : dir.path().string().c_str(), true);
        ASSERT_TRUE(dialog->Create(IDD_PLANT_DETAILS, &host));
        dialog->ShowWindow(SW_SHOW);
        pt::PumpUntilIdle();
    }
    HWND Item(UINT id) const { return ::GetDlgItem(dialog->m_hWnd, static_cast<int>(id)); }
    // IsWindowVisible is also false when a parent is hidden, which is why Open shows the dialog
    // before anything is checked.
    bool Visible(UINT id) const { return ::IsWindowVisible(Item(id)) != FALSE; }
    void SelectTab(int index) {
        ::SendMessageA(Item(4261), TCM_SETCURSEL, static_cast<WPARAM>(index), 0);
        // TCM_SETCURSEL changes the tab without notifying the parent, so the notification a click
        // would cause is sent by hand. Without it the dialog wouldn't swap its controls.
        NMHDR header{Item(4261), 4261, TCN_SELCHANGE};
        ::SendMessageA(dialog->m_hWnd, WM_NOTIFY, 4261, reinterpret_cast<LPARAM>(&header));
        pt::PumpUntilIdle();
    }
    // Whether the shown pixel at x of the bar is the picture's own ('b') or dimmed ('d').
    char BarPixel(UINT id, int x) {
        // The control's pixel is compared with the same pixel of the bitmap it was made from, in
        // row 8. For control 4193 the flowering range ends at 16 percent of 120 pixels, about 19,
        // so x = 18 gives 'b' and x = 19 gives 'd'.
        const pt::Image shot = pt::Snapshot(Item(id));
        std::unique_ptr<Gdiplus::Image> picture(LoadAppBitmap(id == 4193 ? 4127 : 4166));
        Gdiplus::Color own;
        static_cast<Gdiplus::Bitmap*>(picture.get())->GetPixel(x, 8, &own);
        const COLORREF shown = shot.ColorAt(x, 8);
        // Any colour other than the picture's own counts as dimmed; the strength of the dimming
        // isn't measured here.
        return shown == RGB(own.GetR(), own.GetG(), own.GetB()) ? 'b' : 'd';
    }

    wq5test::TempDir dir;
    std::string sink;
    CWnd host;
    std::unique_ptr<CDaoDatabase> plants;
    // Filled by the dialog through a pointer when the user takes over, and read by the test
    // afterwards.
    qornVector<CString> taken;
    std::unique_ptr<CPflanzenDetailsDlg> dialog;
};

TEST_F(PlantDetails, ThePlantsRowShowsAsTextsBarsAndSymbols) {
    // The object row 5 is what brings in the 3D tab and, together with the caption, the take-over
    // button.
    Open(1, 5, "Take over");
    EXPECT_EQ(Text(Item(4235)), "Schneeheide");
    EXPECT_EQ(Text(Item(4236)), "Erica carnea");
    EXPECT_EQ(Text(Item(4237)), "Heidekrautgewächse");
    EXPECT_EQ(Text(Item(4238)), "Ericaceae");
    // Month ranges: over the year end, one month, none; levels: all, 2, none.
    EXPECT_EQ(Text(Item(4239)), "Flowering: November - February");
    // Start and end are the same month, so one name appears instead of a range.
    EXPECT_EQ(Text(Item(4241)), "Sowing outdoors: March");
    EXPECT_EQ(Text(Item(4240)), "Planting: no statement");
    EXPECT_EQ(Text(Item(4242)), "Water: low");
    EXPECT_EQ(Text(Item(4243)), "Light: light shade");
    EXPECT_EQ(Text(Item(4244)), "Nutrients: no statement");
    // November to February (83 to 16 percent of 120 pixels): bright at both ends only.
    EXPECT_EQ(std::string() + BarPixel(4193, 5) + BarPixel(4193, 18) + BarPixel(4193, 19) +
                  BarPixel(4193, 99) + BarPixel(4193, 100) + BarPixel(4193, 119),
              "bbddbb");
    EXPECT_EQ(std::string() + BarPixel(4200, 0) + BarPixel(4200, 99), "bb"); // level 6 lights all
    // Sizes, the pictogram of the highest height of exactly 100 cm, the features.
    EXPECT_EQ(Text(Item(4245)), "Height 20 - 100 cm");
    EXPECT_EQ(Text(Item(4246)), "Diameter 30 - 50 cm");
    std::unique_ptr<Gdiplus::Image> medium(LoadAppBitmap(4168));
    CRect pictogram;
    ::GetClientRect(Item(4247), &pictogram);
    // The picture is recognised by its size, since the control takes on the width and height of
    // the bitmap it shows.
    EXPECT_EQ(pictogram.Width(), static_cast<int>(medium->GetWidth()));
    EXPECT_EQ(pictogram.Height(), static_cast<int>(medium->GetHeight()));
    // A "ja" in the row gives the plain text, a "nein" the same text with "not" in front.
    EXPECT_EQ(Text(Item(4252)), "cut flower");
    EXPECT_EQ(Text(Item(4253)), "not scented");
    EXPECT_EQ(Text(Item(4255)), "not poisonous");
    // The cut flower symbol is its picture, the scent symbol its picture dimmed.
    std::unique_ptr<Gdiplus::Image> scent(LoadAppBitmap(4171));
    // The cast gives null if the button holds no bitmap, and the ASSERT stops the test before
    // GetPixel would use it.
    auto* shown = dynamic_cast<Gdiplus::Bitmap*>(dialog->ImageButton(4249)->NormalImage());
    ASSERT_NE(shown, nullptr);
    Gdiplus::Color own, dimmed;
    static_cast<Gdiplus::Bitmap*>(scent.get())->GetPixel(0, 0, &own);
    shown->GetPixel(0, 0, &dimmed);
    EXPECT_EQ(own.GetA(), 0);
    // The value is alpha first: 0xC0 is 192, followed by full red, green and blue. The picture's
    // own pixel is fully clear, so only the white veil is left.
    EXPECT_EQ(dimmed.GetValue(), 0xC0FFFFFFu); // white at 192 over a clear pixel
    EXPECT_EQ(Text(Item(4254)), "frost hardy");
    EXPECT_EQ(Text(Item(4257)), "Shrubs");
    EXPECT_EQ(Text(Item(4258)), "shrub");
    // Three colours of 12-pixel cells.
    CRect swatches;
    ::GetClientRect(Item(4259), &swatches);
    // The cell "4, 1,6" holds three numbers, with or without a space after the comma: 3 * 12 = 36.
    EXPECT_EQ(swatches.Width(), 36);
    // Tabs: picture, 3D, data; the picture first; the sound can be played.
    EXPECT_EQ(dialog->PictureTab(), 0);
    EXPECT_EQ(dialog->ObjectTab(), 1);
    EXPECT_EQ(dialog->DataTab(), 2);
    // The three tabs share one area. 4234 belongs to the picture, 4262 to the 3D object and 4263
    // to the data, and only the current tab's control is visible.
    EXPECT_TRUE(Visible(4234));
    EXPECT_FALSE(Visible(4263));
    EXPECT_TRUE(dialog->SoundInDatabase());
    EXPECT_TRUE(Visible(4233));
    EXPECT_TRUE(Visible(IDC_PLANT_TAKE_OVER));
    EXPECT_EQ(Text(Item(IDC_PLANT_TAKE_OVER)), "Take over");
    pt::SaveSnapshot(dialog->m_hWnd, "plant_details_picture");
    // The property list, in its order.
    CListCtrl& list = dialog->PropertyList();
    // Name and value are joined so that one comparison covers the texts, their number and their
    // order. A plain yes, such as the one for easy care, has a name and an empty value.
    std::vector<std::string> rows;
    for (int i = 0; i < list.GetItemCount(); ++i)
        rows.push_back(std::string(list.GetItemText(i, 0).GetString()) + "=" +
                       list.GetItemText(i, 1).GetString());
    EXPECT_EQ(rows,
              (std::vector<std::string>{"Harvest=September - October", "Easy care=", "Climate zone=Zone 5",
                                        "Soil=loamy, humus-rich", "Growth form=kissenförmig"}));
    SelectTab(1);
    EXPECT_TRUE(Visible(4262));
    EXPECT_FALSE(Visible(4234));
    EXPECT_FALSE(Visible(4263));
    pt::SaveSnapshot(dialog->m_hWnd, "plant_details_object");
    SelectTab(2);
    EXPECT_TRUE(Visible(4263));
    EXPECT_FALSE(Visible(4262));
    EXPECT_FALSE(Visible(4234));
    pt::SaveSnapshot(dialog->m_hWnd, "plant_details_data");
}

TEST_F(PlantDetails, ABorrowedPictureCarriesTheNoteAndWithoutAnObjectThereIsNoThreeDTabOrTakeOver) {
    // The caption is passed on purpose: the button must stay hidden because the object row is 0,
    // not because there is no text.
    Open(2, 0, "Take over");
    EXPECT_EQ(dialog->PictureButton().Text(), "Picture of another plant");
    EXPECT_NE(dialog->PictureButton().NormalImage(), nullptr);
    EXPECT_EQ(dialog->PictureTab(), 0);
    // A missing tab reports -1 and the tabs after it move up, so the data tab is at 1 here and not
    // at 2.
    EXPECT_EQ(dialog->ObjectTab(), -1);
    EXPECT_EQ(dialog->DataTab(), 1);
    EXPECT_FALSE(Visible(IDC_PLANT_TAKE_OVER));
    EXPECT_FALSE(dialog->SoundInDatabase());
    EXPECT_FALSE(Visible(4233));
    // "k.A." hides the frost controls without a word.
    EXPECT_FALSE(Visible(4254));
    EXPECT_FALSE(Visible(4250));
    // "k.A." is an accepted entry; an unknown word in the same column brings up a message, as
    // plant 3 shows below.
    EXPECT_TRUE(pt::MessageBoxCalls().empty());
    pt::SaveSnapshot(dialog->m_hWnd, "plant_details_borrowed");
}

TEST_F(PlantDetails, APlantNumberWithoutARowShowsEmptyTextsAndNoError) {
    Open(99);
    for (UINT id : {4235u, 4236u, 4237u, 4238u})
        EXPECT_EQ(Text(Item(id)), "");
    EXPECT_EQ(Text(Item(4239)), "Flowering: no statement");
    EXPECT_TRUE(pt::MessageBoxCalls().empty());
    // With neither picture nor object the data tab is the only one left, so it gets index 0 and is
    // open from the start.
    EXPECT_EQ(dialog->PictureTab(), -1);
    EXPECT_EQ(dialog->DataTab(), 0);
    EXPECT_TRUE(Visible(4263));
    EXPECT_EQ(dialog->PropertyList().GetItemCount(), 0);
    EXPECT_FALSE(Visible(4259)); // no colours
}

TEST_F(PlantDetails, AnUnknownFrostTextIsReportedAndHidden) {
    // The frost column holds "sehr", and the colour cell "15, 3" begins with the number out of
    // range, so the 3 after it isn't reached and no swatch appears.
    Open(3);
    // The size is asserted first, because the next line reads element 0.
    ASSERT_EQ(pt::MessageBoxCalls().size(), 1u);
    EXPECT_EQ(pt::MessageBoxCalls()[0].text, "Illegaler String in 'Winterhart' Spalte: sehr");
    EXPECT_FALSE(Visible(4254));
    EXPECT_FALSE(Visible(4250));
    // A colour number past 14 ends the list before it shows anything.
    EXPECT_FALSE(Visible(4259));
}

TEST_F(PlantDetails, AColourCellWithTwentyFiveNumbersShowsNineteenSwatches) {
    Open(4);
    CRect swatches;
    ::GetClientRect(Item(4259), &swatches);
    // 228 pixels for 19 cells; all 25 numbers of the cell would need 300.
    EXPECT_EQ(swatches.Width(), 19 * 12);
}

TEST_F(PlantDetails, TheDatabaseSoundPlaysAndStopsWhenTheDialogCloses) {
    Open(1);
    ::SendMessageA(dialog->m_hWnd, WM_COMMAND, MAKEWPARAM(4233, BN_CLICKED),
                   reinterpret_cast<LPARAM>(Item(4233)));
    EXPECT_TRUE(dialog->IsPlaying());
    // The button is locked while the sound runs, so a second click can't start another one.
    EXPECT_FALSE(::IsWindowEnabled(Item(4233)));
    EXPECT_EQ(wm::OpenWaveDevices(), 1);
    // The window is closed while the sound is still playing. The device and its prepared headers
    // must both be given back, or they would stay open for the tests that follow.
    dialog->DestroyWindow();
    dialog.reset();
    EXPECT_EQ(wm::OpenWaveDevices(), 0);
    EXPECT_EQ(wm::PreparedWaveHeaders(), 0);
    // The end of a sound enables the button again.
    Open(1);
    ::SendMessageA(dialog->m_hWnd, WM_COMMAND, MAKEWPARAM(4233, BN_CLICKED),
                   reinterpret_cast<LPARAM>(Item(4233)));
    wm::FinishPlayback();
    // Messages posted at the end of playback have to be handled before the dialog knows that the
    // sound is over.
    pt::PumpUntilIdle();
    EXPECT_FALSE(dialog->IsPlaying());
    EXPECT_TRUE(::IsWindowEnabled(Item(4233)));
}

TEST_F(PlantDetails, TheMediaFolderGivesPictureAndSoundOfPlantsWithoutStoredOnes) {
    // The files must be in place before Open, which passes this directory as the media folder.
    std::filesystem::create_directories(dir.path() / "Sounds");
    std::filesystem::create_directories(dir.path() / "Pictures");
    // The plant number is padded to four digits, with S in front for a sound and B for a picture:
    // plant 4 becomes S0004.wav and B0004R1.jpg.
    std::filesystem::copy_file(kWave, dir.path() / "Sounds" / "S0004.wav");
    std::filesystem::copy_file(kJpeg, dir.path() / "Pictures" / "B0004R1.jpg");
    Open(4);
    // The dialog joins the folder and the file name with backslashes, even though the folder
    // itself comes in the host's notation.
    EXPECT_EQ(dialog->SoundPath(), (dir.path().string() + "\\Sounds\\S0004.wav").c_str());
    EXPECT_TRUE(Visible(4233));
    ASSERT_NE(dialog->PictureButton().NormalImage(), nullptr);
    // The width of the copied JPEG, which shows that the picture came from the folder.
    EXPECT_EQ(dialog->PictureButton().NormalImage()->GetWidth(), 2048u);
    EXPECT_EQ(dialog->PictureTab(), 0);
    ::SendMessageA(dialog->m_hWnd, WM_COMMAND, MAKEWPARAM(4233, BN_CLICKED),
                   reinterpret_cast<LPARAM>(Item(4233)));
    ASSERT_FALSE(wm::WaveCalls().empty());
    // A sound file goes through PlaySoundA, whereas the stored sound in the test above opens a
    // wave device.
    EXPECT_EQ(wm::WaveCalls().back().api, "PlaySoundA");
    // No disc drive: nothing is looked for on one.
    EXPECT_TRUE(CPflanzenDetailsDlg::DiscRoot().IsEmpty());
}

TEST_F(PlantDetails, TakingOverHandsTheObjectBackAndClosesTheParent) {
    Open(1, 5, "Take over");
    ::SendMessageA(dialog->m_hWnd, WM_COMMAND, MAKEWPARAM(IDC_PLANT_TAKE_OVER, BN_CLICKED),
                   reinterpret_cast<LPARAM>(Item(IDC_PLANT_TAKE_OVER)));
    ASSERT_EQ(taken.Size(), 1u);
    // The 7 is the database number set in Open and the 5 the object row passed to it.
    EXPECT_EQ(taken.At(0), "*0;7;5;{00000000-0000-0000-0000-000000000000};");
    MSG message{};
    // The close request is posted to the parent and not sent, so it is still waiting in the queue.
    // PM_REMOVE takes it out, so it can't reach the host later.
    EXPECT_TRUE(::PeekMessageA(&message, host.m_hWnd, WM_COMMAND, WM_COMMAND, PM_REMOVE));
    // The whole wParam is compared, so the notification code in its upper half must be 0.
    EXPECT_EQ(message.wParam, static_cast<WPARAM>(IDCANCEL));
}

} // namespace
