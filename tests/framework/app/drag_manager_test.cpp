/*
 * Feeds screen points to the drag manager and checks which window it picks, what it asks the
 * client and how the answers decide the result. Test windows stand at known positions, and a
 * recording client logs each question with its window and point while giving the answer the test
 * has set. BeginDrag comes first, since without a client nothing is asked. A window counts as a
 * target only if it belongs to the calling process and thread.
 */
#include "framework/app/drag_manager.h"

#include "platform/user32/seams.h"
#include "platform/win32/threads.h"

#include <gtest/gtest.h>

#include <future>
#include <string>
#include <thread>
#include <vector>

namespace {

// Records what the manager asks, with the window and point it passes.
class RecordingClient : public CDragClientInterface {
public:
    bool CanDropOn(CWnd* target, int x, int y) override { return Note("can", target, x, y, takes); }
    bool DragOverTarget(CWnd* target, int x, int y) override { return Note("over", target, x, y, over); }
    bool DropOnTarget(CWnd* target, int x, int y) override { return Note("drop", target, x, y, dropped); }
    bool SetDropCursor(CWnd* target, int x, int y) override { return Note("cursor", target, x, y, true); }
    // A button message has no target window, so it is logged with a null one. flags merely fills
    // the answer parameter of Note, whose result is dropped here.
    void OnRightButtonDown(UINT flags, CPoint point) override {
        Note("rdown", nullptr, point.x, point.y, flags);
    }
    void OnRightButtonUp(UINT flags, CPoint point) override { Note("rup", nullptr, point.x, point.y, flags); }
    // These answer empty and leave no entry in calls, so the call counts in the tests cover only
    // the questions and button messages above.
    uintptr_t GetDragData1() override { return 0; }
    uintptr_t GetDragData2() override { return 0; }
    bool GetDragMaterial(qornvis::qvhMaterialWrapper*) override { return false; }
    void DragName(CString&) override {}
    void DragReloadID(CString&) override {}

    struct Call {
        std::string what;
        HWND window;
        int x, y;
    };
    std::vector<Call> calls;
    // The answers to the can, over and drop questions; setting one to false makes the client
    // refuse at that step.
    bool takes = true, over = true, dropped = true;

private:
    bool Note(const char* what, CWnd* target, int x, int y, bool answer) {
        // The handle is stored instead of the CWnd pointer, so a test can compare it directly with
        // the window it created.
        calls.push_back({what, target != nullptr ? target->GetSafeHwnd() : nullptr, x, y});
        return answer;
    }
};

// A plain window (a static control would be transparent to hit tests).
HWND Popup(int x, int y) {
    WNDCLASSA wc{};
    wc.lpfnWndProc = DefWindowProcA;
    wc.lpszClassName = "DragTarget";
    // The class may already exist from an earlier call. The result is not checked, because
    // CreateWindowExA works with the class registered before.
    RegisterClassA(&wc);
    return CreateWindowExA(0, "DragTarget", "", WS_POPUP | WS_VISIBLE, x, y, 100, 100, nullptr, nullptr,
                           nullptr, nullptr);
}

// A manager and a recording client; target, when a test makes one, is a plain window at (200, 100).
class DragManager : public ::testing::Test {
protected:
    ~DragManager() override {
        if (target != nullptr) {
            DestroyWindow(target);
        }
    }
    void MakeTarget() { target = Popup(200, 100); }

    CQFDragManager manager;
    RecordingClient client;
    HWND target = nullptr;
};

TEST_F(DragManager, AsksTheWindowUnderTheCursorInItsClientCoordinates) {
    MakeTarget();
    manager.BeginDrag(&client);

    // The window's corner is at (200, 100), so screen point (230, 140) reaches the client as (30,
    // 40). The client is first asked whether it can drop there and then for the drag-over.
    EXPECT_TRUE(manager.QueryTarget(CPoint(230, 140)));
    ASSERT_EQ(client.calls.size(), 2u);
    EXPECT_EQ(client.calls[0].what, "can");
    EXPECT_EQ(client.calls[1].what, "over");
    EXPECT_EQ(client.calls[1].window, target);
    EXPECT_EQ(client.calls[1].x, 30);
    EXPECT_EQ(client.calls[1].y, 40);

    client.calls.clear();
    client.dropped = false;
    EXPECT_FALSE(manager.DropAt(CPoint(210, 110))); // the client's drop answer decides
    // A drop runs both questions again before the drop itself: can, over, drop. The x of the last
    // call is 210 - 200 = 10.
    ASSERT_EQ(client.calls.size(), 3u);
    EXPECT_EQ(client.calls[2].what, "drop");
    EXPECT_EQ(client.calls[2].x, 10);

    client.calls.clear();
    client.takes = false;
    EXPECT_FALSE(manager.QueryTarget(CPoint(210, 110)));
    ASSERT_EQ(client.calls.size(), 1u); // a refused target is not asked for the drag-over
    EXPECT_FALSE(manager.DropAt(CPoint(210, 110)));
    // calls was not cleared after the refused query, so the refused drop adds just one more can: 1
    // + 1 = 2.
    EXPECT_EQ(client.calls.size(), 2u);
}

TEST_F(DragManager, AWindowOfAnotherProcessIsNoTarget) {
    MakeTarget();
    // The window still lies under the point; only its process id differs, so the refusal can come
    // from nothing but its owner.
    platform::user32::SetWindowProcessId(target, GetCurrentProcessId() + 1);
    manager.BeginDrag(&client);

    EXPECT_FALSE(manager.QueryTarget(CPoint(230, 140)));
    EXPECT_EQ(manager.GetTargetWindow(), nullptr);
    EXPECT_TRUE(client.calls.empty());
    EXPECT_FALSE(manager.DropAt(CPoint(230, 140)));
    EXPECT_TRUE(client.calls.empty());
}

TEST_F(DragManager, AWindowOfAnotherThreadIsNoTarget) {
    // made passes the window to the test, and done keeps the owning thread waiting until the
    // checks are over. A window dies with its thread, and DestroyWindow works only on the thread
    // that created it.
    std::promise<HWND> made;
    std::promise<void> done;
    std::thread owner([&] {
        HWND window = Popup(200, 100);
        made.set_value(window);
        done.get_future().wait();
        DestroyWindow(window);
    });
    HWND other = made.get_future().get();
    ASSERT_NE(other, nullptr);
    manager.BeginDrag(&client);
    EXPECT_FALSE(manager.QueryTarget(CPoint(230, 140)));
    EXPECT_EQ(manager.GetTargetWindow(), nullptr);
    EXPECT_TRUE(client.calls.empty());
    // Must come before the join, since the owner thread waits for it and would otherwise not end.
    done.set_value();
    owner.join();
}

TEST_F(DragManager, WithoutADragNothingIsAsked) {
    MakeTarget();
    EXPECT_FALSE(manager.DropAt(CPoint(230, 140)));
    EXPECT_FALSE(manager.QueryTarget(CPoint(230, 140)));
    manager.UpdateCursor();
    manager.OnRightButtonDown(1, CPoint(1, 2));

    manager.BeginDrag(&client);
    manager.BeginDrag(nullptr); // a null client only ends the drag
    EXPECT_EQ(manager.GetClient(), nullptr);
    EXPECT_FALSE(manager.DropAt(CPoint(230, 140)));
    EXPECT_TRUE(client.calls.empty());
}

TEST_F(DragManager, CursorAfterLeavingEveryTargetGetsANullWindow) {
    MakeTarget();
    manager.BeginDrag(&client);
    ASSERT_TRUE(manager.QueryTarget(CPoint(230, 140)));
    // UpdateCursor takes no point: it passes on the window found by the last QueryTarget.
    manager.UpdateCursor();
    ASSERT_EQ(client.calls.back().what, "cursor");
    EXPECT_EQ(client.calls.back().window, target);

    // The target covers x from 200 to 300 and y from 100 to 200, so this point misses it. The
    // query asks the client nothing but clears the remembered window.
    EXPECT_FALSE(manager.QueryTarget(CPoint(900, 700))); // over the desktop only
    manager.UpdateCursor();
    EXPECT_EQ(client.calls.back().what, "cursor");
    EXPECT_EQ(client.calls.back().window, nullptr);

    manager.OnRightButtonUp(4, CPoint(5, 6));
    EXPECT_EQ(client.calls.back().what, "rup");
    manager.EndDrag();
    manager.OnRightButtonUp(4, CPoint(5, 6));
    EXPECT_EQ(client.calls.back().what, "rup");
    // The five calls are can, over, cursor, cursor and rup. The query over the desktop and the
    // button message after EndDrag add none.
    EXPECT_EQ(client.calls.size(), 5u);
}

} // namespace
