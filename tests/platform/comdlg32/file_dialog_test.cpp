// The open and save dialogs over a real folder, answered by the modal script as a user would.
#include "platform/comdlg32/commdlg.h"
#include "platform/testing/driver/driver.h"
#include "platform/win32/files.h"
#include "platform/win32/message_box.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace drv = platform::testing;

namespace {

// Each entry is a label and its pattern, both NUL-ended; the literal's own closing NUL supplies
// the second one in a row that ends the list. Filter 1 is "*.txt" and filter 2 is "*.*", and the
// tests count on that order.
constexpr char kFilter[] = "Text files (*.txt)\0*.txt\0All files (*.*)\0*.*\0";

// A folder with two text files (out of order), a data file, a hidden file and a sub-folder.
struct Folder {
    wq5test::TempDir dir;
    Folder() {
        dir.write("b.txt", "b");
        dir.write("a.txt", "a");
        dir.write("c.dat", "c");
        dir.write(".hidden.txt", "h");
        std::filesystem::create_directory(dir.path() / "sub");
    }
    std::string path() const { return dir.path().string(); }
    // Builds the full path a dialog is expected to return, so results can be compared as plain
    // strings.
    std::string operator/(const std::string& name) const { return (dir.path() / name).string(); }
};

// An OPENFILENAMEA with its buffers beside it. ofn points into file and title of the same object,
// so a copied Record would still write to the first one's buffers; keep it in place while a dialog
// uses it.
struct Record {
    OPENFILENAMEA ofn{};
    char file[MAX_PATH] = {};
    char title[64] = {};
    Record(const Folder& folder, DWORD flags) {
        ofn.lStructSize = OPENFILENAME_SIZE_32;
        ofn.lpstrFilter = kFilter;
        // Filter indexes start at 1, so this picks the text filter and "c.dat" is not listed at
        // first.
        ofn.nFilterIndex = 1;
        ofn.lpstrFile = file;
        ofn.nMaxFile = sizeof file;
        ofn.lpstrFileTitle = title;
        ofn.nMaxFileTitle = sizeof title;
        ofn.lpstrInitialDir = folder.dir.path().c_str();
        ofn.Flags = flags;
    }
};

// Runs the script when the file dialog's loop starts; nested loops (message boxes) are left to
// the message-box answer.
class Script {
public:
    // The registered callback captures this, so the object has to stay at one address and outlive
    // the dialog call. Build it before calling the dialog function, which returns only after its
    // modal loop has ended.
    explicit Script(std::function<void(HWND)> script) : script_(std::move(script)) {
        drv::OnModalLoop([this](const platform::user32::ModalLoop& loop) {
            if (loop.kind != MSGF_DIALOGBOX) return;
            ++runs;
            script_(loop.window);
        });
    }
    // Takes the callback away before script_ is destroyed; otherwise the next modal loop would
    // call into a dead object.
    ~Script() { drv::OnModalLoop(nullptr); }
    // Counts the dialog loops seen: 1 after a dialog was shown, 0 when the record was refused
    // before any loop began.
    int runs = 0;

private:
    std::function<void(HWND)> script_;
};

// Reads the list box in its display order, so a comparison with the result checks sorting as well
// as contents. Folders appear in brackets, as "[sub]".
std::vector<std::string> Listing(HWND dialog) {
    HWND list = GetDlgItem(dialog, lst1);
    std::vector<std::string> items;
    const auto n = SendMessageA(list, LB_GETCOUNT, 0, 0);
    for (LRESULT i = 0; i < n; ++i) {
        // LB_GETTEXT takes no buffer size, so the buffer must be large enough for the longest name
        // beforehand.
        char text[MAX_PATH] = {};
        SendMessageA(list, LB_GETTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(text));
        items.emplace_back(text);
    }
    return items;
}

// The keys go to whichever window has the focus. That is the name box when the dialog opens; a
// script that moved the focus must put it back first. Return acts as the OK button, and a refused
// name leaves the dialog running.
void TypeAndPressOk(const std::string& name) {
    drv::TypeText(name);
    drv::PressKey(VK_RETURN);
}

// The hook's view: WM_INITDIALOG, then the codes of the notifications.
std::vector<UINT> g_hookLog;
// Overwritten at each CDN_FILEOK, so after the dialog closes they hold what the last one reported.
std::string g_specAtFileOk, g_pathAtFileOk;
// Good for one refusal: Hook clears it as it refuses, so the next OK goes through.
bool g_refuseFirstFileOk = false;
HWND g_hookWindow = nullptr;

// lParam depends on the message: the OPENFILENAMEA record for WM_INITDIALOG, an OFNOTIFYA for
// WM_NOTIFY. The window passed in is a child of the file dialog, which is why the dialog itself is
// reached with GetParent.
UINT_PTR CALLBACK Hook(HWND window, UINT message, WPARAM, LPARAM lParam) {
    if (message == WM_INITDIALOG) {
        g_hookWindow = window;
        g_hookLog.push_back(WM_INITDIALOG);
        EXPECT_NE(reinterpret_cast<OPENFILENAMEA*>(lParam), nullptr);
        return TRUE;
    }
    if (message != WM_NOTIFY) return 0;
    const auto* n = reinterpret_cast<const OFNOTIFYA*>(lParam);
    g_hookLog.push_back(n->hdr.code);
    EXPECT_EQ(n->hdr.hwndFrom, GetParent(window));
    if (n->hdr.code == CDN_FILEOK) {
        char spec[MAX_PATH] = {}, path[MAX_PATH] = {};
        // The dialog answers; the hook's own window passes the question on.
        SendMessageA(GetParent(window), CDM_GETSPEC, sizeof spec, reinterpret_cast<LPARAM>(spec));
        SendMessageA(window, CDM_GETFILEPATH, sizeof path, reinterpret_cast<LPARAM>(path));
        g_specAtFileOk = spec;
        g_pathAtFileOk = path;
        if (g_refuseFirstFileOk) {
            g_refuseFirstFileOk = false;
            // A dialog procedure's return value only says whether it handled the message, so the
            // answer to the notification travels in DWLP_MSGRESULT. Nonzero there keeps the dialog
            // open, and TRUE tells the caller to look at it.
            SetWindowLongPtrA(window, DWLP_MSGRESULT, 1);
            return TRUE;
        }
    }
    return 0;
}

// The typed name has no extension, so "new report" has to come back as "new report.txt" with the
// folder in front.
TEST(FileDialog, ATypedNameInARealFolderComesBackAsThePath) {
    Folder folder;
    Record r(folder, OFN_HIDEREADONLY | OFN_EXPLORER);
    std::vector<std::string> listed, ancestors;
    Script script([&](HWND dialog) {
        // TypeAndPressOk below relies on this focus, since the script clicks nothing first.
        EXPECT_EQ(GetFocus(), GetDlgItem(dialog, edt1));
        listed = Listing(dialog);
        char title[64] = {};
        GetWindowTextA(dialog, title, sizeof title);
        EXPECT_STREQ(title, "Save As");
        EXPECT_EQ(GetDlgItem(dialog, chx1), nullptr); // OFN_HIDEREADONLY
        drv::SaveSnapshot(dialog, "comdlg32_save_dialog");
        TypeAndPressOk("new report");
    });
    // Given without the dot; the dialog adds the dot itself when it appends the extension.
    r.ofn.lpstrDefExt = "txt";
    ASSERT_TRUE(GetSaveFileNameA(&r.ofn));
    EXPECT_EQ(script.runs, 1);
    // Folders first, then the files the first filter lets through, each in name order; hidden
    // files are left out.
    EXPECT_EQ(listed, (std::vector<std::string>{"[..]", "[sub]", "a.txt", "b.txt"}));
    const std::string expected = folder / "new report.txt";
    EXPECT_EQ(std::string(r.file), expected);
    EXPECT_STREQ(r.title, "new report.txt");
    // Both offsets are character indexes into file. With a folder path of 10 characters and a
    // separator, nFileOffset is 11 and nFileExtension is 22, just past the dot at 21.
    EXPECT_EQ(std::string(r.file + r.ofn.nFileOffset), "new report.txt");
    EXPECT_EQ(std::string(r.file + r.ofn.nFileExtension), "txt");
    EXPECT_EQ(r.ofn.nFilterIndex, 1u);
    // The flag reports a typed extension that differs from lpstrDefExt. Here the default was
    // appended, so it stays clear.
    EXPECT_EQ(r.ofn.Flags & OFN_EXTENSIONDIFFERENT, 0u);
    EXPECT_EQ(CommDlgExtendedError(), 0u);
    EXPECT_FALSE(std::filesystem::exists(expected)); // the dialog only chooses
}

TEST(FileDialog, FoldersOpenFromTheListAndTheNameBox) {
    Folder folder;
    folder.dir.write("sub/inner.txt", "i");
    Record r(folder, OFN_HIDEREADONLY | OFN_FILEMUSTEXIST);
    std::vector<std::string> inSub;
    Script script([&](HWND dialog) {
        // A folder's name in the box opens the folder and empties the box.
        TypeAndPressOk("sub");
        // The same dialog is still running after Return, so its list already shows the contents of
        // "sub".
        inSub = Listing(dialog);
        char text[MAX_PATH] = {};
        GetDlgItemTextA(dialog, edt1, text, sizeof text);
        EXPECT_STREQ(text, "");
        // A click on a file puts its name in the box.
        HWND list = GetDlgItem(dialog, lst1);
        RECT item;
        // Item 0 is "[..]", so index 1 is "inner.txt", the only file in the folder.
        SendMessageA(list, LB_GETITEMRECT, 1, reinterpret_cast<LPARAM>(&item));
        drv::Click(list, {item.left + 4, item.top + 2});
        GetDlgItemTextA(dialog, edt1, text, sizeof text);
        EXPECT_STREQ(text, "inner.txt");
        // The focus is not put back on the name box after the click; Return still has to accept
        // the name.
        drv::PressKey(VK_RETURN);
    });
    ASSERT_TRUE(GetOpenFileNameA(&r.ofn));
    EXPECT_EQ(inSub, (std::vector<std::string>{"[..]", "inner.txt"}));
    EXPECT_EQ(std::string(r.file), folder / "sub/inner.txt");
}

// The log is checked in two parts: the first four entries cover opening the dialog and changing
// the filter, the rest cover the two presses of OK.
TEST(FileDialog, TheHookSeesInitDialogFirstThenTheNotificationsAndCanRefuse) {
    Folder folder;
    Record r(folder, OFN_EXPLORER | OFN_ENABLEHOOK | OFN_ENABLESIZING | OFN_HIDEREADONLY);
    r.ofn.lpfnHook = Hook;
    // The log is a global that other tests using Hook also fill, so it must be emptied before the
    // dialog opens.
    g_hookLog.clear();
    g_refuseFirstFileOk = true;
    std::vector<std::string> allFiles;
    DWORD indexAtTypeChange = 0;
    size_t logAtTypeChange = 0;
    Script script([&](HWND dialog) {
        // g_hookWindow is set by WM_INITDIALOG, which has to arrive before the modal loop starts
        // for this to hold.
        EXPECT_EQ(GetParent(g_hookWindow), dialog);
        // The second filter: the combo box's own key.
        SetFocus(GetDlgItem(dialog, cmb1));
        // One step down moves the selection from filter 1 to filter 2 and should send
        // CDN_TYPECHANGE at once, without the list being opened.
        drv::PressKey(VK_DOWN);
        logAtTypeChange = g_hookLog.size();
        // Read while the dialog is still up: the record's index must follow the combo box
        // immediately, not only when the dialog closes.
        indexAtTypeChange = r.ofn.nFilterIndex;
        allFiles = Listing(dialog);
        SetFocus(GetDlgItem(dialog, edt1));
        TypeAndPressOk("c.dat");  // refused by the hook: the dialog stays
        // The refused name is still in the box, so Return alone offers "c.dat" again.
        drv::PressKey(VK_RETURN); // accepted
    });
    ASSERT_TRUE(GetSaveFileNameA(&r.ofn));
    // Stops the test here if the log is short, since the indexing and begin() + 4 below would run
    // past its end.
    ASSERT_GE(g_hookLog.size(), 4u);
    EXPECT_EQ(g_hookLog[0], static_cast<UINT>(WM_INITDIALOG));
    EXPECT_EQ(g_hookLog[1], CDN_INITDONE);
    EXPECT_EQ(g_hookLog[2], CDN_FOLDERCHANGE);
    ASSERT_EQ(logAtTypeChange, 4u);
    EXPECT_EQ(g_hookLog[3], CDN_TYPECHANGE);
    EXPECT_EQ(indexAtTypeChange, 2u);
    EXPECT_EQ(allFiles, (std::vector<std::string>{"[..]", "[sub]", "a.txt", "b.txt", "c.dat"}));
    EXPECT_EQ(std::vector<UINT>(g_hookLog.begin() + 4, g_hookLog.end()),
              (std::vector<UINT>{CDN_FILEOK, CDN_FILEOK}));
    // The spec is the name as typed, while the file path has the folder joined to it.
    EXPECT_EQ(g_specAtFileOk, "c.dat");
    EXPECT_EQ(g_pathAtFileOk, folder / "c.dat");
    EXPECT_EQ(std::string(r.file), folder / "c.dat");
    EXPECT_EQ(r.ofn.nFilterIndex, 2u);
}

// Each case types one name and checks three things together: the dialog's result, the message box
// shown, if there was one, and the path returned on success.
TEST(FileDialog, TheFlagsCheckTheNameBeforeTheDialogCloses) {
    Folder folder;
    struct Case {
        const char* what;
        bool open;
        DWORD flags;
        const char* name;
        // 0 in the cases where no Yes or No is at stake, including those whose box only informs.
        int answer; // the box's answer
        BOOL result;
        const char* told; // the box's text, "" for none
    };
    const Case cases[] = {
        {"existing file, overwrite refused", false, OFN_OVERWRITEPROMPT, "a.txt", IDNO, FALSE,
         "a.txt already exists.\nDo you want to replace it?"},
        {"existing file, overwrite accepted", false, OFN_OVERWRITEPROMPT, "a.txt", IDYES, TRUE,
         "a.txt already exists.\nDo you want to replace it?"},
        {"existing file without the prompt", false, 0, "a.txt", 0, TRUE, ""},
        {"missing file that must exist", true, OFN_FILEMUSTEXIST, "missing.txt", 0, FALSE,
         "missing.txt\nFile not found.\nCheck the file name and try again."},
        {"missing folder", false, OFN_PATHMUSTEXIST, "nowhere/x.txt", 0, FALSE,
         "nowhere/x.txt\nPath does not exist.\nCheck the path and try again."},
        {"missing file that may be new", true, 0, "missing.txt", 0, TRUE, ""},
        {"existing file that must exist", true, OFN_FILEMUSTEXIST, "b.txt", 0, TRUE, ""},
        {"read-only file refused", false, OFN_NOREADONLYRETURN, "locked.txt", 0, FALSE,
         "locked.txt\nThis file is set to read-only.\nTry again with a different file name."},
        {"read-only file taken", true, 0, "locked.txt", 0, TRUE, ""},
    };
    folder.dir.write("locked.txt", "l");
    // Done after the write above, as a read-only file could not then be filled.
    ASSERT_TRUE(SetFileAttributesA((folder / "locked.txt").c_str(), FILE_ATTRIBUTE_READONLY));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        platform::testing::SetMessageBoxAnswer(c.answer);
        // The record of calls keeps growing over the cases, so each case compares with the count
        // it started from.
        const size_t boxes = platform::testing::MessageBoxCalls().size();
        Record r(folder, c.flags | OFN_HIDEREADONLY);
        // A refused name leaves the dialog open; the script then leaves it, which cancels.
        Script script([&](HWND) { TypeAndPressOk(c.name); });
        // For "a.txt" with the overwrite prompt, IDNO keeps the dialog open until it is cancelled,
        // giving FALSE, while IDYES closes it with TRUE.
        EXPECT_EQ(c.open ? GetOpenFileNameA(&r.ofn) : GetSaveFileNameA(&r.ofn), c.result);
        // A refused name followed by a cancel counts as an ordinary cancel, so no error code is
        // left behind.
        EXPECT_EQ(CommDlgExtendedError(), 0u);
        const auto calls = platform::testing::MessageBoxCalls();
        if (*c.told) {
            ASSERT_EQ(calls.size(), boxes + 1);
            EXPECT_EQ(calls.back().text, c.told);
            // The box takes the same title as the dialog that raised it.
            EXPECT_EQ(calls.back().caption, c.open ? "Open" : "Save As");
        } else {
            EXPECT_EQ(calls.size(), boxes);
        }
        if (c.result) {
            EXPECT_EQ(std::string(r.file), folder / c.name);
        }
    }
}

TEST(FileDialog, CancelGivesZeroAndLeavesTheRecord) {
    Folder folder;
    Record r(folder, OFN_HIDEREADONLY);
    // Text already in the buffer is offered in the name box, and a cancel must leave it there
    // unchanged.
    std::snprintf(r.file, sizeof r.file, "%s", "start.txt");
    Script script([&](HWND dialog) {
        char text[MAX_PATH] = {};
        GetDlgItemTextA(dialog, edt1, text, sizeof text);
        EXPECT_STREQ(text, "start.txt");
        drv::Click(GetDlgItem(dialog, IDCANCEL), {5, 5});
    });
    EXPECT_FALSE(GetOpenFileNameA(&r.ofn));
    EXPECT_EQ(script.runs, 1);
    EXPECT_EQ(CommDlgExtendedError(), 0u);
    EXPECT_STREQ(r.file, "start.txt");
}

TEST(FileDialog, RecordSizesAndBuffersAreChecked) {
    Folder folder;
    // The first four sizes are accepted layouts of the record; 0 and 100 match none of them.
    for (DWORD size : {OPENFILENAME_SIZE_32, OPENFILENAME_SIZE_VERSION_400_32, DWORD(sizeof(OPENFILENAMEA)),
                       DWORD(OPENFILENAME_SIZE_VERSION_400A), DWORD(0), DWORD(100)}) {
        SCOPED_TRACE(size);
        Record r(folder, OFN_HIDEREADONLY);
        r.ofn.lStructSize = size;
        Script script([](HWND) { drv::PressKey(VK_ESCAPE); });
        const bool known = size != 0 && size != 100;
        EXPECT_FALSE(GetOpenFileNameA(&r.ofn));
        // Escape makes the accepted sizes return FALSE too, so the result cannot tell the cases
        // apart. The run count and the error code do: 1 and 0 for a cancelled dialog, 0 and
        // CDERR_STRUCTSIZE for a refused record.
        EXPECT_EQ(script.runs, known ? 1 : 0);
        EXPECT_EQ(CommDlgExtendedError(), known ? 0u : CDERR_STRUCTSIZE);
    }
    // A hook that is enabled but missing.
    Record hookless(folder, OFN_ENABLEHOOK);
    // No Script is alive here, so the record has to be turned down before a dialog would wait for
    // input.
    EXPECT_FALSE(GetOpenFileNameA(&hookless.ofn));
    EXPECT_EQ(CommDlgExtendedError(), CDERR_NOHOOK);

    // A buffer too small for the path: its first two bytes tell the size it needs.
    Record small(folder, OFN_HIDEREADONLY);
    // Only the stated size shrinks; the array keeps its MAX_PATH bytes. "long-name.txt" alone has
    // 13 characters, so the path cannot fit in 8 whatever the folder is.
    small.ofn.nMaxFile = 8;
    Script script([](HWND) { TypeAndPressOk("long-name.txt"); });
    EXPECT_FALSE(GetSaveFileNameA(&small.ofn));
    EXPECT_EQ(CommDlgExtendedError(), FNERR_BUFFERTOOSMALL);
    WORD needed = 0;
    std::memcpy(&needed, small.file, sizeof needed);
    // The size includes the closing NUL: a path of 40 characters reports 41.
    EXPECT_EQ(needed, (folder / "long-name.txt").size() + 1);
}

// What ShareHook replies; each case sets it before opening the dialog.
LRESULT g_shareAnswer = OFN_SHAREWARN;
std::string g_violated;
UINT_PTR CALLBACK ShareHook(HWND window, UINT message, WPARAM, LPARAM lParam) {
    if (message != WM_NOTIFY) return 0;
    const auto* n = reinterpret_cast<const OFNOTIFYA*>(lParam);
    if (n->hdr.code != CDN_SHAREVIOLATION) return 0;
    g_violated = n->pszFile;
    // The reply goes through DWLP_MSGRESULT, and returning TRUE marks it as given. That matters
    // for OFN_SHAREWARN, whose value is 0 and would otherwise look like no reply.
    SetWindowLongPtrA(window, DWLP_MSGRESULT, g_shareAnswer);
    return TRUE;
}

TEST(FileDialog, AFileInUseIsTheHooksToJudge) {
    Folder folder;
    // Held without sharing, as another program might hold it.
    HANDLE held = CreateFileA((folder / "a.txt").c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                              OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    // Without this handle nothing would be in use and no sharing violation would arise, so the
    // cases would prove nothing.
    ASSERT_NE(held, INVALID_HANDLE_VALUE);
    struct Case {
        LRESULT answer;
        DWORD flags;
        BOOL result;
        // told expects a message box, asked expects the hook to receive CDN_SHAREVIOLATION.
        bool told;
        bool asked;
    };
    // A warning refuses the file with a box, no-warn refuses it silently, and fall-through accepts
    // it. With OFN_SHAREAWARE the file is accepted without asking the hook, so the OFN_SHAREWARN
    // reply has no effect.
    for (const Case c :
         {Case{OFN_SHAREWARN, 0, FALSE, true, true}, Case{OFN_SHARENOWARN, 0, FALSE, false, true},
          Case{OFN_SHAREFALLTHROUGH, 0, TRUE, false, true},
          Case{OFN_SHAREWARN, OFN_SHAREAWARE, TRUE, false, false}}) {
        SCOPED_TRACE(c.answer);
        g_shareAnswer = c.answer;
        // Emptied so that a path left by an earlier case cannot pass for a call in this one; the
        // last case expects it to stay empty.
        g_violated.clear();
        const size_t boxes = platform::testing::MessageBoxCalls().size();
        Record r(folder, OFN_EXPLORER | OFN_ENABLEHOOK | OFN_HIDEREADONLY | c.flags);
        r.ofn.lpfnHook = ShareHook;
        Script script([](HWND) { TypeAndPressOk("a.txt"); });
        EXPECT_EQ(GetOpenFileNameA(&r.ofn), c.result);
        EXPECT_EQ(g_violated, c.asked ? folder / "a.txt" : "");
        EXPECT_EQ(platform::testing::MessageBoxCalls().size(), boxes + (c.told ? 1 : 0));
    }
    // Closed before the folder goes out of scope, so the file is no longer held when the directory
    // object is destroyed.
    CloseHandle(held);
}

UINT g_helpMessages = 0;
LRESULT CALLBACK OwnerProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    // The message number is assigned at run time, so it cannot be a case label. Registering the
    // same string again returns the same number, which makes asking on each message harmless.
    if (message == RegisterWindowMessageA(HELPMSGSTRINGA)) ++g_helpMessages;
    return DefWindowProcA(window, message, wParam, lParam);
}

TEST(FileDialog, HelpTellsTheOwnerAndTheHook) {
    Folder folder;
    WNDCLASSA wc{};
    wc.lpfnWndProc = OwnerProc;
    wc.lpszClassName = "FileDialogOwner";
    RegisterClassA(&wc);
    HWND owner = CreateWindowExA(0, "FileDialogOwner", "owner", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 600,
                                 500, nullptr, nullptr, nullptr, nullptr);
    // OFN_HIDEREADONLY is left out on purpose of the check below that the read-only box exists.
    Record r(folder, OFN_EXPLORER | OFN_ENABLEHOOK | OFN_SHOWHELP);
    r.ofn.hwndOwner = owner;
    r.ofn.lpfnHook = Hook;
    g_hookLog.clear();
    g_helpMessages = 0;
    Script script([&](HWND dialog) {
        // A modal dialog disables its owner while it runs; the owner must be enabled again once
        // the call returns.
        EXPECT_FALSE(IsWindowEnabled(owner));
        HWND help = GetDlgItem(dialog, pshHelp);
        ASSERT_NE(help, nullptr);
        // Compares with the plain number as well, since pshHelp is 0x040E, which is 1038.
        EXPECT_EQ(GetDlgCtrlID(help), 1038);
        EXPECT_NE(GetDlgItem(dialog, chx1), nullptr);
        drv::SaveSnapshot(dialog, "comdlg32_open_dialog_hook_help");
        drv::Click(help, {5, 5});
        drv::PressKey(VK_ESCAPE);
    });
    EXPECT_FALSE(GetOpenFileNameA(&r.ofn));
    EXPECT_TRUE(IsWindowEnabled(owner));
    // One click must reach both listeners once: the owner through the registered message, the hook
    // through CDN_HELP.
    EXPECT_EQ(g_helpMessages, 1u);
    EXPECT_EQ(std::count(g_hookLog.begin(), g_hookLog.end(), CDN_HELP), 1);
    DestroyWindow(owner);
}

} // namespace
