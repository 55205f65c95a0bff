/*
 * Drops files on real windows through the test driver and reads hand-made drop blocks directly. In
 * the window tests a shared window procedure records each WM_DROPFILES in a global, which the
 * fixture resets before it creates a parent and a child of one class. The tests switch acceptance
 * on and off per window and compare the record with what was dropped. The block test needs no
 * window: it passes well-formed and damaged memory straight to DragQueryFileA.
 */
#include "platform/com/hglobal.h"
#include "platform/shell32/shellapi.h"
#include "platform/testing/driver/driver.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

struct Dropped {
    HWND window = nullptr;
    std::vector<std::string> names;
    std::vector<UINT> lengths;
    int drops = 0;
};
// Global because the window procedure is a plain function with no pointer to the fixture.
Dropped g_dropped;

LRESULT CALLBACK DropProc(HWND w, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message != WM_DROPFILES) return DefWindowProcA(w, message, wParam, lParam);
    auto drop = reinterpret_cast<HDROP>(wParam);
    ++g_dropped.drops;
    g_dropped.window = w;
    // The index 0xFFFFFFFF asks for the number of names instead of a name.
    const UINT count = DragQueryFileA(drop, 0xFFFFFFFF, nullptr, 0);
    for (UINT i = 0; i < count; ++i) {
        char name[1000];
        // With a null buffer the call answers the length the name needs, without its NUL.
        g_dropped.lengths.push_back(DragQueryFileA(drop, i, nullptr, 0));
        DragQueryFileA(drop, i, name, sizeof name);
        g_dropped.names.push_back(name);
    }
    // Frees the block, so the names have to be copied out before this.
    DragFinish(drop);
    return 0;
}

class DropFiles : public ::testing::Test {
protected:
    void SetUp() override {
        g_dropped = Dropped{};
        WNDCLASSA wc{};
        wc.lpfnWndProc = DropProc;
        wc.lpszClassName = "DropTarget";
        RegisterClassA(&wc);
        parent_ = CreateWindowExA(0, "DropTarget", "parent", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 10, 10, 300,
                                  200, nullptr, nullptr, nullptr, nullptr);
        child_ = CreateWindowExA(0, "DropTarget", "edit", WS_CHILD | WS_VISIBLE, 20, 20, 100, 30, parent_,
                                 nullptr, nullptr, nullptr);
        ASSERT_TRUE(parent_ && child_);
    }
    // Destroying the parent destroys the child with it.
    void TearDown() override { DestroyWindow(parent_); }

    HWND parent_ = nullptr;
    HWND child_ = nullptr;
};

TEST_F(DropFiles, ReachOnlyWindowsThatAcceptFiles) {
    const std::vector<std::string> files = {"C:\\data\\a.ini", "D:\\Größe\\b.txt"};
    EXPECT_FALSE(platform::testing::DropFiles(child_, {5, 5}, files));
    EXPECT_EQ(g_dropped.drops, 0);

    // A child that does not accept files hands the drop to its parent.
    DragAcceptFiles(parent_, TRUE);
    ASSERT_TRUE(platform::testing::DropFiles(child_, {5, 5}, files));
    EXPECT_EQ(g_dropped.drops, 1);
    EXPECT_EQ(g_dropped.window, parent_);
    EXPECT_EQ(g_dropped.names, files);
    // Lengths count bytes, not characters: the second name has 14 characters, but ö and ß take two
    // bytes each in UTF-8, which makes 16.
    EXPECT_EQ(g_dropped.lengths, (std::vector<UINT>{13, 16}));

    DragAcceptFiles(child_, TRUE);
    ASSERT_TRUE(platform::testing::DropFiles(child_, {5, 5}, {"x"}));
    EXPECT_EQ(g_dropped.window, child_);

    DragAcceptFiles(parent_, FALSE);
    DragAcceptFiles(child_, FALSE);
    EXPECT_FALSE(platform::testing::DropFiles(child_, {5, 5}, files));
    // Still the two drops from before: the refused one reached neither window.
    EXPECT_EQ(g_dropped.drops, 2);
}

TEST(DragQueryFile, CutsNamesAndReadsOnlyWhatTheBlockHolds) {
    // Builds a drop block by hand: DROPFILES, then the names as given.
    auto block = [](DWORD offset, BOOL wide, const std::string& names, size_t size = 0) {
        // A given size overrides the natural one, which is how the case with 8 bytes gets a block
        // shorter than the header. Both copies below are cut to the total so that they stay inside
        // it.
        const size_t total = size ? size : sizeof(DROPFILES) + names.size();
        HGLOBAL memory = GlobalAlloc(GHND, total);
        auto* bytes = static_cast<uint8_t*>(GlobalLock(memory));
        DROPFILES header{offset, {0, 0}, FALSE, wide};
        std::memcpy(bytes, &header, std::min(sizeof header, total));
        if (total > sizeof header)
            std::memcpy(bytes + sizeof header, names.data(), std::min(names.size(), total - sizeof header));
        GlobalUnlock(memory);
        return reinterpret_cast<HDROP>(memory);
    };
    struct Case {
        const char* what;
        HDROP drop;
        UINT count;
    };
    // The header is 20 bytes, so offset 20 puts the names right after it. In the UTF-16 case the 8
    // bytes are "a", "b", the name's NUL and the list's end, hence one name.
    const Case cases[] = {
        {"two ANSI names", block(20, FALSE, std::string("ab\0cd\0\0", 7)), 2},
        {"UTF-16 name", block(20, TRUE, std::string("a\0b\0\0\0\0\0", 8)), 1},
        {"last name without its NUL", block(20, FALSE, std::string("ab\0cd", 5)), 1},
        {"offset past the block", block(4000, FALSE, std::string("ab\0\0", 4)), 0},
        {"offset inside the header", block(8, FALSE, std::string("ab\0\0", 4)), 0},
        {"block shorter than the header", block(20, FALSE, "", 8), 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(DragQueryFileA(c.drop, 0xFFFFFFFF, nullptr, 0), c.count);
        char name[8] = "unset";
        // The count is one past the last valid index, so this asks for a name that does not exist.
        EXPECT_EQ(DragQueryFileA(c.drop, c.count, name, sizeof name), 0u);
        if (c.count) {
            // Room for two bytes holds one character and the NUL: "ab" is cut to "a" and the
            // answer is 1, the characters copied.
            EXPECT_EQ(DragQueryFileA(c.drop, 0, name, 2), 1u);
            EXPECT_STREQ(name, "a");
        }
        DragFinish(c.drop);
    }
    EXPECT_EQ(DragQueryFileA(nullptr, 0xFFFFFFFF, nullptr, 0), 0u);
}

} // namespace
