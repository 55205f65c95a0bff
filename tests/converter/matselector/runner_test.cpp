// The selector's entries and dialog runner: the starting record (defaults, the stored "Data", a
// copy of the caller's), the normalised address modes, the page flags, what OK and Cancel leave in
// the profile and hand back.
#include "tests/converter/matselector/selector_fixture.h"

#include "api/sessions/dll_handles.h"
#include "converter/matselector/general_pages.h"
#include "engine/scene/object.h"
#include "engine/scene/records/material_record.h"
#include "platform/mfc/winapp.h"
#include "platform/win32/message_box.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

using matseltest::NewRecord;

// Drives the selector through ShowMaterialDialog with a scripted dialog: Run hands OnDialog a
// callback that receives the live dialog, lets the test read or edit the working record, and then
// presses a command. The tests compare that record with the returned one, the result code and the
// entries under "MaterialSelector" in the profile, which carry data from one run to the next.
// Later tests register their own dialog creators, which must be done before the run that should
// use them. The remaining tests call the flag, preview and free entries directly or through the
// access object.
class Runner : public matseltest::SelectorTest {
protected:
    // Gives an empty vector both for a missing entry and for an entry without bytes, so a test
    // that expects "nothing stored" can simply check empty().
    std::vector<BYTE> Profile(const char* entry) {
        BYTE* data = nullptr;
        UINT size = 0;
        std::vector<BYTE> bytes;
        if (AfxGetApp()->GetProfileBinary("MaterialSelector", entry, &data, &size) && data) {
            bytes.assign(data, data + size);
            // GetProfileBinary hands over a new[] buffer that the caller must free; the bytes have
            // been copied by now.
            delete[] data;
        }
        return bytes;
    }
    // Runs the selector without an initial record; the script sees the working record first.
    HRESULT Run(const MaterialRecord* initial, MaterialRecord** chosen, UINT command,
                std::function<void(CMatSelectorMainDlg&)> look = nullptr, uint32_t flags = 0xFFFFFFFFu) {
        // Command and look are captured by value, because the callback runs later, from inside
        // ShowMaterialDialog.
        OnDialog([command, look](CMatSelectorMainDlg& dialog) {
            if (look) look(dialog);
            // Pressed last: the command ends the dialog, so look has to read or change the record
            // before it.
            Press(dialog, command);
        });
        // With all flag bits set the dialog falls back to the default page flags; a specific value
        // is used as given. PageFlags shows both: 263 for the default argument, 5 for 0x5.
        return ShowMaterialDialog(initial, chosen, nullptr, nullptr, nullptr, nullptr, 0, nullptr, nullptr, 0,
                                  flags);
    }
};

// With nothing stored and no initial record, the dialog must start from the built-in defaults, and
// an unedited OK must return them unchanged.
TEST_F(Runner, NoRecordAndAnEmptyProfileStartBlueWithWhiteHighlightsAndPower14) {
    MaterialRecord seen{};
    MaterialRecord* chosen = nullptr;
    // The record is copied while the dialog is still alive. Only its numeric members are read
    // after the run.
    ASSERT_EQ(Run(nullptr, &chosen, IDOK, [&](CMatSelectorMainDlg& d) { seen = *d.PageData().record; }),
              S_OK);
    // The same checks run on what the dialog started with and on what OK handed back.
    for (const MaterialRecord* r :
         {static_cast<const MaterialRecord*>(&seen), static_cast<const MaterialRecord*>(chosen)}) {
        ASSERT_NE(r, nullptr);
        EXPECT_EQ(r->diffuse.r, 0);
        EXPECT_EQ(r->diffuse.g, 0);
        EXPECT_EQ(r->diffuse.b, 1);
        EXPECT_EQ(r->specular.r, 1);
        EXPECT_EQ(r->specular.g, 1);
        EXPECT_EQ(r->specular.b, 1);
        EXPECT_EQ(r->power, 14);
    }
    EXPECT_EQ(seen.layers[0].borderColor, 0xFF00008Cu);
    EXPECT_EQ(seen.layers[0].addressU, 1);
    // The function takes the address of the pointer so that it can clear it; the next check relies
    // on that.
    EXPECT_EQ(FreeSelectorMaterialRecord(&chosen), S_OK);
    EXPECT_EQ(chosen, nullptr);
}

// The profile is the only link between the two runs: neither is given an initial record, and the
// first result is freed before the second run starts.
TEST_F(Runner, TheSecondAcceptedRunStartsFromTheFirstRunsData) {
    MaterialRecord* chosen = nullptr;
    ASSERT_EQ(Run(nullptr, &chosen, IDOK,
                  [](CMatSelectorMainDlg& d) {
                      d.PageData().record->diffuse = {0.25f, 0.5f, 0.75f, 1};
                      d.PageData().record->power = 40;
                  }),
              S_OK);
    FreeSelectorMaterialRecord(&chosen);
    EXPECT_FALSE(Profile("Data").empty());
    MaterialRecord seen{};
    // Cancel is enough here, since only the starting record matters; E_FAIL is the normal result
    // of a cancelled run.
    ASSERT_EQ(Run(nullptr, &chosen, IDCANCEL, [&](CMatSelectorMainDlg& d) { seen = *d.PageData().record; }),
              E_FAIL);
    // The stored colours keep eight bits a channel.
    EXPECT_NEAR(seen.diffuse.r, 0.25f, 1.0 / 255);
    EXPECT_NEAR(seen.diffuse.b, 0.75f, 1.0 / 255);
    // The power is not reduced to eight bits, so it must come back exactly.
    EXPECT_EQ(seen.power, 40);
}

// The profile entry is written by hand here, so that it holds values the dialog has to normalise
// on loading.
TEST_F(Runner, StoredAddressModesZeroComeBackAsWrapAndLayersThatAreOffLoseTheirMatrix) {
    MaterialRecord* stored = NewRecord(1, 0, 0);
    // Zeroed in every layer, whether it is on or off, before the record is encoded.
    for (TextureLayer& layer : stored->layers)
        layer.addressU = layer.addressV = 0;
    stored->layers[1].matrix._41 = 0.5f; // the bump layer is off: its matrix goes
    stored->hasLayer[2] = 1;
    stored->layers[2].matrix._41 = 0.25f; // on: kept
    BYTE* blob = nullptr;
    DWORD size = 0;
    ASSERT_EQ(MaterialRecordToBlob(stored, &blob, &size), S_OK);
    AfxGetApp()->WriteProfileBinary("MaterialSelector", "Data", blob, size);
    // The profile has its own copy of the bytes by now, and the blob is a new[] buffer owned by
    // the caller.
    delete[] blob;
    FreeMaterialRecord(&stored);

    MaterialRecord seen{};
    // A null out pointer is allowed when the caller does not want the record.
    Run(nullptr, nullptr, IDCANCEL, [&](CMatSelectorMainDlg& d) { seen = *d.PageData().record; });
    // Layer 1 is off and still gets its modes set to 1, so this step does not depend on hasLayer,
    // whereas the matrix reset checked below does.
    for (int layer = 0; layer < 3; ++layer) {
        EXPECT_EQ(seen.layers[layer].addressU, 1) << layer;
        EXPECT_EQ(seen.layers[layer].addressV, 1) << layer;
    }
    EXPECT_EQ(seen.layers[1].matrix._41, 0);
    EXPECT_EQ(seen.layers[2].matrix._41, 0.25f);
    // Red 1 proves that the stored record was used. The defaults have red 0 but also address mode
    // 1, so the mode checks alone could not tell the two apart.
    EXPECT_EQ(seen.diffuse.r, 1);
}

// Undecodable data must not stop the dialog from opening, and must not be cleared just because it
// was read.
TEST_F(Runner, AStoredRecordThatDoesNotDecodeGivesTheDefaultsAndStaysUntilOk) {
    const BYTE junk[] = {1, 2, 3, 4, 5};
    // WriteProfileBinary takes a non-const pointer, hence the cast.
    AfxGetApp()->WriteProfileBinary("MaterialSelector", "Data", const_cast<BYTE*>(junk), sizeof junk);
    MaterialRecord seen{};
    EXPECT_EQ(Run(nullptr, nullptr, IDCANCEL, [&](CMatSelectorMainDlg& d) { seen = *d.PageData().record; }),
              E_FAIL);
    // Blue 1 is the default colour, so the dialog opened with the defaults.
    EXPECT_EQ(seen.diffuse.b, 1);
    // Cancel writes nothing, so the five bytes must still be there unchanged.
    EXPECT_EQ(Profile("Data"), std::vector<BYTE>(junk, junk + sizeof junk));
}

TEST_F(Runner, CancelGivesEFailANullRecordAndAnUntouchedProfile) {
    MaterialRecord* initial = NewRecord(0, 1, 0);
    // A non-null marker that is never dereferenced: finding null afterwards proves that the
    // cancelled run wrote to the out pointer.
    MaterialRecord* chosen = reinterpret_cast<MaterialRecord*>(1);
    // The edit goes into the working record, so that the last check can show it did not reach the
    // caller's.
    EXPECT_EQ(Run(initial, &chosen, IDCANCEL, [](CMatSelectorMainDlg& d) { d.PageData().record->power = 3; }),
              E_FAIL);
    EXPECT_EQ(chosen, nullptr);
    EXPECT_TRUE(Profile("Data").empty());
    EXPECT_TRUE(Profile("Status").empty());
    // The caller's record is never the working copy.
    EXPECT_EQ(initial->power, 14);
    FreeMaterialRecord(&initial);
}

// Covers the three results of an accepted run: the returned record, the untouched initial record
// and the stored entry.
TEST_F(Runner, OkHandsBackTheEditedCopyAndStoresDataAndStatus) {
    MaterialRecord* initial = NewRecord(0, 1, 0);
    MaterialRecord* chosen = nullptr;
    ASSERT_EQ(Run(initial, &chosen, IDOK, [](CMatSelectorMainDlg& d) { d.PageData().record->power = 33; }),
              S_OK);
    ASSERT_NE(chosen, nullptr);
    EXPECT_EQ(chosen->power, 33);
    // Green 1 comes from the initial record; the defaults have green 0. The result is therefore an
    // edited copy of the caller's record.
    EXPECT_EQ(chosen->diffuse.g, 1);
    EXPECT_EQ(initial->power, 14);
    EXPECT_FALSE(Profile("Data").empty());
    // In the ini file each byte is two letters: 'A' + low four bits, then 'A' + high four bits.
    const std::string text =
        static_cast<const char*>(AfxGetApp()->GetProfileString("MaterialSelector", "Data"));
    const std::vector<BYTE> bytes = Profile("Data");
    // Two letters for each byte, with no separator or length prefix. For example 0x2F is stored as
    // "PC": 'A' + 15, then 'A' + 2.
    ASSERT_EQ(text.size(), 2 * bytes.size());
    for (size_t i = 0; i < bytes.size(); ++i) {
        EXPECT_EQ(text[2 * i], 'A' + (bytes[i] & 0x0F));
        EXPECT_EQ(text[2 * i + 1], 'A' + (bytes[i] >> 4));
    }
    MaterialRecord* stored = nullptr;
    const std::vector<BYTE> data = Profile("Data");
    // Decoding makes a new record, which the test has to free.
    ASSERT_EQ(MaterialRecordFromBlob(data.data(), static_cast<DWORD>(data.size()), &stored), S_OK);
    BYTE equal = 0;
    // Direct comparison works because the diffuse channels are 0 or 1, values that eight-bit
    // storage keeps exactly.
    MaterialRecordsEqual(stored, chosen, &equal);
    EXPECT_EQ(equal, 1);
    FreeMaterialRecord(&stored);
    // A record handed out by the dialog goes back through the selector's own free function; those
    // from NewRecord or a blob go to FreeMaterialRecord.
    FreeSelectorMaterialRecord(&chosen);
    FreeMaterialRecord(&initial);
}

// Covers the default flags, an explicit value that replaces them, and the application option that
// widens them.
TEST_F(Runner, PageFlags) {
    uint32_t flags = 0;
    EXPECT_EQ(GetDefaultPageFlags(nullptr), E_POINTER);
    ASSERT_EQ(GetDefaultPageFlags(&flags), S_OK);
    // 263 is 256 + 4 + 2 + 1, so bits 0, 1, 2 and 8 are set.
    EXPECT_EQ(flags, 263u);
    uint32_t seen = 0;
    Run(nullptr, nullptr, IDCANCEL, [&](CMatSelectorMainDlg& d) { seen = d.GetPageFlags(); });
    EXPECT_EQ(seen, 263u);
    Run(
        nullptr, nullptr, IDCANCEL, [&](CMatSelectorMainDlg& d) { seen = d.GetPageFlags(); }, 0x5);
    EXPECT_EQ(seen, 5u);
    // The options are consulted on each call and not cached: within one process the default goes
    // from 263 to 1023, the ten lowest bits.
    app_.appOptions.push_back(274);
    ASSERT_EQ(GetDefaultPageFlags(&flags), S_OK);
    EXPECT_EQ(flags, 1023u);
    Run(nullptr, nullptr, IDCANCEL, [&](CMatSelectorMainDlg& d) { seen = d.GetPageFlags(); });
    EXPECT_EQ(seen, 1023u);
}

// The free function answers E_FAIL for a null record and for a null address alike, while the
// preview functions answer E_POINTER for a missing out pointer.
TEST_F(Runner, FreeingANullRecordFailsAndOutPointersAreChecked) {
    MaterialRecord* none = nullptr;
    EXPECT_EQ(FreeSelectorMaterialRecord(&none), E_FAIL);
    EXPECT_EQ(FreeSelectorMaterialRecord(nullptr), E_FAIL);
    EXPECT_EQ(GetMaterialPreviewObject(nullptr, nullptr), E_POINTER);
    const float low[3] = {0, 0, 0}, high[3] = {1, 1, 1};
    int32_t count = 0;
    Object_** objects = nullptr;
    // Each call leaves out just one of the two out pointers, so each check is tested by itself.
    EXPECT_EQ(CreatePreviewLabelObjects(low, high, nullptr, &count), E_POINTER);
    EXPECT_EQ(CreatePreviewLabelObjects(low, high, &objects, nullptr), E_POINTER);
}

// A creator whose main dialog is missing: the run fails without touching anything.
class NoDialogCreator final : public CQMSDialogCreatorInterface {
public:
    CMatSelectorMainDlg* CreateMainDialog(MaterialRecord*, CQDBDatabase*, Gdiplus::Bitmap*, CString*,
                                          Object_* const*, int32_t, Material_**, CWnd*, CQMSCurrentViewState*,
                                          int32_t) override {
        // Counted so that the test can tell a refused dialog from a creator that was never asked.
        ++asked;
        return nullptr;
    }
    CQFDialogImpl* CreateGeneralPage(MaterialPageData*, void*, CWnd*) override { return nullptr; }
    CQFDialogImpl* CreateColorsPage(MaterialPageData*, void*, CWnd*) override { return nullptr; }
    CQFDialogImpl* CreateMirrorPage(MaterialPageData*, void*, CWnd*) override { return nullptr; }
    CQFDialogImpl* CreateTexturePage(MaterialPageData*, void*, CWnd*) override { return nullptr; }
    CQFDialogImpl* CreateTextureEffectsPage(MaterialPageData*, void*, CWnd*) override { return nullptr; }
    CQFDialogImpl* CreateBumpmapPage(MaterialPageData*, void*, CWnd*) override { return nullptr; }
    CQFDialogImpl* CreateBumpmapEffectsPage(MaterialPageData*, void*, CWnd*) override { return nullptr; }
    CQFDialogImpl* CreateReflectionmapPage(MaterialPageData*, void*, CWnd*) override { return nullptr; }
    CQFDialogImpl* CreateReflectionmapEffectsPage(MaterialPageData*, void*, CWnd*) override {
        return nullptr;
    }
    CQMTemplate* CreateTemplateContainer(MaterialPageData*, void*, CQFDialogContainer*) override {
        return nullptr;
    }
    CQFDialogImpl* CreateObjTexturePage(MaterialPageData*, void*, CWnd*) override { return nullptr; }
    CQFDialogImpl* CreateObjTextureEffectsPage(MaterialPageData*, void*, CWnd*) override { return nullptr; }
    int asked = 0;
};

TEST_F(Runner, ACreatorWithoutADialogGivesEFailAndANullRecord) {
    // Registered by address, so it has to live until the run is over.
    NoDialogCreator creator;
    SetMaterialDialogCreator(&creator);
    MaterialRecord* chosen = reinterpret_cast<MaterialRecord*>(1);
    // Called directly and not through Run, because no dialog opens that a script could press a
    // button in.
    EXPECT_EQ(ShowMaterialDialog(nullptr, &chosen, nullptr, nullptr, nullptr, nullptr, 0, nullptr, nullptr, 0,
                                 0xFFFFFFFFu),
              E_FAIL);
    EXPECT_EQ(chosen, nullptr);
    // Exactly one request: the run does not ask again after the null answer.
    EXPECT_EQ(creator.asked, 1);
}

// The access object reaches the same entries.
TEST_F(Runner, TheAccessObjectForwardsToTheEntries) {
    CqornMatSelectorDLL selector(0);
    uint32_t flags = 0;
    EXPECT_EQ(selector.GetDefaultPageFlags(&flags), S_OK);
    EXPECT_EQ(flags, 263u);
    Object_* object = nullptr;
    MaterialRecord* record = NewRecord(1, 1, 0);
    ASSERT_EQ(selector.GetMaterialPreviewObject(record, &object), S_OK);
    EXPECT_NE(object, nullptr);
    // The caller receives a reference to the preview object and must release it.
    QVReleaseObject(&object);
    FreeMaterialRecord(&record);
    Object_** labels = nullptr;
    int32_t count = 0;
    ASSERT_EQ(selector.CreatePreviewLabelObjects({-1, -1, -1}, {1, 1, 1}, &labels, &count), S_OK);
    ASSERT_EQ(count, 6);
    // The objects are released one by one before the array that holds them is deleted.
    for (int32_t i = 0; i < count; ++i)
        QVReleaseObject(&labels[i]);
    delete[] labels;
    // Null is accepted and clears the registration, as the next check reads back.
    EXPECT_EQ(selector.SetMaterialDialogCreator(nullptr), S_OK);
    EXPECT_EQ(RegisteredMaterialDialogCreator(), nullptr);
}

} // namespace

namespace {

// A host's creator: its own main dialog and general page, no other page; it logs what it is asked.
class HostCreator final : public CQMSDialogCreatorInterface {
public:
    // Makes the standard dialog from the unchanged arguments, so the test sees the real dialog
    // asking this creator for its pages.
    CMatSelectorMainDlg* CreateMainDialog(MaterialRecord* record, CQDBDatabase* database,
                                          Gdiplus::Bitmap* bitmap, CString* name, Object_* const* objects,
                                          int32_t count, Material_** holder, CWnd* parent,
                                          CQMSCurrentViewState* view, int32_t mode) override {
        asked.push_back(0);
        return new CMatSelectorMainDlg(record, database, bitmap, name, objects, count, holder, parent, view,
                                       mode);
    }
    CQFDialogImpl* CreateGeneralPage(MaterialPageData* data, void*, CWnd* owner) override {
        asked.push_back(1);
        auto* page = new CQMGeneral(data, owner);
        // The page must have its window before it is returned. If that fails, the object is
        // deleted here and null tells the dialog that there is no such page.
        if (!page->Create(19002, owner)) {
            delete page;
            return nullptr;
        }
        return page;
    }
    CQFDialogImpl* CreateColorsPage(MaterialPageData*, void*, CWnd*) override { return Ask(2); }
    CQFDialogImpl* CreateMirrorPage(MaterialPageData*, void*, CWnd*) override { return Ask(3); }
    CQFDialogImpl* CreateTexturePage(MaterialPageData*, void*, CWnd*) override { return Ask(4); }
    CQFDialogImpl* CreateTextureEffectsPage(MaterialPageData*, void*, CWnd*) override { return Ask(5); }
    CQFDialogImpl* CreateBumpmapPage(MaterialPageData*, void*, CWnd*) override { return Ask(6); }
    CQFDialogImpl* CreateBumpmapEffectsPage(MaterialPageData*, void*, CWnd*) override { return Ask(7); }
    CQFDialogImpl* CreateReflectionmapPage(MaterialPageData*, void*, CWnd*) override { return Ask(8); }
    CQFDialogImpl* CreateReflectionmapEffectsPage(MaterialPageData*, void*, CWnd*) override { return Ask(9); }
    CQMTemplate* CreateTemplateContainer(MaterialPageData*, void*, CQFDialogContainer*) override {
        asked.push_back(10);
        return nullptr;
    }
    CQFDialogImpl* CreateObjTexturePage(MaterialPageData*, void*, CWnd*) override { return Ask(11); }
    CQFDialogImpl* CreateObjTextureEffectsPage(MaterialPageData*, void*, CWnd*) override { return Ask(12); }
    // Logs the request and declines it. The numbers follow the order of the methods, from 0 for
    // the main dialog to 12 for the object texture effects page.
    CQFDialogImpl* Ask(int operation) {
        asked.push_back(operation);
        return nullptr;
    }
    // Keeps the order as well as the set of requests; the test compares the whole sequence.
    std::vector<int> asked;
};

TEST_F(Runner, AHostsCreatorMakesTheDialogAndThePagesTheFlagsCallFor) {
    HostCreator creator;
    SetMaterialDialogCreator(&creator);
    // Both start at the opposite of what is expected, so a callback that never ran fails both
    // checks.
    bool general = false, texture = true;
    Run(nullptr, nullptr, IDCANCEL, [&](CMatSelectorMainDlg& d) {
        general = d.GetPages().general != nullptr;
        texture = d.GetPages().texture != nullptr;
    });
    EXPECT_TRUE(general);
    EXPECT_FALSE(texture); // the creator gave none: the dialog has no such page
    // Flags 263: bump and reflection pages, no mirror (no option 134), no object texture.
    EXPECT_EQ(creator.asked, (std::vector<int>{0, 1, 2, 4, 5, 6, 7, 8, 9, 10}));
    // Without this the second sequence would be appended to the first.
    creator.asked.clear();
    // Option 134 adds the mirror page, request 3. Option 274 raises the default flags to 1023,
    // which adds the object texture pages, requests 11 and 12.
    app_.appOptions = {134, 274};
    Run(nullptr, nullptr, IDCANCEL);
    EXPECT_EQ(creator.asked, (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}));
}

} // namespace
