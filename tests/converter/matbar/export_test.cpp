// The material items: the material file the export writes, byte for byte; the texture names it
// offers and writes back; the new material's number; the switch to the stored blob after the
// selector renamed a material.
#include "converter/app/mat_items.h"

#include "converter/app/material_saving.h"
#include "engine/scene/material.h"
#include "framework/messages/registered_messages.h"
#include "framework/resources/resource_ids.h"
#include "platform/testing/driver/driver.h"
#include "tests/converter/matbar/matbar_fixture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using hierarchy::CHierNodeBase;
using matbartest::Owned;

// Binary mode keeps line-end bytes as they are, which a comparison byte for byte needs. A file
// that cannot be opened gives an empty vector.
std::vector<uint8_t> ReadAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The lowest byte comes first, so 5, 0, 0, 0 reads as 5. The top byte is widened before its shift,
// because a value of 128 or more shifted by 24 does not fit a signed int. Four bytes must exist
// from that offset on; nothing here checks it.
uint32_t Word(const std::vector<uint8_t>& bytes, size_t at) {
    return bytes[at] | bytes[at + 1] << 8 | bytes[at + 2] << 16 | static_cast<uint32_t>(bytes[at + 3]) << 24;
}

// A null name becomes "(none)" while an empty one stays empty, so the comparisons below can tell
// the two apart.
std::string Name(const char* text) {
    return text ? text : "(none)";
}

TEST(MaterialExportFile, IsTheIdentifierOneTwentyEightOneTheSizeAndTheBlob) {
    const uint8_t blob[] = {9, 8, 7, 6, 5};
    // Sixteen identifier bytes are followed by four words, lowest byte first: 1, 28, 1 and the
    // blob's size, here 5. That makes 16 + 4 * 4 = 32 bytes of header, so the blob starts at
    // offset 32 and the whole file has 37 bytes.
    const std::vector<uint8_t> expected = {0x45, 0xEF, 0x36, 0x7B, 0x06, 0x41, 0x5E, 0x4B, 0x8D, 0x54,
                                           0x14, 0x37, 0x52, 0x13, 0x54, 0x5D, 1,    0,    0,    0,
                                           28,   0,    0,    0,    1,    0,    0,    0,    5,    0,
                                           0,    0,    9,    8,    7,    6,    5};
    EXPECT_EQ(convapp::BuildMaterialExportFile(blob, sizeof blob), expected);
    // A null blob of size 0 is valid input and gives the header alone, with 0 in the size word at
    // offset 28.
    const std::vector<uint8_t> empty = convapp::BuildMaterialExportFile(nullptr, 0);
    ASSERT_EQ(empty.size(), 32u);
    EXPECT_EQ(Word(empty, 28), 0u);
}

TEST(MaterialExportFile, OffersTextureReflectionBumpAndObjectTextureInThatOrderAndWritesThemBack) {
    struct Case {
        const char *texture, *bump, *reflection, *object;
        std::vector<std::string> offered;
    };
    // The first case has no colour texture, so the first name offered belongs to the reflection.
    // Writing back must skip the same fields as offering did, or "new sky.png" would end up as the
    // colour texture. The last case shows that neither a null nor an empty name is offered.
    const Case cases[] = {
        {nullptr, "bump.png", "sky.png", nullptr, {"sky.png", "bump.png"}},
        {"wood.png", "bump.png", "sky.png", "chair.wq5", {"wood.png", "sky.png", "bump.png", "chair.wq5"}},
        {"", nullptr, nullptr, nullptr, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Name(c.texture) + " " + Name(c.bump));
        MaterialRecord record{};
        if (c.texture) record.colorTextureName = Owned(c.texture);
        if (c.bump) record.bumpTextureName = Owned(c.bump);
        if (c.reflection) record.reflectionTextureName = Owned(c.reflection);
        if (c.object) record.attachedModelName = Owned(c.object);
        std::vector<std::string> names = convapp::ExportedTextureNames(record);
        EXPECT_EQ(names, c.offered);
        for (std::string& name : names)
            name = "new " + name;
        // The names carry no mark of their field, so the vector has to come back with the count
        // and the order in which it was offered.
        convapp::ReplaceExportedTextureNames(record, names);
        // Each edited name goes back to the field it came from; empty fields stay empty.
        EXPECT_EQ(Name(record.colorTextureName),
                  c.texture && *c.texture ? "new " + Name(c.texture) : Name(c.texture));
        EXPECT_EQ(Name(record.bumpTextureName), c.bump ? "new " + Name(c.bump) : Name(c.bump));
        EXPECT_EQ(Name(record.reflectionTextureName),
                  c.reflection ? "new " + Name(c.reflection) : Name(c.reflection));
        EXPECT_EQ(Name(record.attachedModelName), c.object ? "new " + Name(c.object) : Name(c.object));
        ClearMaterialRecord(&record);
    }
}

// The items are driven directly, without a viewer. The dialogs run inside the calls under test, so
// a test sets its Answer before the call that opens one, and dialogs_ counts how many came up.
class MaterialItems : public matbartest::MatBarTest {
protected:
    // The database cache is handed over because an item without it offers no export.
    std::unique_ptr<CDBMatNodeLVItem> Item(CHierNodeBase* node) {
        return std::make_unique<CDBMatNodeLVItem>(node, nullptr, nullptr, db_);
    }
    // The record the exported file holds.
    static MaterialRecord Exported(const std::vector<uint8_t>& file) {
        // The caller owns the record returned, names included, and releases it with
        // ClearMaterialRecord.
        MaterialRecord record{};
        EXPECT_GE(file.size(), 32u);
        // The expectation above reports a short file but carries on, so this return keeps the size
        // word and the decoder from reading past the end.
        if (file.size() < 32) return record;
        // The stored size has to cover exactly what follows the header: a file of 132 bytes must
        // say 100.
        EXPECT_EQ(Word(file, 28), file.size() - 32);
        EXPECT_EQ(DecodeMaterialBlobInto(file.data() + 32, static_cast<DWORD>(file.size() - 32), &record),
                  S_OK);
        return record;
    }
};

TEST_F(MaterialItems, TheExportWritesTheStoredMaterialWithTheEditedTextureNames) {
    CHierNodeBase* node = Material(woods_, "Sky", 0.75f, nullptr, "bump.png", "sky.png");
    ASSERT_NE(node, nullptr);
    const fs::path target = dir_.path() / "sky.qmt";
    convapp::testing::SetExportPathAnswer(target.string().c_str());
    std::vector<std::string> shown;
    // The button press is posted and not sent, so the dialog handles it in its own message loop
    // after this callback has returned.
    Answer([&](HWND dialog) {
        platform::testing::SaveSnapshot(dialog, "converter_texture_names_dialog");
        // There is one edit box for each of the four possible names, and only those in use are
        // visible. Walking the identifiers upwards therefore collects the names in the order
        // offered.
        for (int id = 752; id <= 755; ++id) {
            HWND edit = ::GetDlgItem(dialog, id);
            char text[260] = {};
            if (edit && ::IsWindowVisible(edit)) {
                ::GetWindowTextA(edit, text, sizeof text);
                // The text is noted before it is overwritten, so the list holds what the dialog
                // offered and the file holds what was typed.
                shown.emplace_back(text);
                ::SetWindowTextA(edit, (std::string("maps/") + text).c_str());
            }
        }
        ::PostMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
    });
    auto item = Item(node);
    ASSERT_TRUE(item->ExportMaterialFile());
    EXPECT_EQ(dialogs_, 1);
    EXPECT_EQ(shown, (std::vector<std::string>{"sky.png", "bump.png"})) << "reflection map, then bump map";

    const std::vector<uint8_t> file = ReadAll(target);
    MaterialRecord record = Exported(file);
    EXPECT_EQ(Name(record.reflectionTextureName), "maps/sky.png");
    EXPECT_EQ(Name(record.bumpTextureName), "maps/bump.png");
    EXPECT_EQ(Name(record.colorTextureName), "(none)");
    // The tolerance is one step of an 8-bit channel: 0.75 * 255 = 191.25, and stored as 191 it
    // comes back as about 0.749.
    EXPECT_NEAR(record.diffuse.r, 0.75f, 1.0f / 255);
    // The file is the material file of that record, byte for byte.
    BYTE* blob = nullptr;
    // MaterialRecordToBlob allocates the blob and the caller frees it with delete[].
    DWORD size = 0;
    ASSERT_EQ(MaterialRecordToBlob(&record, &blob, &size), S_OK);
    // The record decoded from the file is encoded again and wrapped in a new header; bytes lost on
    // the way would show as a difference.
    EXPECT_EQ(file, convapp::BuildMaterialExportFile(blob, size));
    delete[] blob;
    ClearMaterialRecord(&record);
}

TEST_F(MaterialItems, ACancelledNameDialogOrAnUnwritableTargetLeaveEverythingAsItWas) {
    CHierNodeBase* sky = Material(woods_, "Sky", 0.75f, "sky.png");
    const fs::path target = dir_.path() / "kept.qmt";
    // The stream is a temporary that closes at the end of this statement, so the old contents are
    // on disk before the export runs.
    std::ofstream(target) << "before";
    convapp::testing::SetExportPathAnswer(target.string().c_str());
    Answer([](HWND dialog) { ::PostMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0); });
    // The material has a texture name, so the name dialog opens and is cancelled. An export that
    // had already opened its target for writing would have emptied the file.
    EXPECT_FALSE(Item(sky)->ExportMaterialFile());
    EXPECT_EQ(dialogs_, 1);
    const std::vector<uint8_t> before = {'b', 'e', 'f', 'o', 'r', 'e'};
    EXPECT_EQ(ReadAll(target), before);

    // A folder that does not exist: no file anywhere, the old target untouched.
    const fs::path missing = dir_.path() / "no" / "such" / "plain.qmt";
    convapp::testing::SetExportPathAnswer(missing.string().c_str());
    // This material has no texture names, so no dialog comes in between and it is the writing
    // itself that has to fail.
    CHierNodeBase* plain = Material(woods_, "Plain");
    EXPECT_FALSE(Item(plain)->ExportMaterialFile());
    // The export does not create the folders missing from the path either.
    EXPECT_FALSE(fs::exists(missing.parent_path()));
    // The save dialog cancelled: nothing at all.
    convapp::testing::SetExportPathAnswer("");
    EXPECT_FALSE(Item(plain)->ExportMaterialFile());
    EXPECT_EQ(ReadAll(target), before);
}

TEST_F(MaterialItems, AMaterialWithoutTextureNamesIsExportedWithoutADialogOverTheOldFile) {
    CHierNodeBase* plain = Material(woods_, "Plain", 0.25f);
    const fs::path target = dir_.path() / "plain.qmt";
    std::ofstream(target) << "older contents";
    convapp::testing::SetExportPathAnswer(target.string().c_str());
    // This answer is a trap: if a name dialog did open, it would be cancelled, the export would
    // return false and dialogs_ would not be 0.
    Answer([](HWND dialog) { ::PostMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0); });
    ASSERT_TRUE(Item(plain)->ExportMaterialFile());
    EXPECT_EQ(dialogs_, 0);
    // The decoder reads a complete material here, so the text that stood in the file before has
    // been replaced and not added to.
    MaterialRecord record = Exported(ReadAll(target));
    EXPECT_NEAR(record.diffuse.r, 0.25f, 1.0f / 255);
    ClearMaterialRecord(&record);
    // Only materials export; no temporary file is left beside the target.
    EXPECT_FALSE(Item(woods_)->ExportMaterialFile());
    int files = 0;
    for (const auto& entry : fs::directory_iterator(dir_.path()))
        files += entry.path().extension() == ".qmt" ? 1 : 0;
    EXPECT_EQ(files, 1);
}

TEST_F(MaterialItems, NewMaterialsAreNumberedAtEveryAttemptAlsoWhenOneWasCancelled) {
    EXPECT_EQ(std::string(convapp::NewMaterialName(7).GetString()), "Material 7");
    // The constructor is counted by reference, so it is held in a CRef and used through a plain
    // reference afterwards.
    hierarchy::CRef<CMatEditNodeConstructor> held(new CMatEditNodeConstructor(db_, 1));
    CMatEditNodeConstructor& constructor = *held.Get();
    int attempt = 0;
    Answer([&](HWND dialog) {
        // Only the first dialog is cancelled. That attempt uses up number 1 although no node
        // results, so the next material is "Material 2".
        const int button = attempt++ == 0 ? IDCANCEL : IDOK;
        ::PostMessageA(dialog, WM_COMMAND, MAKEWPARAM(button, BN_CLICKED), 0);
    });
    // The flag false asks for a material and true, as in the next test, for a category; a null
    // result means the dialog was cancelled.
    EXPECT_EQ(constructor.CreateChildNode(false, woods_).Get(), nullptr);
    hierarchy::CRef<CHierNodeBase> second = constructor.CreateChildNode(false, woods_);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(std::string(second->GetData()->GetName().GetString()), "Material 2");
    EXPECT_TRUE(second->GetData()->IsObject());
    EXPECT_EQ(constructor.GetMode(), 1);
}

TEST_F(MaterialItems, ANewCategoryTakesTheNameAskedForAndATileWithoutAPicture) {
    hierarchy::CRef<CMatEditNodeConstructor> held(new CMatEditNodeConstructor(db_, 1));
    // The name-and-picture dialog: cancelled first, then given a name and no picture.
    bool confirm = false;
    // The flag is captured by reference, so this one answer cancels the first dialog and confirms
    // the second once confirm has been set.
    Answer([&](HWND dialog) {
        ::SetDlgItemTextA(dialog, IDC_FOLDER_NAME, confirm ? "Glass" : "Never");
        ::PostMessageA(dialog, WM_COMMAND, MAKEWPARAM(confirm ? IDOK : IDCANCEL, BN_CLICKED), 0);
    });
    EXPECT_EQ(held->CreateChildNode(true, woods_).Get(), nullptr);
    EXPECT_EQ(dialogs_, 1);
    confirm = true;
    hierarchy::CRef<CHierNodeBase> glass = held->CreateChildNode(true, woods_);
    // The count runs on over both calls, so 2 means one dialog for each attempt.
    EXPECT_EQ(dialogs_, 2);
    ASSERT_NE(glass, nullptr);
    EXPECT_EQ(std::string(glass->GetData()->GetName().GetString()), "Glass");
    EXPECT_FALSE(glass->GetData()->IsObject());
    EXPECT_EQ(glass->GetParent(), woods_);
    // A category without a chosen picture still has its tile.
    EXPECT_NE(glass->GetData()->GetThumbnail(64), nullptr);
}

TEST_F(MaterialItems, RenamingInTheSelectorSwitchesTheItemToTheStoredBlob) {
    CHierNodeBase* node = Material(woods_, "Oak", 0.5f);
    auto item = Item(node);
    EXPECT_EQ(item->GetSource(), CDBMatNodeLVItem::kFromReference);
    // A selector closed with OK but nothing changed keeps the item as it was.
    for (const bool rename : {false, true}) {
        // Both rounds end with a cancel, the second one after a new name was typed, so text in the
        // name box alone must not reach the item.
        SCOPED_TRACE(rename);
        // The counter is reset because it adds up over the rounds and each of them expects exactly
        // one dialog.
        dialogs_ = 0;
        Answer([&](HWND dialog) {
            if (rename) {
                HWND name = FindControl(dialog, 19202);
                ASSERT_NE(name, nullptr);
                ::SetWindowTextA(name, "Old oak");
            }
            ::PostMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
        });
        EXPECT_FALSE(item->EditMaterial());
        EXPECT_EQ(item->GetSource(), CDBMatNodeLVItem::kFromReference) << "a cancel changes nothing";
        EXPECT_EQ(dialogs_, 1);
    }
    Answer([&](HWND dialog) {
        HWND name = FindControl(dialog, 19202);
        ASSERT_NE(name, nullptr);
        ::SetWindowTextA(name, "Old oak");
        // The page learns of the new text through this registered message to the parent of the
        // name box. It is sent and not posted, so it has been handled before the dialog gets its
        // OK.
        static const UINT update = framework::messages::Register(framework::messages::kUpdateDisplay);
        ::SendMessageA(::GetParent(name), update, reinterpret_cast<WPARAM>(name), 0);
        ::PostMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
    });
    EXPECT_TRUE(item->EditMaterial());
    EXPECT_EQ(std::string(node->GetData()->GetName().GetString()), "Old oak");
    // The accepted edit makes the item load its material from the stored blob from now on, and the
    // wrapper read below has to carry the new name already.
    EXPECT_EQ(item->GetSource(), CDBMatNodeLVItem::kFromBlob);
    qornvis::qvhMaterialWrapper& material = item->GetMaterial();
    ASSERT_NE(material.Get(), nullptr);
    EXPECT_EQ(MaterialName(material), "Old oak");
}

TEST_F(MaterialItems, TheReferenceNamesTheRowWithANullGuidAndLoadsTheStoredMaterial) {
    CHierNodeBase* node = Material(woods_, "Oak", 0.5f);
    auto item = Item(node);
    const std::string reference = item->NodeReference().GetString();
    // Searching backwards from position 0 can match only at the start, so the result is 0 exactly
    // when the reference begins with this text.
    EXPECT_EQ(reference.rfind("*0;7;", 0), 0u) << reference;
    EXPECT_NE(reference.find(";{00000000-0000-0000-0000-000000000000};"), std::string::npos) << reference;
    // The source is switched by hand, so loading from the blob is tested without an edit before
    // it.
    item->SetSource(CDBMatNodeLVItem::kFromBlob);
    ASSERT_NE(item->GetMaterial().Get(), nullptr);
    EXPECT_EQ(MaterialName(item->GetMaterial()), "Oak");
    // A category has no material to give.
    EXPECT_EQ(Item(woods_)->GetMaterial().Get(), nullptr);
}

} // namespace

namespace {

// The menu starts empty, so the identifiers are just those the item adds, in menu order. They are
// copied out before the menu is destroyed, and a separator reads as 0.
std::vector<UINT> MenuIds(CDBMatNodeLVItem& item) {
    HMENU menu = ::CreatePopupMenu();
    item.AddMaterialMenuEntries(menu);
    std::vector<UINT> ids;
    for (int i = 0; i < ::GetMenuItemCount(menu); ++i)
        ids.push_back(::GetMenuItemID(menu, i));
    ::DestroyMenu(menu);
    return ids;
}

TEST_F(MaterialItems, TheContextMenuOffersEditPictureCopyAndExportForMaterialsAndPictureForCategories) {
    CHierNodeBase* oak = Material(woods_, "Oak");
    const UINT separator = 0; // a separator's identifier
    EXPECT_EQ(MenuIds(*Item(oak)), (std::vector<UINT>{2204, 2206, 553, 554, separator, 556, 750}));
    // Both kinds of item share 2204, 2206 and 554; the entries 553, 556 and 750 and the separator
    // appear for materials only.
    EXPECT_EQ(MenuIds(*Item(woods_)), (std::vector<UINT>{2204, 2206, 554}));
    // Without the database cache nothing is exported and categories get no picture entry.
    CDBMatNodeLVItem bare(woods_, nullptr, nullptr, nullptr);
    EXPECT_EQ(MenuIds(bare), (std::vector<UINT>{2204, 2206}));
}

} // namespace

namespace {

// A window that answers the material drag's first question as told.
class DropTarget : public CWnd {
public:
    // Each round of the test sets this before it asks for a cursor; 1 accepts the material and 0
    // refuses it.
    LRESULT accepts = 0;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        // The message number comes from a call and is no constant, so it is compared here, and
        // everything else goes on to the normal handling.
        if (message == convapp::MaterialTargetOkMessage()) return accepts;
        return CWnd::WindowProc(message, wParam, lParam);
    }
};

TEST_F(MaterialItems, DraggingShowsTheProgramsDropOrNoDropCursor) {
    DropTarget target;
    // A real window is needed because the item puts its question as a window message; it is never
    // shown.
    ASSERT_TRUE(target.CreateEx(0, "Static", "", WS_POPUP, 0, 0, 40, 40, nullptr, nullptr));
    auto item = Item(Material(woods_, "Oak"));
    HCURSOR shown[2] = {};
    // The answer also serves as the index, so shown[1] is the drop cursor and shown[0] the one for
    // no drop.
    for (LRESULT accepts : {1, 0}) {
        target.accepts = accepts;
        ::SetCursor(nullptr);
        ASSERT_TRUE(item->SetDropCursor(&target, 5, 5)) << accepts;
        // The cursor was cleared just before the call, so a cursor found now is one that
        // SetDropCursor put there.
        shown[accepts] = ::GetCursor();
        ASSERT_NE(shown[accepts], nullptr) << accepts;
        // The program's own 32 x 32 pictures, pointing with their top-left corner.
        ICONINFO info{};
        // GetIconInfo makes copies of the colour and mask bitmaps that belong to the caller, which
        // is why both are deleted at the end of each round.
        ASSERT_TRUE(::GetIconInfo(shown[accepts], &info)) << accepts;
        BITMAP bm{};
        ::GetObject(info.hbmColor, sizeof bm, &bm);
        EXPECT_EQ(bm.bmWidth, 32) << accepts;
        EXPECT_EQ(bm.bmHeight, 32) << accepts;
        // FALSE marks a cursor, and only for a cursor does the hot spot checked next hold a chosen
        // point; an icon's is its centre.
        EXPECT_EQ(info.fIcon, FALSE) << accepts;
        EXPECT_EQ(info.xHotspot, 0u) << accepts;
        EXPECT_EQ(info.yHotspot, 0u) << accepts;
        ::DeleteObject(info.hbmColor);
        ::DeleteObject(info.hbmMask);
    }
    // Handles are compared and not pictures, so asking for the same cursor again has to return the
    // same handle.
    EXPECT_EQ(shown[1], app_.LoadAppCursor(convapp::kDropCursor));
    EXPECT_EQ(shown[0], app_.LoadAppCursor(convapp::kNoDropCursor));
    EXPECT_NE(shown[0], shown[1]);
    // The window is destroyed while the object is still whole; in the base class's destructor the
    // override of WindowProc would no longer take part.
    target.DestroyWindow();
}

} // namespace
