// String and path fields over bound strings and buffers: the exchange, the browse button at a path
// field's right end with its folder browser, files dropped from the shell, Return kept from the
// dialog, and the resolver of shell shortcuts.
#include "framework/controls/browse_button.h"
#include "framework/controls/string_edit.h"
#include "framework/messages/registered_messages.h"
#include "platform/com/objbase.h"
#include "platform/shell32/shellapi.h"
#include "platform/shell32/shlobj.h"
#include "platform/win32/paths.h"
#include "tests/framework/controls/field_fixture.h"
#include "tests/platform/shell32/link_bytes.h"
#include "tests/support/temp_dir.h"

#include <filesystem>
#include <string>

namespace fm = framework::messages;
namespace drv = platform::testing;

namespace {

using fieldtest::FieldTest;

const UINT kWasSubclassed = fm::Register(fm::kWasSubclassed);
const UINT kNoDialogSpecialKey = fm::Register(fm::kNoDialogSpecialKey);

class PathFieldTest : public FieldTest {
protected:
    void SetUp() override {
        FieldTest::SetUp();
        for (const char* f : {"a", "b", "c", "x"})
            std::filesystem::create_directories(dir_.path() / f);
        dir_.write("x/a.txt", "a file");
    }
    // The field at (10, 10), 100 by 22, as a dialog makes it: an edit item subclassed and told.
    void PlacePath(CQFPathEdit& field, UINT id = 1001) {
        Place(field, id);
        ::SendMessageA(field.m_hWnd, kWasSubclassed, 0, 0);
    }
    // A single-path field over single_ and, under it, a multiple-path field over multiple_.
    void PlaceBoth() {
        PlacePath(one_, 1001);
        PlacePath(many_, 1002);
        many_.MoveWindow(10, 50, 100, 22);
    }
    std::string At(const char* name) const { return (dir_.path() / name).string(); }
    static std::string Caption(CWnd* button) {
        CString text;
        button->GetWindowText(text);
        return static_cast<const char*>(text);
    }
    // Clicks the field's button with the folder browser answered by the script.
    static void Browse(CQFPathEdit& field, std::function<void(HWND)> script) {
        drv::OnModalLoop([&](const platform::user32::ModalLoop& loop) {
            if (loop.kind == MSGF_DIALOGBOX) script(loop.window);
        });
        drv::Click(field.BrowseButton()->m_hWnd, {3, 3});
        drv::OnModalLoop(nullptr);
    }
    static void Choose(HWND dialog, const std::string& folder) {
        HWND edit = GetDlgItem(dialog, IDC_BROWSE_EDIT);
        SetFocus(edit);
        SendMessageA(edit, EM_SETSEL, 0, -1);
        drv::TypeText(folder);
        drv::PressKey(VK_RETURN);
    }

    wq5test::TempDir dir_;
    CString single_, multiple_;
    CQFPathEdit one_{&single_, false}, many_{&multiple_, true};
};

TEST_F(PathFieldTest, TheButtonSitsAtTheRightEndAndFollowsTheField) {
    CString bound;
    CQFPathEdit field(&bound, false);
    PlacePath(field);
    CQFPathBrowseButton* button = field.BrowseButton();
    ASSERT_TRUE(button && button->m_hWnd);
    EXPECT_EQ(button->GetDlgCtrlID(), 42);
    EXPECT_EQ(button->GetParent(), &parent_);
    EXPECT_EQ(Caption(button), "...");
    CRect client, place;
    field.GetClientRect(&client);
    field.MapWindowPoints(&parent_, &client);
    button->GetWindowRect(&place);
    parent_.ScreenToClient(&place);
    EXPECT_EQ(place.right, client.right);
    EXPECT_EQ(place.Width(), client.Height() * 3 / 2);
    EXPECT_EQ(place.Height(), client.Height());
    EXPECT_TRUE(field.GetStyle() & WS_CLIPSIBLINGS);
    EXPECT_TRUE(field.GetExStyle() & WS_EX_ACCEPTFILES);
    EXPECT_EQ(::GetWindow(parent_.m_hWnd, GW_CHILD), button->m_hWnd); // top of the siblings

    field.MoveWindow(50, 60, 200, 30);
    field.GetClientRect(&client);
    field.MapWindowPoints(&parent_, &client);
    button->GetWindowRect(&place);
    parent_.ScreenToClient(&place);
    EXPECT_EQ(place.right, client.right);
    EXPECT_EQ(place.top, client.top);
    field.EnableWindow(FALSE);
    EXPECT_FALSE(button->IsWindowEnabled());
    field.ShowWindow(SW_HIDE);
    EXPECT_FALSE(button->IsWindowVisible());
    field.ShowWindow(SW_SHOW);
    EXPECT_TRUE(button->IsWindowVisible());
    field.DestroyWindow();
}

TEST_F(PathFieldTest, AMultiplePathButtonShowsWhetherAClickAdds) {
    CString bound;
    CQFPathEdit field(&bound, true);
    PlacePath(field);
    CQFPathBrowseButton* button = field.BrowseButton();
    EXPECT_EQ(Caption(button), "...");
    Type(field, "C:\\one");
    EXPECT_EQ(Caption(button), "+++");
    Type(field, "");
    EXPECT_EQ(Caption(button), "...");
    bound = "C:\\two;C:\\three";
    Load(field);
    EXPECT_EQ(Caption(button), "+++");
    CString path;
    field.GetPath(path);
    EXPECT_EQ(path, "C:\\three");
    field.DestroyWindow();
}

TEST_F(PathFieldTest, TheFolderBrowserAddsOrReplacesAndACancelChangesNothing) {
    PlaceBoth();
    CQFPathEdit &one = one_, &many = many_;

    single_ = At("a").c_str();
    Load(one);
    std::string started;
    Browse(one, [&](HWND dialog) {
        char path[MAX_PATH] = {};
        GetDlgItemTextA(dialog, IDC_BROWSE_PATH, path, sizeof path);
        started = path;
        drv::PressKey(VK_ESCAPE);
    });
    EXPECT_EQ(started, At("a")); // the browser opened at the field's folder
    drv::AdvanceClock(1000);
    EXPECT_EQ(Text(one), At("a").c_str());
    EXPECT_TRUE(parent_.displays.empty());

    Browse(one, [&](HWND dialog) { Choose(dialog, At("b")); });
    EXPECT_EQ(Text(one), At("b").c_str());
    drv::AdvanceClock(1000);
    EXPECT_EQ(parent_.displays.size(), 1u); // a change the dialog hears of like a typed one

    Browse(many, [&](HWND dialog) { Choose(dialog, At("a")); });
    Browse(many, [&](HWND dialog) { Choose(dialog, At("c")); });
    EXPECT_EQ(Text(many), (At("a") + ";" + At("c")).c_str());
    EXPECT_EQ(Caption(many.BrowseButton()), "+++");
    Browse(many, [&](HWND) { drv::PressKey(VK_ESCAPE); });
    EXPECT_EQ(Text(many), (At("a") + ";" + At("c")).c_str());
    one.DestroyWindow();
    many.DestroyWindow();
}

TEST_F(PathFieldTest, DroppedFilesBecomeFolders) {
    PlaceBoth();
    CQFPathEdit &one = one_, &many = many_;

    // A file gives its folder; a single-path field takes the first accepted name only.
    ASSERT_TRUE(drv::DropFiles(one.m_hWnd, {5, 5}, {At("x/a.txt"), At("b")}));
    EXPECT_EQ(Text(one), At("x").c_str());

    ASSERT_TRUE(drv::DropFiles(many.m_hWnd, {5, 5}, {At("a"), At("b"), At("c")}));
    EXPECT_EQ(Text(many), (At("a") + ";" + At("b") + ";" + At("c")).c_str());

    // A name longer than 999 characters is refused whole, not cut to a wrong folder.
    Type(one, "");
    const std::string longName = At("a") + "/" + std::string(1000, 'n') + ".txt";
    ASSERT_TRUE(drv::DropFiles(one.m_hWnd, {5, 5}, {longName}));
    EXPECT_EQ(Text(one), "");
    ASSERT_TRUE(drv::DropFiles(one.m_hWnd, {5, 5}, {longName, At("c")}));
    EXPECT_EQ(Text(one), At("c").c_str());
    one.DestroyWindow();
    many.DestroyWindow();
}

TEST_F(PathFieldTest, StringsAndBuffersExchangeQuietly) {
    CString bound = "first";
    CQFStringEdit field(&bound);
    Place(field, 1001);
    EXPECT_EQ(Text(field), "first");
    Type(field, "typed");
    EXPECT_EQ(Exchange(field, 5), 1); // a check writes nothing
    EXPECT_EQ(bound, "first");
    EXPECT_EQ(Exchange(field, 1), 1);
    EXPECT_EQ(bound, "typed");
    const size_t heard = parent_.displays.size();
    bound = "";
    EXPECT_EQ(Exchange(field, 0), 1);
    EXPECT_EQ(Text(field), "");
    EXPECT_EQ(parent_.displays.size(), heard); // loading is no change of the user's
    field.DestroyWindow();

    // Without a string: the buffer, cut to its capacity on saving; an empty buffer empties the field.
    CQFStringEdit buffered(nullptr);
    char buffer[6] = "old";
    buffered.buffer = buffer;
    buffered.capacity = sizeof buffer;
    Place(buffered, 1002);
    EXPECT_EQ(Text(buffered), "old");
    Type(buffered, "longer text");
    EXPECT_EQ(Exchange(buffered, 1), 1);
    EXPECT_STREQ(buffer, "longe");
    buffer[0] = '\0';
    EXPECT_EQ(Exchange(buffered, 0), 1);
    EXPECT_EQ(Text(buffered), "");
    buffered.DestroyWindow();
}

TEST_F(PathFieldTest, AWantReturnFieldKeepsReturnFromTheDialog) {
    CString bound;
    CQFStringEdit notes(&bound), plain(&bound);
    Place(notes, 1001, 10, 10, WS_BORDER | ES_MULTILINE | ES_WANTRETURN);
    Place(plain, 1002, 10, 50);
    struct Case {
        CQFStringEdit* field;
        WPARAM key;
        bool withAddresses;
        LRESULT answer;
        int32_t flag;
    };
    const Case cases[] = {
        {&notes, VK_RETURN, true, 12, 0},
        {&notes, VK_TAB, true, 0, 1},
        {&plain, VK_RETURN, true, 0, 1},
        // Sent the ordinary way, as another process would, the flag's address is not written.
        {&notes, VK_RETURN, false, 0, 1},
    };
    for (const Case& c : cases) {
        int32_t flag = 1;
        const LPARAM address = reinterpret_cast<LPARAM>(&flag);
        const LRESULT answer =
            c.withAddresses ? fm::SendWithAddresses(c.field->m_hWnd, kNoDialogSpecialKey, c.key, address)
                            : ::SendMessageA(c.field->m_hWnd, kNoDialogSpecialKey, c.key, address);
        EXPECT_EQ(answer, c.answer);
        EXPECT_EQ(flag, c.flag);
    }
    notes.DestroyWindow();
    plain.DestroyWindow();
}

// A single-path field, a multiple-path field with folders and a disabled one, drawn to
// "path_fields.png" for a look: each button covers its field's right end.
TEST_F(PathFieldTest, Picture) {
    CString single = "C:\\Programs\\Converter", multiple = "C:\\one;D:\\two", off = "E:\\x";
    CQFPathEdit one(&single, false), many(&multiple, true), disabled(&off, false);
    int y = 10;
    for (CQFPathEdit* field : {&one, &many, &disabled}) {
        ASSERT_TRUE(field->Create(WS_CHILD | WS_VISIBLE | WS_BORDER | ES_AUTOHSCROLL,
                                  CRect(10, y, 230, y + 22), &parent_, 1001 + static_cast<UINT>(y)));
        field->SetAutoDelete(false);
        field->SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(::GetStockObject(DEFAULT_GUI_FONT)), 0);
        ::SendMessageA(field->m_hWnd, kWasSubclassed, 0, 0);
        Load(*field);
        y += 32;
    }
    disabled.EnableWindow(FALSE);
    EXPECT_EQ(Caption(one.BrowseButton()), "...");
    EXPECT_EQ(Caption(many.BrowseButton()), "+++");
    EXPECT_FALSE(disabled.BrowseButton()->IsWindowEnabled());
    parent_.MoveWindow(0, 0, 240, y + 4);
    parent_.RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
    drv::SaveSnapshot(parent_.m_hWnd, "path_fields");
    for (CQFPathEdit* field : {&one, &many, &disabled})
        field->DestroyWindow();
}

TEST_F(PathFieldTest, ResolvingShellLinks) {
    using namespace shell32test;
    ASSERT_EQ(CoInitialize(nullptr), S_OK);
    platform::win32::SetDriveRoot('D', dir_.path().string());
    dir_.write("dir/target.ini", "[x]");
    dir_.write("links/app.lnk", LinkHeader(0x2) + LinkInfo(1, "D:\\dir", "target.ini"));
    char buffer[MAX_PATH] = "untouched";

    EXPECT_FALSE(ResolveShellLink("D:\\x\\a.txt", buffer, sizeof buffer));
    EXPECT_STREQ(buffer, "");
    EXPECT_FALSE(ResolveShellLink("D:\\links\\none.lnk", buffer, sizeof buffer));

    EXPECT_TRUE(ResolveShellLink("D:\\links\\app.lnk", buffer, sizeof buffer));
    EXPECT_STREQ(buffer, "D:\\dir\\target.ini");
    EXPECT_TRUE(ResolveShellLink("D:\\links\\app.lnk", nullptr, 0));
    // Too small for the target: false, with the link's own path cut to the buffer.
    char small[8] = "zzzzzzz";
    EXPECT_FALSE(ResolveShellLink("D:\\links\\app.lnk", small, sizeof small));
    EXPECT_STREQ(small, "D:\\link");
    platform::win32::ClearDriveRoot('D');
    CoUninitialize();
}

} // namespace
