// Messages and queues: sending (direct and across threads), posting, the pump with its filters and
// order, quit, timers on the test clock, translation and dispatch, and hooks.
#include "platform/testing/seams.h"
#include "platform/user32/window_table.h"
#include "platform/win32/threads.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <functional>

namespace platform::user32::detail {
namespace {

// --- Hooks

struct Hook {
    HHOOK handle;
    int type;
    HOOKPROC proc;
    DWORD thread; // 0: every thread
};

// The table is shared by all threads. The mutex guards list and next, while counts holds the
// number of hooks per type as atomics so that HasHooks can look without locking. A change to list
// has to be matched in counts, or hooks are skipped or looked up for nothing.
struct Hooks {
    std::mutex mutex;
    std::vector<Hook> list; // newest last
    uintptr_t next = 0x10000;
    std::atomic<int> counts[16] = {};
};

Hooks& HookTable() {
    // Allocated once and never deleted, so the table can still be used while static objects are
    // destroyed at exit.
    static Hooks* h = new Hooks;
    return *h;
}

int Slot(int type) {
    return type + 1; // WH_MSGFILTER (-1) .. WH_CALLWNDPROCRET (12)
}

// Empties the list and the counts together but leaves next alone, so a handle given out before the
// reset is not given out again after it.
void ResetHooks() {
    Hooks& h = HookTable();
    std::lock_guard lock(h.mutex);
    h.list.clear();
    for (auto& c : h.counts)
        c = 0;
}

// The chain being called on this thread, for CallNextHookEx.
thread_local std::vector<std::vector<Hook>>* t_chains = nullptr;

} // namespace

// The cheap test made before the structures for a hook call are built. A type outside the 16 slots
// simply has no hooks. The relaxed read may miss a hook being installed at that moment; CallHooks
// reads the list itself under the mutex.
bool HasHooks(int type) {
    const int slot = Slot(type);
    return slot >= 0 && slot < 16 && HookTable().counts[slot].load(std::memory_order_relaxed) > 0;
}

// Copies the hooks of this type that apply to the calling thread, newest first, and calls only the
// first; the rest run when each procedure calls CallNextHookEx. With A installed before B the
// chain is B, A: B runs, and A runs only if B passes the call on. The copy lets a procedure
// install or remove hooks, since the mutex is not held during the call.
LRESULT CallHooks(int type, int code, WPARAM wParam, LPARAM lParam) {
    std::vector<Hook> chain;
    {
        Hooks& h = HookTable();
        std::lock_guard lock(h.mutex);
        const DWORD me = GetCurrentThreadId();
        for (auto it = h.list.rbegin(); it != h.list.rend(); ++it)
            if (it->type == type && (it->thread == 0 || it->thread == me)) chain.push_back(*it);
    }
    if (chain.empty()) return 0;
    static thread_local std::vector<std::vector<Hook>> chains;
    t_chains = &chains;
    // Chains form a stack because a hook procedure may cause another hook call on the same thread.
    // CallNextHookEx uses the top one, so the push and the pop have to enclose the call exactly.
    chains.push_back(chain);
    const LRESULT r = chain.front().proc(code, wParam, lParam);
    chains.pop_back();
    return r;
}

namespace {

// --- Sends

void Complete(SentMessage* s, LRESULT result) {
    // A notify record was allocated by SendNotifyMessageA and has nobody waiting for it, so it is
    // freed here. Other records live on the stack of the thread blocked in Send.
    if (s->notify) {
        delete s;
        return;
    }
    // The sender is read out first because Send may return, and its record vanish, as soon as done
    // is set and the mutex released. Nothing below the locked block may touch s.
    Queue* sender = s->sender;
    {
        std::lock_guard lock(sender->mutex);
        // The first answer stands: a later one leaves the result as it is. The flag is set under
        // the sender's mutex, the one Send waits with, so the wakeup cannot fall between its test
        // and its sleep.
        if (!s->done) {
            s->result = result;
            s->done = true;
        }
    }
    sender->wake.notify_all();
    platform::win32::NotifyWaiters();
}

// Answers every send waiting in the queue (the calling thread's own).
void AnswerSends(Queue* q) {
    // Takes sends oldest first, one at a time, until none is left. Each record leaves the queue
    // before its window procedure runs, and no lock is held during the call, because the procedure
    // may itself send, post or pump messages and come back into this function.
    for (;;) {
        SentMessage* s = nullptr;
        {
            std::lock_guard lock(q->mutex);
            if (q->sends.empty()) return;
            s = q->sends.front();
            q->sends.pop_front();
        }
        // If the window has gone since the send was queued, proc stays null and the send is still
        // completed with 0; without that the sender would wait forever.
        WNDPROC proc = nullptr;
        {
            std::lock_guard lock(Mutex());
            if (Window* w = Find(s->msg.hwnd)) proc = w->proc;
        }
        LRESULT r = 0;
        bool replied = false;
        if (proc) {
            // The stack tells InSendMessage and ReplyMessage which send is being handled. Nested
            // sends push on top, so the entry read back after the call is this one again, with
            // replied set if the procedure has already answered.
            q->answering.push_back({s, false});
            r = CallProc(proc, s->msg.hwnd, s->msg.message, s->msg.wParam, s->msg.lParam, false);
            replied = q->answering.back().replied;
            q->answering.pop_back();
        }
        // After ReplyMessage the record may be gone with its sender.
        if (!replied) Complete(s, r);
    }
}

bool ClockListenerAdded() {
    static const bool added = (platform::testing::AddClockListener([] { WakeAll(); }), true);
    return added;
}

} // namespace

LRESULT CallProc(WNDPROC proc, HWND window, UINT message, WPARAM wParam, LPARAM lParam, bool fromThisThread) {
    // The hook gets a structure built from copies of the arguments, and its result is ignored, so
    // it can watch the message but not change what the window procedure receives. The structure
    // lists its fields in reverse order, lParam first.
    if (HasHooks(WH_CALLWNDPROC)) {
        CWPSTRUCT cwp{lParam, wParam, message, window};
        CallHooks(WH_CALLWNDPROC, HC_ACTION, fromThisThread ? 1 : 0, reinterpret_cast<LPARAM>(&cwp));
    }
    const LRESULT r = proc(window, message, wParam, lParam);
    // Runs after the window procedure, with its result as the first field. The value returned to
    // the caller is r, whatever the hook does to its structure.
    if (HasHooks(WH_CALLWNDPROCRET)) {
        CWPRETSTRUCT ret{r, lParam, wParam, message, window};
        CallHooks(WH_CALLWNDPROCRET, HC_ACTION, fromThisThread ? 1 : 0, reinterpret_cast<LPARAM>(&ret));
    }
    return r;
}

// Calls the window procedure directly when the window belongs to this thread or has no queue.
// Otherwise it queues a record for the owning thread and blocks until that thread answers. The
// result is 0 with an error set when the window is unknown or its queue is no longer alive.
LRESULT Send(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    WNDPROC proc;
    Queue* target;
    {
        std::lock_guard lock(Mutex());
        const Window* w = Find(window);
        if (!w) {
            SetLastError(ERROR_INVALID_WINDOW_HANDLE);
            return 0;
        }
        proc = w->proc;
        target = w->queue;
        // A null target from here on means a direct call. The window mutex is released before the
        // call and before the queue's mutex is taken, so the two are not nested here.
        if (w->threadId == GetCurrentThreadId() || !target) {
            target = nullptr;
        }
    }
    if (!target) return CallProc(proc, window, message, wParam, lParam, true);

    Queue* me = CurrentQueue();
    // The record is on this stack and the target queue holds only its address, so this function
    // must not leave after the push until done is set.
    SentMessage s;
    s.msg = {window, message, wParam, lParam, 0, {}};
    s.sender = me;
    {
        std::lock_guard lock(target->mutex);
        if (!target->alive) {
            SetLastError(ERROR_INVALID_WINDOW_HANDLE);
            return 0;
        }
        target->sends.push_back(&s);
        // The counter is what Wait compares with its earlier reading. Raising it under the same
        // mutex as the push makes the target look at its queue again even if it was just about to
        // sleep.
        ++target->changes;
    }
    target->wake.notify_all();
    platform::win32::NotifyWaiters();
    // While waiting, answer what others send to this thread (a send back is answered at once).
    for (;;) {
        // Without this, two threads sending to each other would both block. If A sends to B and
        // B's procedure sends back to A, A answers here, B's procedure goes on, and A then gets
        // its own result.
        AnswerSends(me);
        std::unique_lock lock(me->mutex);
        if (s.done) break;
        me->wake.wait(lock, [&] { return s.done || !me->sends.empty(); });
        if (s.done) break;
    }
    return s.result;
}

void PostInput(Queue* queue, const InputEvent& event) {
    {
        std::lock_guard lock(queue->mutex);
        // Input for a queue that is no longer alive is dropped without an error.
        if (!queue->alive) return;
        queue->input.push_back(event);
        ++queue->changes;
    }
    queue->wake.notify_all();
    platform::win32::NotifyWaiters();
}

void DropTimersOf(HWND window) {
    Queue* q;
    {
        std::lock_guard lock(Mutex());
        const Window* w = Find(window);
        if (!w) return;
        q = w->queue;
    }
    if (!q) return;
    std::lock_guard lock(q->mutex);
    // Removes the window's timers and also its posted messages, so neither is delivered for the
    // handle afterwards. Pending sends and input are left in place.
    std::erase_if(q->timers, [&](const Timer& t) { return t.window == window; });
    std::erase_if(q->posted, [&](const MSG& m) { return m.hwnd == window; });
}

namespace {

// Tells the wait functions whether the calling thread's queue already holds something of the kinds
// in the mask. A pending quit counts as a posted message, as it does in GetQueueStatus.
bool ProbeQueue(DWORD mask) {
    Queue* q = CurrentQueue();
    std::lock_guard lock(q->mutex);
    if ((mask & QS_SENDMESSAGE) && !q->sends.empty()) return true;
    if ((mask & QS_POSTMESSAGE) && (!q->posted.empty() || q->quit)) return true;
    if ((mask & (QS_KEY | QS_MOUSEMOVE | QS_MOUSEBUTTON)) && !q->input.empty()) return true;
    if ((mask & QS_PAINT) && q->paintHint) return true;
    if (mask & QS_TIMER) {
        const uint32_t now = platform::testing::Ticks();
        // The signed difference keeps the comparison right when the 32-bit tick count wraps. With
        // due at 0x10 and now at 0xFFFFFFF8 the difference is -24, so the timer is not yet due,
        // although now is the larger number.
        for (const Timer& t : q->timers)
            if (static_cast<int32_t>(now - t.due) >= 0) return true;
    }
    return false;
}

bool Install() {
    // The static initializer runs once even when several threads arrive together, so the probe,
    // the reset and the clock listener are registered a single time. The entry points that wait,
    // set timers or install hooks call this first.
    static const bool done = [] {
        platform::win32::SetMessageQueueProbe(ProbeQueue);
        platform::testing::RegisterReset(ResetHooks);
        return ClockListenerAdded();
    }();
    return done;
}

// --- Filters

bool WindowMatches(HWND filter, HWND window) {
    // A null filter takes everything, -1 takes only messages without a window, and any other
    // filter takes that window and its children.
    if (!filter) return true;
    if (filter == reinterpret_cast<HWND>(static_cast<intptr_t>(-1))) return window == nullptr;
    if (filter == window) return true;
    return window && IsChild(filter, window);
}

bool RangeMatches(UINT min, UINT max, UINT message) {
    // Zero for both ends means no filter. Otherwise both ends are included, so a minimum above the
    // maximum matches nothing.
    if (min == 0 && max == 0) return true;
    return message >= min && message <= max;
}

// The message an input event may become, for the range filter: the client form and its
// non-client and double-click variants.
bool InputMatches(UINT min, UINT max, const InputEvent& e) {
    // A window manager's change is done whatever the filter; its close request is WM_SYSCOMMAND.
    if (e.message == kManagerClose) return RangeMatches(min, max, WM_SYSCOMMAND);
    if (IsManagerEvent(e.message)) return true;
    if (RangeMatches(min, max, e.message)) return true;
    if (e.message >= WM_MOUSEMOVE && e.message <= WM_MBUTTONDBLCLK) {
        // An event is queued in its client form and may turn into another message when taken, so
        // the range is tried on those forms too. WM_LBUTTONDOWN, 0x201, is also tried as
        // WM_NCLBUTTONDOWN, 0xA1, and as WM_LBUTTONDBLCLK, 0x203.
        if (RangeMatches(min, max, e.message - WM_MOUSEMOVE + WM_NCMOUSEMOVE)) return true;
        if (RangeMatches(min, max, e.message + 2)) return true; // down -> double click
    }
    if (e.message >= WM_KEYDOWN && e.message <= WM_KEYUP)
        return RangeMatches(min, max, e.message + (WM_SYSKEYDOWN - WM_KEYDOWN));
    return false;
}

// A window of the thread that needs WM_PAINT: parents before their children.
HWND FindPaint(Queue* q, HWND filter) {
    std::lock_guard lock(Mutex());
    // Goes down the tree from the desktop, testing each child before descending into it. An
    // invisible window is skipped with everything below it. Windows of other threads are not
    // returned, but their children are still searched.
    const std::function<HWND(const Window&)> walk = [&](const Window& w) -> HWND {
        for (auto it = w.children.rbegin(); it != w.children.rend(); ++it) {
            const Window* c = Find(*it);
            if (!c || !(c->style & WS_VISIBLE)) continue;
            if (c->queue == q && NeedsPaint(*c) && WindowMatches(filter, c->handle)) return c->handle;
            if (HWND deeper = walk(*c)) return deeper;
        }
        return nullptr;
    };
    HWND found = walk(*Find(Desktop()));
    // The internal paint flag of hidden windows counts too.
    if (!found) {
        for (Window* w : AllWindows())
            if (w->queue == q && w->internalPaint && !w->update.size() && WindowMatches(filter, w->handle))
                return w->handle;
        q->paintHint = false;
    }
    return found;
}

bool Gather(Queue* q, LPMSG msg, HWND filter, UINT min, UINT max, UINT flags) {
    const bool remove = (flags & PM_REMOVE) != 0;
    for (;;) {
        // Sends come before everything else and are answered on every pass, even when the filter
        // matches nothing, so a thread that only peeks still serves its senders. After that the
        // order is posted messages, quit, input, paint and timers.
        AnswerSends(q);
        std::unique_lock lock(q->mutex);
        // Posted messages.
        for (auto it = q->posted.begin(); it != q->posted.end(); ++it) {
            // The oldest match is taken and messages that do not match keep their place for a
            // later call.
            if (!WindowMatches(filter, it->hwnd) || !RangeMatches(min, max, it->message)) continue;
            *msg = *it;
            if (remove) q->posted.erase(it);
            return true;
        }
        // The quit message: a thread message.
        if (q->quit && (!filter || filter == reinterpret_cast<HWND>(static_cast<intptr_t>(-1))) &&
            RangeMatches(min, max, WM_QUIT)) {
            *msg = {nullptr,   WM_QUIT, static_cast<WPARAM>(q->quitCode), 0, platform::testing::Ticks(),
                    q->last.pt};
            // Quit is a flag and not an entry in posted, so it comes out only when no posted
            // message matches. A look without removing leaves it set.
            if (remove) q->quit = false;
            return true;
        }
        // Input.
        auto input = std::find_if(q->input.begin(), q->input.end(), [&](const InputEvent& e) {
            return WindowMatches(filter, e.window) && InputMatches(min, max, e);
        });
        if (input != q->input.end()) {
            const InputEvent e = *input;
            if (!remove) {
                // A look without taking: the client form, without the messages taking sends.
                POINT client = e.pt;
                ScreenToClient(e.window, &client);
                *msg = {e.window, e.message,
                        e.wParam, MAKELPARAM(static_cast<WORD>(client.x), static_cast<WORD>(client.y)),
                        e.time,   e.pt};
                // For keys lParam carries the event's own value in place of the mouse position
                // built above.
                if (e.message >= WM_KEYDOWN && e.message <= WM_SYSCHAR) msg->lParam = e.lParam;
                return true;
            }
            q->input.erase(input);
            // The event is copied and erased before the lock is released, because TakeInput runs
            // without the queue's mutex. If it yields no message for the caller, the loop starts
            // again and first answers sends that arrived in the meantime.
            lock.unlock();
            if (TakeInput(q, e, msg)) {
                if (RangeMatches(min, max, msg->message)) return true;
            }
            continue;
        }
        lock.unlock();
        // Paint.
        if (RangeMatches(min, max, WM_PAINT) && q->paintHint) {
            if (HWND w = FindPaint(q, filter)) {
                *msg = {w, WM_PAINT, 0, 0, platform::testing::Ticks(), q->last.pt};
                return true;
            }
        }
        // Timers, earliest due first.
        if (RangeMatches(min, max, WM_TIMER)) {
            lock.lock();
            const uint32_t now = platform::testing::Ticks();
            Timer* due = nullptr;
            for (Timer& t : q->timers) {
                if (static_cast<int32_t>(now - t.due) < 0 || !WindowMatches(filter, t.window)) continue;
                if (!due || static_cast<int32_t>(t.due - due->due) < 0) due = &t;
            }
            if (due) {
                *msg = {due->window, WM_TIMER, due->id, reinterpret_cast<LPARAM>(due->proc), now, q->last.pt};
                // The next due time counts from now, not from the missed one, so a slow thread
                // gets one message instead of a backlog. With a period of 100, due at 1000 and
                // taken at 1350, the timer is next due at 1450. A look without removing leaves it
                // due.
                if (remove) due->due = now + due->elapse;
                return true;
            }
        }
        return false;
    }
}

// The wait for something new: the queue's own changes, or the next timer falling due.
void Wait(Queue* q, uint64_t seen) {
    std::unique_lock lock(q->mutex);
    // Something arrived after the caller read the counter, so there is no sleep and the caller
    // looks again.
    if (q->changes != seen || !q->sends.empty()) return;
    // A timeout in real time helps only while the ticks run by themselves. With the clock frozen
    // the thread sleeps until it is woken, and the clock listener calls WakeAll for that.
    if (!platform::testing::TicksFrozen() && !q->timers.empty()) {
        const uint32_t now = platform::testing::Ticks();
        int32_t soonest = INT32_MAX;
        for (const Timer& t : q->timers)
            soonest = std::min(soonest, static_cast<int32_t>(t.due - now));
        if (soonest <= 0) return;
        q->wake.wait_for(lock, std::chrono::milliseconds(soonest),
                         [&] { return q->changes != seen || !q->sends.empty(); });
        return;
    }
    q->wake.wait(lock, [&] { return q->changes != seen || !q->sends.empty(); });
}

bool Take(LPMSG msg, HWND filter, UINT min, UINT max, UINT flags, bool wait) {
    Install();
    Queue* q = CurrentQueue();
    // The counter is read before the queue is searched. A message that arrives after Gather has
    // passed its place then makes Wait return at once, where reading the counter afterwards would
    // lose the wakeup.
    for (;;) {
        uint64_t seen;
        {
            std::lock_guard lock(q->mutex);
            seen = q->changes;
        }
        MSG m{};
        if (Gather(q, &m, filter, min, max, flags)) {
            // The hook works on m before it is stored, so its changes reach both the caller and
            // q->last. Only a removed message becomes the last one, which GetMessageTime and
            // GetMessagePos report.
            if (HasHooks(WH_GETMESSAGE))
                CallHooks(WH_GETMESSAGE, HC_ACTION, flags & PM_REMOVE, reinterpret_cast<LPARAM>(&m));
            if (flags & PM_REMOVE) q->last = m;
            *msg = m;
            return true;
        }
        if (!wait) return false;
        Wait(q, seen);
    }
}

} // namespace
} // namespace platform::user32::detail

using namespace platform::user32::detail;

LRESULT SendMessageA(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    return Send(window, message, wParam, lParam);
}

LRESULT SendMessageW(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    return Send(window, message, wParam, lParam);
}

LRESULT SendDlgItemMessageA(HWND dialog, int id, UINT message, WPARAM wParam, LPARAM lParam) {
    HWND item = GetDlgItem(dialog, id);
    return item ? Send(item, message, wParam, lParam) : 0;
}

// Does not wait for a window of another thread: the record is allocated here, and Complete frees
// it once the message has been handled. For a window of this thread it is an ordinary Send with
// the result dropped. TRUE for another thread means only that the message was queued.
BOOL SendNotifyMessageA(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    Queue* target;
    {
        std::lock_guard lock(Mutex());
        const Window* w = Find(window);
        if (!w) {
            SetLastError(ERROR_INVALID_WINDOW_HANDLE);
            return FALSE;
        }
        target = w->threadId == GetCurrentThreadId() ? nullptr : w->queue;
    }
    if (!target) {
        Send(window, message, wParam, lParam);
        return TRUE;
    }
    auto* s = new SentMessage;
    s->msg = {window, message, wParam, lParam, 0, {}};
    s->notify = true;
    {
        std::lock_guard lock(target->mutex);
        if (!target->alive) {
            delete s;
            return FALSE;
        }
        target->sends.push_back(s);
        ++target->changes;
    }
    target->wake.notify_all();
    platform::win32::NotifyWaiters();
    return TRUE;
}

BOOL PostMessageA(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (window == HWND_BROADCAST) {
        std::vector<HWND> tops;
        {
            // The list is copied so that the window mutex is free when each post below takes it.
            // Failures of single windows are not reported.
            std::lock_guard lock(Mutex());
            tops = Find(Desktop())->children;
        }
        for (HWND h : tops)
            PostMessageA(h, message, wParam, lParam);
        return TRUE;
    }
    if (!window) return PostThreadMessageA(GetCurrentThreadId(), message, wParam, lParam);
    Queue* q;
    {
        std::lock_guard lock(Mutex());
        const Window* w = Find(window);
        if (!w || !w->queue) {
            SetLastError(ERROR_INVALID_WINDOW_HANDLE);
            return FALSE;
        }
        q = w->queue;
    }
    POINT pt{};
    GetCursorPos(&pt);
    {
        std::lock_guard lock(q->mutex);
        if (!q->alive) {
            SetLastError(ERROR_INVALID_WINDOW_HANDLE);
            return FALSE;
        }
        q->posted.push_back({window, message, wParam, lParam, platform::testing::Ticks(), pt});
        ++q->changes;
    }
    q->wake.notify_all();
    platform::win32::NotifyWaiters();
    return TRUE;
}

BOOL PostThreadMessageA(DWORD threadId, UINT message, WPARAM wParam, LPARAM lParam) {
    // The calling thread uses CurrentQueue, while another thread is looked up by its id and the
    // call fails if it has no queue.
    Queue* q = threadId == GetCurrentThreadId() ? CurrentQueue() : QueueOf(threadId);
    if (!q) {
        SetLastError(ERROR_INVALID_THREAD_ID);
        return FALSE;
    }
    POINT pt{};
    GetCursorPos(&pt);
    {
        std::lock_guard lock(q->mutex);
        q->posted.push_back({nullptr, message, wParam, lParam, platform::testing::Ticks(), pt});
        ++q->changes;
    }
    q->wake.notify_all();
    platform::win32::NotifyWaiters();
    return TRUE;
}

void PostQuitMessage(int exitCode) {
    Queue* q = CurrentQueue();
    {
        std::lock_guard lock(q->mutex);
        // Only records the request, and a second call before it is taken replaces the exit code.
        // Messages already posted are still delivered first.
        q->quit = true;
        q->quitCode = exitCode;
        ++q->changes;
    }
    q->wake.notify_all();
}

BOOL GetMessageA(LPMSG msg, HWND window, UINT filterMin, UINT filterMax) {
    if (!msg) return -1;
    // A bad window filter returns -1 instead of waiting. That value is nonzero, so a loop that
    // tests only for truth would take it for a message.
    if (window && window != reinterpret_cast<HWND>(static_cast<intptr_t>(-1)) && !IsWindow(window)) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return -1;
    }
    Take(msg, window, filterMin, filterMax, PM_REMOVE, true);
    return msg->message == WM_QUIT ? FALSE : TRUE;
}

BOOL PeekMessageA(LPMSG msg, HWND window, UINT filterMin, UINT filterMax, UINT removeFlags) {
    if (!msg) return FALSE;
    return Take(msg, window, filterMin, filterMax, removeFlags & PM_REMOVE, false) ? TRUE : FALSE;
}

BOOL WaitMessage() {
    Install();
    Queue* q = CurrentQueue();
    MSG m;
    uint64_t seen;
    {
        std::lock_guard lock(q->mutex);
        // Read before the look, as in Take, so that a message arriving between the look and the
        // wait ends the wait at once.
        seen = q->changes;
    }
    if (Take(&m, nullptr, 0, 0, PM_NOREMOVE, false)) return TRUE;
    Wait(q, seen);
    return TRUE;
}

namespace {

// The character a key makes on a US keyboard with the shift and control states; 0 for none.
char CharOf(WPARAM vk, bool shift, bool control, bool caps) {
    if (vk >= 'A' && vk <= 'Z') {
        // Ctrl with a letter gives codes 1 to 26, so Ctrl+C gives 3, whatever Shift and Caps Lock
        // are.
        if (control) return static_cast<char>(vk - 'A' + 1);
        // Shift and Caps Lock cancel each other, so both together give a lower-case letter.
        const bool upper = shift != caps;
        return static_cast<char>(upper ? vk : vk - 'A' + 'a');
    }
    if (control) return 0;
    static const char kShiftedDigits[] = ")!@#$%^&*(";
    if (vk >= '0' && vk <= '9') return shift ? kShiftedDigits[vk - '0'] : static_cast<char>(vk);
    if (vk >= static_cast<WPARAM>(VK_NUMPAD0) && vk <= static_cast<WPARAM>(VK_NUMPAD0 + 9))
        return static_cast<char>('0' + (vk - VK_NUMPAD0));
    switch (vk) {
    case VK_SPACE:
        return ' ';
    case VK_RETURN:
        return '\r';
    case VK_BACK:
        return '\b';
    case VK_TAB:
        return '\t';
    case VK_ESCAPE:
        return 27;
    case VK_OEM_1:
        return shift ? ':' : ';';
    case VK_OEM_PLUS:
        return shift ? '+' : '=';
    case VK_OEM_COMMA:
        return shift ? '<' : ',';
    case VK_OEM_MINUS:
        return shift ? '_' : '-';
    case VK_OEM_PERIOD:
        return shift ? '>' : '.';
    case VK_OEM_2:
        return shift ? '?' : '/';
    case VK_OEM_3:
        return shift ? '~' : '`';
    case VK_OEM_4:
        return shift ? '{' : '[';
    case VK_OEM_5:
    case VK_OEM_102:
        return shift ? '|' : '\\';
    case VK_OEM_6:
        return shift ? '}' : ']';
    case VK_OEM_7:
        return shift ? '"' : '\'';
    case VK_MULTIPLY:
        return '*';
    case VK_ADD:
        return '+';
    case VK_SUBTRACT:
        return '-';
    case VK_DECIMAL:
        return '.';
    case VK_DIVIDE:
        return '/';
    default:
        return 0;
    }
}

void PostChars(HWND window, UINT message, const std::string& bytes, LPARAM lParam) {
    // The unsigned type matters: as a signed char the byte 0xE9 would be sign-extended into a huge
    // wParam. One message is posted per byte, in order.
    for (unsigned char c : bytes)
        PostMessageA(window, message, c, lParam);
}

std::string Utf8(char32_t c) {
    // The leading byte shows the length and each following byte carries six bits. U+20AC falls in
    // the three-byte range and becomes E2 82 AC.
    std::string bytes;
    if (c < 0x80) {
        bytes += static_cast<char>(c);
    } else if (c < 0x800) {
        bytes += static_cast<char>(0xC0 | (c >> 6));
        bytes += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        bytes += static_cast<char>(0xE0 | (c >> 12));
        bytes += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        bytes += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        bytes += static_cast<char>(0xF0 | (c >> 18));
        bytes += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        bytes += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        bytes += static_cast<char>(0x80 | (c & 0x3F));
    }
    return bytes;
}

} // namespace

BOOL TranslateMessage(const MSG* msg) {
    if (!msg) return FALSE;
    const UINT m = msg->message;
    // Only key-down messages make characters. For key-up the result is TRUE but nothing is posted.
    if (m != WM_KEYDOWN && m != WM_SYSKEYDOWN) return m == WM_KEYUP || m == WM_SYSKEYUP;
    const UINT charMessage = m == WM_KEYDOWN ? WM_CHAR : WM_SYSCHAR;
    // A key from a display: the characters are the keyboard layout's (a dead key's accent comes
    // as WM_DEADCHAR). With Ctrl held the display gives none, and the key's control character
    // comes from below.
    {
        Queue* q = CurrentQueue();
        const MSG& k = q->layoutKey.msg;
        // The stored text is used only if the message is the very key it was kept for, down to
        // time and window. It is marked invalid at once, so translating the same message twice
        // does not post its characters twice from here.
        if (q->layoutKey.valid && k.message == m && k.wParam == msg->wParam && k.lParam == msg->lParam &&
            k.time == msg->time && k.hwnd == msg->hwnd) {
            q->layoutKey.valid = false;
            if (!q->layoutKey.text.empty()) {
                const UINT message =
                    q->layoutKey.dead ? (m == WM_KEYDOWN ? WM_DEADCHAR : WM_SYSDEADCHAR) : charMessage;
                std::string bytes;
                for (char32_t c : q->layoutKey.text)
                    bytes += Utf8(c);
                PostChars(msg->hwnd, message, bytes, msg->lParam);
            }
            return TRUE;
        }
    }
    if (msg->wParam == static_cast<WPARAM>(VK_PACKET)) {
        Queue* q = CurrentQueue();
        char32_t c = 0;
        {
            std::lock_guard lock(q->mutex);
            // Each VK_PACKET key-down takes one waiting character, so keys and characters pair up
            // in order. With none waiting nothing is posted.
            if (q->pendingChars.empty()) return TRUE;
            c = q->pendingChars.front();
            q->pendingChars.erase(q->pendingChars.begin());
        }
        // Windows of the ANSI interface take the character as UTF-8 bytes, one message each.
        PostChars(msg->hwnd, charMessage, Utf8(c), msg->lParam);
        return TRUE;
    }
    const bool shift = GetKeyState(VK_SHIFT) < 0, control = GetKeyState(VK_CONTROL) < 0;
    const bool caps = (GetKeyState(VK_CAPITAL) & 1) != 0;
    if (const char c = CharOf(msg->wParam, shift, control, caps))
        PostChars(msg->hwnd, charMessage, std::string(1, c), msg->lParam);
    return TRUE;
}

LRESULT DispatchMessageA(const MSG* msg) {
    if (!msg) return 0;
    // A timer with its own procedure is called straight from the message, so it needs no window.
    // This test has to come before the one for a null window.
    if (msg->message == WM_TIMER && msg->lParam) {
        reinterpret_cast<TIMERPROC>(msg->lParam)(msg->hwnd, WM_TIMER, msg->wParam,
                                                 static_cast<DWORD>(platform::testing::Ticks()));
        return 0;
    }
    if (!msg->hwnd) return 0;
    WNDPROC proc;
    {
        std::lock_guard lock(Mutex());
        const Window* w = Find(msg->hwnd);
        if (!w) {
            SetLastError(ERROR_INVALID_WINDOW_HANDLE);
            return 0;
        }
        // A window procedure runs only on the thread that owns the window, so a message for
        // another thread's window is refused and not passed on.
        if (w->threadId != GetCurrentThreadId()) {
            SetLastError(ERROR_WINDOW_OF_OTHER_THREAD);
            return 0;
        }
        proc = w->proc;
    }
    return CallProc(proc, msg->hwnd, msg->message, msg->wParam, msg->lParam, true);
}

DWORD GetQueueStatus(UINT flags) {
    Queue* q = CurrentQueue();
    DWORD status = 0;
    {
        std::lock_guard lock(q->mutex);
        if (!q->posted.empty() || q->quit) status |= QS_POSTMESSAGE;
        if (!q->sends.empty()) status |= QS_SENDMESSAGE;
        for (const InputEvent& e : q->input)
            status |= (e.message >= WM_KEYFIRST && e.message <= WM_KEYLAST) ? QS_KEY
                      : e.message == WM_MOUSEMOVE                           ? QS_MOUSEMOVE
                                                                            : QS_MOUSEBUTTON;
        const uint32_t now = platform::testing::Ticks();
        for (const Timer& t : q->timers)
            if (static_cast<int32_t>(now - t.due) >= 0) status |= QS_TIMER;
        if (q->paintHint) status |= QS_PAINT;
    }
    status &= flags;
    // The same filtered bits fill both halves. With a posted message, 0x08, and a due timer, 0x10,
    // the result is 0x00180018.
    return (status << 16) | status;
}

BOOL InSendMessage() {
    // Only sends taken from the queue are on this stack, so a direct call within the same thread
    // does not count.
    return CurrentQueue()->answering.empty() ? FALSE : TRUE;
}

DWORD InSendMessageEx(LPVOID) {
    return CurrentQueue()->answering.empty() ? ISMEX_NOSEND : ISMEX_SEND;
}

BOOL ReplyMessage(LRESULT result) {
    Queue* q = CurrentQueue();
    if (q->answering.empty() || q->answering.back().replied) return FALSE;
    SentMessage* s = q->answering.back().message;
    if (s->notify) return FALSE;
    // Set before Complete because the sender may return and take its record with it. AnswerSends
    // then sees the flag and leaves the record alone. Notify sends are refused above since nobody
    // waits for their result.
    q->answering.back().replied = true;
    Complete(s, result);
    return TRUE;
}

LONG GetMessageTime() {
    return static_cast<LONG>(CurrentQueue()->last.time);
}

DWORD GetMessagePos() {
    const POINT p = CurrentQueue()->last.pt;
    // The coordinates are cut to 16 bits each, x in the low half, so callers have to read them
    // back as signed. The point (-5, 10) gives 0x000AFFFB.
    return MAKELONG(static_cast<WORD>(p.x), static_cast<WORD>(p.y));
}

// --- Timers

namespace {
// The queue that holds a window's timers (the calling thread's for a null window); null when the
// window is unknown, or, with mine, of another thread.
Queue* TimerQueue(HWND window, bool mine) {
    if (!window) return CurrentQueue();
    std::lock_guard lock(Mutex());
    const Window* w = Find(window);
    if (!w) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return nullptr;
    }
    if (mine && w->threadId != GetCurrentThreadId()) {
        SetLastError(ERROR_ACCESS_DENIED);
        return nullptr;
    }
    return w->queue;
}
} // namespace

UINT_PTR SetTimer(HWND window, UINT_PTR id, UINT elapse, TIMERPROC proc) {
    Install();
    Queue* q = TimerQueue(window, true);
    if (!q) return 0;
    // The upper limit also keeps the due time within the range that the signed tick comparisons
    // can tell apart.
    elapse = std::clamp(elapse, USER_TIMER_MINIMUM, USER_TIMER_MAXIMUM);
    const uint32_t due = platform::testing::Ticks() + elapse;
    {
        std::lock_guard lock(q->mutex);
        for (Timer& t : q->timers)
            if (t.window == window && t.id == id && (window || id)) {
                t = {window, id, elapse, proc, due};
                ++q->changes;
                return window ? 1 : id;
            }
        if (!window) {
            // A thread timer gets an id of its own.
            const auto taken = [&](UINT_PTR v) {
                return std::any_of(q->timers.begin(), q->timers.end(),
                                   [&](const Timer& t) { return !t.window && t.id == v; });
            };
            // The caller's id is dropped here, as it named no existing thread timer. The counter
            // may wrap, so 0 and ids still in use are passed over.
            do
                id = q->nextTimerId++;
            while (taken(id) || id == 0);
        }
        q->timers.push_back({window, id, elapse, proc, due});
        ++q->changes;
    }
    q->wake.notify_all();
    return window ? (id ? id : 1) : id;
}

BOOL KillTimer(HWND window, UINT_PTR id) {
    // Unlike SetTimer, this accepts a window of another thread, so the queue locked below may not
    // be the caller's.
    Queue* q = TimerQueue(window, false);
    if (!q) return FALSE;
    std::lock_guard lock(q->mutex);
    const size_t before = q->timers.size();
    std::erase_if(q->timers, [&](const Timer& t) { return t.window == window && t.id == id; });
    // A WM_TIMER of that timer already in the queue goes too.
    std::erase_if(q->posted,
                  [&](const MSG& m) { return m.message == WM_TIMER && m.hwnd == window && m.wParam == id; });
    return q->timers.size() != before ? TRUE : FALSE;
}

// --- Hooks

HHOOK SetWindowsHookExA(int type, HOOKPROC proc, HINSTANCE, DWORD threadId) {
    Install();
    const int slot = Slot(type);
    if (!proc || slot < 0 || slot >= 16) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    Hooks& h = HookTable();
    std::lock_guard lock(h.mutex);
    // Handles are plain numbers from 0x10000 in steps of 4: 0x10000, 0x10004, 0x10008. They are
    // looked up in the list and never used as pointers.
    const HHOOK handle = reinterpret_cast<HHOOK>(h.next);
    h.next += 4;
    h.list.push_back({handle, type, proc, threadId});
    ++h.counts[slot];
    return handle;
}

BOOL UnhookWindowsHookEx(HHOOK hook) {
    Hooks& h = HookTable();
    std::lock_guard lock(h.mutex);
    auto it = std::find_if(h.list.begin(), h.list.end(), [&](const Hook& x) { return x.handle == hook; });
    if (it == h.list.end()) {
        SetLastError(ERROR_INVALID_HOOK_HANDLE);
        return FALSE;
    }
    // The count is lowered while the iterator is still valid, before the erase. A chain already
    // running keeps its own copy, so CallNextHookEx checks the list again.
    --h.counts[Slot(it->type)];
    h.list.erase(it);
    return TRUE;
}

LRESULT CallNextHookEx(HHOOK hook, int code, WPARAM wParam, LPARAM lParam) {
    // Works only inside a hook procedure called by CallHooks on this thread. The position in the
    // chain comes from the handle, so a null or unknown handle ends the chain with 0, as does
    // being the last hook.
    if (!t_chains || t_chains->empty()) return 0;
    const std::vector<Hook>& chain = t_chains->back();
    auto it = std::find_if(chain.begin(), chain.end(), [&](const Hook& x) { return x.handle == hook; });
    if (it == chain.end() || ++it == chain.end()) return 0;
    // Unhooked since the chain began: skipped.
    {
        Hooks& h = HookTable();
        std::lock_guard lock(h.mutex);
        while (it != chain.end() && std::none_of(h.list.begin(), h.list.end(),
                                                 [&](const Hook& x) { return x.handle == it->handle; }))
            ++it;
    }
    if (it == chain.end()) return 0;
    return it->proc(code, wParam, lParam);
}

BOOL CallMsgFilterA(LPMSG msg, int code) {
    if (!msg) return FALSE;
    // The WH_SYSMSGFILTER hooks are asked first, and a nonzero answer from them means that the
    // WH_MSGFILTER hooks are not called at all.
    if (HasHooks(WH_SYSMSGFILTER) && CallHooks(WH_SYSMSGFILTER, code, 0, reinterpret_cast<LPARAM>(msg)))
        return TRUE;
    return HasHooks(WH_MSGFILTER) && CallHooks(WH_MSGFILTER, code, 0, reinterpret_cast<LPARAM>(msg)) ? TRUE
                                                                                                     : FALSE;
}
