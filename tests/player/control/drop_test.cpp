// Drops into the control without a window: the drop block as another program hands it over
// (hand-made byte fixtures), the kinds of dropped files, and the drag-in members' answers.
#include "platform/com/hglobal.h"
#include "platform/com/utf16.h"
#include "platform/user32/drop.h"
#include "player/control/drop_target.h"
#include "tests/player/control/support.h"
#include "tests/support/bstr.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

using namespace player;
using namespace playertest;
using platform::com::ComPtr;

namespace {

using Bytes = std::vector<BYTE>;

// A DROPFILES record (names at `offset`, wide or not) followed by the given bytes.
Bytes DropBlock(const Bytes& names, bool wide, DWORD offset = sizeof(DROPFILES)) {
    // The names are placed directly behind the 20-byte header whatever offset says. That lets a
    // case give an offset that points elsewhere, such as 4 or 4096, without moving the bytes.
    Bytes block(sizeof(DROPFILES));
    const DROPFILES header{offset, POINT{5, 6}, FALSE, wide ? TRUE : FALSE};
    std::memcpy(block.data(), &header, sizeof header);
    block.insert(block.end(), names.begin(), names.end());
    return block;
}

// Copies by length, so NULs inside the text are kept and no terminator is added. A case has to
// spell out its own ending.
Bytes Narrow(const std::string& text) {
    return Bytes(text.begin(), text.end());
}

// Writes each UTF-16 unit low byte first, the order Windows uses in memory: 'C' (0x43) becomes the
// bytes 43 00.
Bytes Wide(const std::u16string& text) {
    Bytes out;
    for (char16_t c : text) {
        out.push_back(static_cast<BYTE>(c & 0xFF));
        out.push_back(static_cast<BYTE>(c >> 8));
    }
    return out;
}

std::optional<std::string> Read(const Bytes& block) {
    HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, block.size());
    if (!memory) return std::nullopt;
    // An empty block has nothing to copy, and a movable allocation of size zero has no memory to
    // lock.
    if (!block.empty()) {
        std::memcpy(GlobalLock(memory), block.data(), block.size());
        GlobalUnlock(memory);
    }
    // The name comes back as a string of its own, so the memory can be freed before returning. The
    // handle still belongs to this function after the call, so the reader must not free it.
    std::optional<std::string> name = ReadSingleDropFile(memory);
    GlobalFree(memory);
    return name;
}

using wq5test::NewBstr;

} // namespace

// Only a block of exactly one name inside its own bounds gives a name.
TEST(DropBlock, OneNameInsideTheBlockIsReadEverythingElseIsRefused) {
    // The limit counts the terminating NUL: with a limit of 260, a name of 259 bytes still fits
    // and one of 260 doesn't.
    const std::string longest(kDropFileNameLimit - 1, 'a');
    const std::string tooLong(kDropFileNameLimit, 'a');
    struct Case {
        const char* what;
        Bytes block;
        std::optional<std::string> name;
    };
    // The literals carry explicit lengths because a plain conversion would stop at the first NUL.
    // The first NUL ends the name and the second ends the list, so "wall.jpg" takes 8 + 2 = 10. In
    // the two-name case another name follows the first NUL, which is what gets it refused.
    const Case cases[] = {
        {"one wide name", DropBlock(Wide(std::u16string(u"C:\\in\\box.wq5\0\0", 15)), true),
         "C:\\in\\box.wq5"},
        {"one narrow name", DropBlock(Narrow(std::string("wall.jpg\0\0", 10)), false), "wall.jpg"},
        {"a name of 259 bytes", DropBlock(Narrow(longest + std::string(2, '\0')), false), longest},
        {"a name of 260 bytes", DropBlock(Narrow(tooLong + std::string(2, '\0')), false), std::nullopt},
        {"two names", DropBlock(Narrow(std::string("a.jpg\0b.jpg\0\0", 13)), false), std::nullopt},
        {"no name", DropBlock(Narrow(std::string("\0\0", 2)), false), std::nullopt},
        {"a name without its NUL", DropBlock(Narrow("box.wq5"), false), std::nullopt},
        {"a wide name cut in a character", DropBlock(Bytes{'a', 0, 'b'}, true), std::nullopt},
        {"names beyond the block", DropBlock(Narrow(std::string("a.jpg\0\0", 7)), false, 4096), std::nullopt},
        {"names inside the header", DropBlock(Narrow(std::string("a.jpg\0\0", 7)), false, 4), std::nullopt},
        {"a header cut short", Bytes{20, 0, 0, 0, 1}, std::nullopt},
        {"an empty block", Bytes{}, std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Read(c.block), c.name) << c.what;
    EXPECT_EQ(ReadSingleDropFile(nullptr), std::nullopt);
}

// Only what follows the last dot of the last path part decides. "a.tar.JPG" is therefore a
// texture, while "a.png.txt" and "folder.png/file" are nothing, and neither is "png", which has no
// dot.
TEST(DropBlock, FileKindsFollowTheLastExtensionInAnyCase) {
    struct Case {
        const char* name;
        DropKind kind;
    };
    const Case cases[] = {
        {"a.jqo", DropKind::Object},      {"a.KVZ", DropKind::Object},         {"x/y.wq5", DropKind::Object},
        {"a.z3q", DropKind::Object},      {"a.yrd", DropKind::Object},         {"a.bmp", DropKind::Texture},
        {"a.tar.JPG", DropKind::Texture}, {"a.png", DropKind::Texture},        {"a.ini", DropKind::Material},
        {"a.Qpm", DropKind::Material},    {"a.jpeg", DropKind::None},          {"png", DropKind::None},
        {"a.png.txt", DropKind::None},    {"folder.png/file", DropKind::None}, {"a.", DropKind::None},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ClassifyDropFile(c.name), c.kind) << c.name;
}

// The members a script calls without a window: the drop switches, the drag-in's refusals and
// the members that have no effect.
TEST(DropMembers, SwitchesAndTheDragInWithoutAWindow) {
    ComPtr<IWQ5Player2> control = NewControl();
    // Starts at a value the getter shouldn't give, so the 0 below proves that it wrote to the
    // variable.
    LONG enabled = -1;
    ASSERT_EQ(control->get_DragDropEnabled(&enabled), S_OK);
    EXPECT_EQ(enabled, 0) << "all off for a new control";
    // The switches are bit flags, and these two together read back as 6.
    EXPECT_EQ(control->put_DragDropEnabled(wq5DragDropTextures | wq5DragDropMaterials), S_OK);
    ASSERT_EQ(control->get_DragDropEnabled(&enabled), S_OK);
    EXPECT_EQ(enabled, 6);
    EXPECT_EQ(control->get_DragDropEnabled(nullptr), E_POINTER);

    // The 7 is a marker: the -1 expected further down has to be written by the call.
    LONG id = 7;
    BSTR empty = NewBstr("");
    // An empty and a null name are both refused with E_FAIL, even though the place for the id is
    // valid.
    EXPECT_EQ(control->DragAndDropObject(empty, 1, &id), E_FAIL);
    EXPECT_EQ(control->DragAndDropObject(nullptr, 1, &id), E_FAIL);
    EXPECT_EQ(control->DragAndDropObjectWithDefault(empty, 1, 0, &id), E_FAIL);
    SysFreeString(empty);
    BSTR url = NewBstr("box.wq5");
    EXPECT_EQ(control->DragAndDropObject(url, 1, nullptr), E_POINTER);
    // The call succeeds although no drag starts, so a script has to look at the id and not at the
    // HRESULT to learn whether it got an object.
    ASSERT_EQ(control->DragAndDropObject(url, 1, &id), S_OK);
    EXPECT_EQ(id, -1) << "no window, no drag";
    EXPECT_EQ(Ctrl(control)->Objects().Count(), 0) << "nothing was added";
    EXPECT_EQ(Ctrl(control)->DragIn(), nullptr);
    // Ending a drag that never began must be harmless, since DragIn() is null at this point.
    Ctrl(control)->EndDragIn(1); // without a drag: nothing

    EXPECT_EQ(control->DragAndDropTexture(url), S_OK);
    EXPECT_EQ(control->DragAndDropMaterialFromURL(url), S_OK);
    EXPECT_EQ(control->DragAndDropMaterial(0xFF, 0xFF, 0.5f, 1, 1, 1, 0, 1), S_OK);
    // The calls above share this string and the test still owns it, so it is freed only after the
    // last of them.
    SysFreeString(url);
    // The mode is stored even without a window. FireMaterialDrag is called while it is on and must
    // still answer S_OK, then the mode is switched off to show that the flag follows both ways.
    EXPECT_EQ(control->MaterialDragMode(VARIANT_TRUE, 1), S_OK);
    EXPECT_TRUE(Ctrl(control)->MaterialDragModeOn());
    EXPECT_EQ(control->FireMaterialDrag(0, 1, 2, 3, VARIANT_TRUE, -1, VARIANT_FALSE), S_OK);
    EXPECT_EQ(control->MaterialDragMode(VARIANT_FALSE, 0), S_OK);
    EXPECT_FALSE(Ctrl(control)->MaterialDragModeOn());
}
