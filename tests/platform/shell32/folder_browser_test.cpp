// The folder browser answered by the modal script: the callback's pre-selection, a scripted
// choice, validation of the edit box and cancel.
#include "platform/com/objbase.h"
#include "platform/shell32/shlobj.h"
#include "platform/testing/driver/driver.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace drv = platform::testing;

namespace {

// Carries data both ways through the dialog's lParam: start and keepOpen tell the callback what to
// do, the other members record what it was told.
struct Calls {
    std::string start;
    std::vector<UINT> messages;
    std::vector<std::string> selections;
    std::string failed;
    int keepOpen = 0;
};

int CALLBACK Callback(HWND dialog, UINT message, LPARAM lParam, LPARAM data) {
    auto* calls = reinterpret_cast<Calls*>(data);
    calls->messages.push_back(message);
    if (message == BFFM_INITIALIZED)
        SendMessageA(dialog, BFFM_SETSELECTIONA, TRUE, reinterpret_cast<LPARAM>(calls->start.c_str()));
    if (message == BFFM_SELCHANGED) {
        char path[MAX_PATH] = {};
        // Converted at once, since only the text is kept and not the dialog's item list. The
        // buffer starts zeroed, so a list without a path is recorded as an empty string.
        SHGetPathFromIDListA(reinterpret_cast<PCIDLIST_ABSOLUTE>(lParam), path);
        calls->selections.emplace_back(path);
    }
    if (message == BFFM_VALIDATEFAILEDA) {
        // Assigning to a string copies the text, so it can be compared after the dialog is gone.
        calls->failed = reinterpret_cast<const char*>(lParam);
        // Non-zero keeps the dialog open after a bad name, zero lets it close without a choice.
        return calls->keepOpen;
    }
    return 0;
}

// Runs the dialog with a script and returns the chosen path, or "(null)" if there was none. The
// hook has to be in place first because SHBrowseForFolderA blocks until the dialog ends. It is
// removed before returning, as it refers to the local script.
std::string Browse(BROWSEINFOA& info, std::function<void(HWND)> script, char* name) {
    drv::OnModalLoop([&](const platform::user32::ModalLoop& loop) {
        if (loop.kind == MSGF_DIALOGBOX) script(loop.window);
    });
    info.pszDisplayName = name;
    PIDLIST_ABSOLUTE list = SHBrowseForFolderA(&info);
    drv::OnModalLoop(nullptr);
    if (!list) return "(null)";
    char path[MAX_PATH] = {};
    EXPECT_TRUE(SHGetPathFromIDListA(list, path));
    // The returned list belongs to the caller and is freed once its path has been read.
    ILFree(list);
    return path;
}

std::vector<std::string> Listed(HWND dialog) {
    HWND list = GetDlgItem(dialog, IDC_BROWSE_FOLDERS);
    std::vector<std::string> items;
    for (LRESULT i = 0, n = SendMessageA(list, LB_GETCOUNT, 0, 0); i < n; ++i) {
        char text[MAX_PATH] = {};
        SendMessageA(list, LB_GETTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(text));
        items.emplace_back(text);
    }
    return items;
}

// Clicks just inside the item's top left corner, in the list's client coordinates. The index
// counts "..", which the tests see at position 0, so the first sub-folder is 1.
void ClickItem(HWND dialog, int index, bool twice) {
    HWND list = GetDlgItem(dialog, IDC_BROWSE_FOLDERS);
    RECT item;
    SendMessageA(list, LB_GETITEMRECT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&item));
    if (twice)
        drv::DoubleClick(list, {item.left + 4, item.top + 2});
    else
        drv::Click(list, {item.left + 4, item.top + 2});
}

// A fresh folder tree for one test. "projects" also holds a plain file, which must not be listed
// and must not pass as a folder.
struct Tree {
    wq5test::TempDir dir;
    Tree() {
        for (const char* f : {"projects/beta", "projects/alpha", "projects/alpha/deep", "other"})
            std::filesystem::create_directories(dir.path() / f);
        dir.write("projects/file.txt", "not a folder");
    }
    std::string operator/(const std::string& name) const { return (dir.path() / name).string(); }
};

TEST(FolderBrowser, TheCallbackPreSelectsAndTheScriptedChoiceComesBack) {
    Tree tree;
    Calls calls;
    calls.start = tree / "projects";
    BROWSEINFOA info{};
    info.lpszTitle = "Choose the project folder";
    info.ulFlags =
        BIF_RETURNONLYFSDIRS | BIF_EDITBOX | BIF_VALIDATE | BIF_NEWDIALOGSTYLE | BIF_NONEWFOLDERBUTTON;
    info.lpfn = Callback;
    info.lParam = reinterpret_cast<LPARAM>(&calls);
    char name[MAX_PATH] = {};
    std::vector<std::string> listed, inAlpha;
    char path[MAX_PATH] = {};
    const std::string chosen = Browse(
        info,
        [&](HWND dialog) {
            listed = Listed(dialog);
            GetDlgItemTextA(dialog, IDC_BROWSE_PATH, path, sizeof path);
            drv::SaveSnapshot(dialog, "shell32_folder_browser");
            ClickItem(dialog, 1, true); // opens "alpha"
            // Read again because the double-click replaced the contents: index 1 was "alpha" and
            // is now "deep".
            inAlpha = Listed(dialog);
            ClickItem(dialog, 1, false); // selects "deep"
            drv::PressKey(VK_RETURN);
        },
        name);
    // Sub-folders only, in name order, after "..".
    EXPECT_EQ(listed, (std::vector<std::string>{"..", "alpha", "beta"}));
    EXPECT_EQ(std::string(path), tree / "projects");
    EXPECT_EQ(inAlpha, (std::vector<std::string>{"..", "deep"}));
    EXPECT_EQ(chosen, tree / "projects/alpha/deep");
    // The display name is the last folder alone, while the returned list gives the full path.
    EXPECT_STREQ(name, "deep");
    ASSERT_GE(calls.messages.size(), 3u);
    // The current folder first, the callback's pre-selection, then the user's.
    EXPECT_EQ(calls.messages[1], BFFM_INITIALIZED);
    // Four changes: the initial folder, the pre-selection, "alpha" opened and "deep" selected. The
    // first path depends on the process's current folder and is not compared.
    ASSERT_EQ(calls.selections.size(), 4u);
    EXPECT_EQ(calls.selections[1], tree / "projects");
    EXPECT_EQ(calls.selections[2], tree / "projects/alpha");
    EXPECT_EQ(calls.selections[3], tree / "projects/alpha/deep");
}

TEST(FolderBrowser, TheEditBoxNamesAFolderOrIsValidated) {
    Tree tree;
    struct Case {
        std::string typed;
        int keepOpen;
        std::string expected;
        const char* failed;
    };
    const Case cases[] = {
        {"other", 0, tree / "other", ""},
        {"missing", 0, "(null)", "missing"},   // the callback closes the dialog
        {"file.txt", 1, "(null)", "file.txt"}, // kept open, then the script's cancel
        {tree / "projects/beta", 0, tree / "projects/beta", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        Calls calls;
        // A relative name is resolved against the selected folder, so "other" needs the root of
        // the tree as its start, while "missing" and "file.txt" are looked up in "projects". The
        // last case types a full path, for which the start does not matter.
        calls.start = c.typed == "other" ? tree / "" : tree / "projects";
        calls.keepOpen = c.keepOpen;
        BROWSEINFOA info{};
        info.ulFlags = BIF_EDITBOX | BIF_VALIDATE;
        info.lpfn = Callback;
        info.lParam = reinterpret_cast<LPARAM>(&calls);
        char name[MAX_PATH] = {};
        const std::string chosen = Browse(
            info,
            [&](HWND dialog) {
                HWND edit = GetDlgItem(dialog, IDC_BROWSE_EDIT);
                SetFocus(edit);
                // Selects the existing text so that typing replaces it instead of adding to it.
                SendMessageA(edit, EM_SETSEL, 0, -1);
                drv::TypeText(c.typed);
                drv::PressKey(VK_RETURN);
                // Only a dialog the callback kept open is still visible here. Without this click
                // its modal loop would go on waiting for input.
                if (IsWindowVisible(dialog)) drv::Click(GetDlgItem(dialog, IDCANCEL), {3, 3});
            },
            name);
        EXPECT_EQ(chosen, c.expected);
        // Empty where the name was accepted, so this also shows that validation did not fail for
        // good folders.
        EXPECT_EQ(calls.failed, c.failed);
    }
}

TEST(FolderBrowser, CancelGivesNullAndForeignListsHaveNoPath) {
    BROWSEINFOA info{};
    char name[MAX_PATH] = "untouched";
    EXPECT_EQ(Browse(
                  info, [](HWND) { drv::PressKey(VK_ESCAPE); }, name),
              "(null)");
    // Cancelling leaves the caller's display name buffer as it was.
    EXPECT_STREQ(name, "untouched");

    // Lists the layer did not make: an empty one, a foreign item, an item whose path does not
    // end inside it.
    const std::vector<std::vector<BYTE>> foreign = {
        {0, 0},
        {6, 0, 0x1F, 'a', 0, 0, 0, 0},
        {5, 0, 0x31, 'a', 'b', 0, 0},
    };
    for (const auto& bytes : foreign) {
        // Starts non-empty so that the check below shows the call clearing the buffer even when it
        // fails.
        char path[MAX_PATH] = "x";
        EXPECT_FALSE(SHGetPathFromIDListA(reinterpret_cast<PCIDLIST_ABSOLUTE>(bytes.data()), path));
        EXPECT_STREQ(path, "");
    }
    EXPECT_EQ(SHBrowseForFolderA(nullptr), nullptr);
}

} // namespace
