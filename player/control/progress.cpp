// Progress and status display: the status record of a running operation, the browser's status bar
// and progress meter through the container's command target, ProgressUpdate for pages that draw
// their own progress, and the host's progress callback, which can cancel.
#include "player/control/progress.h"
#include "platform/com/control.h"
#include "platform/win32/message_box.h"
#include "player/control/control.h"
#include "player/control/events.h"

namespace player {

namespace {
constexpr size_t kMaxProgressText = 1023;
// Either bit is enough: the uses test the mode with & against this mask.
constexpr LONG kShownInBrowser = wq5ProgressModeAuto | wq5ProgressModeBrowser;
} // namespace

// Our own format strings hold placeholders of one kind only; they are substituted here rather
// than handed to printf, so a translated string can never read arguments that are not there.
// number(i, j) answers the text of the placeholder at i whose letter is at j, or false when that
// is not a placeholder of the kind.
template <class Placeholder> std::string Substitute(const std::string& format, Placeholder placeholder) {
    // The callback gets the index after the '%' and returns the index of the placeholder's last
    // character, or 0 for no match. Since that index is at least 1, 0 cannot be mistaken for a
    // position.
    std::string out;
    for (size_t i = 0; i < format.size() && out.size() < kMaxProgressText; ++i) {
        // A '%' at the very end has no letter to look at and is copied as it stands.
        if (format[i] != '%' || i + 1 >= format.size()) {
            out += format[i];
            continue;
        }
        if (format[i + 1] == '%') {
            out += '%';
            ++i;
            continue;
        }
        std::string text;
        // The inserted text is not scanned again, so a '%' inside an argument stays literal. The
        // loop's own increment then steps past the placeholder.
        if (const size_t end = placeholder(format, i + 1, text)) {
            out += text;
            i = end;
            continue;
        }
        // An unknown placeholder loses nothing: the '%' is copied here and its letter in the next
        // round.
        out += format[i];
    }
    // The loop checks the length before appending, so one long insertion can overshoot the limit.
    if (out.size() > kMaxProgressText) out.resize(kMaxProgressText);
    return out;
}

// Accepts %d, %i and %u, each with at most one 'l': "%d of %ld" with 3 and 10 gives "3 of 10".
std::string FormatProgress(const std::string& format, LONG value1, LONG value2) {
    const LONG values[2] = {value1, value2};
    int used = 0;
    return Substitute(format, [&](const std::string& f, size_t j, std::string& text) -> size_t {
        // Skipping the 'l' can move j to the end of the string, hence the bounds check that
        // follows.
        if (f[j] == 'l') ++j;
        if (j >= f.size() || (f[j] != 'd' && f[j] != 'i' && f[j] != 'u')) return 0;
        // A third placeholder is still consumed but leaves no text, since there are two values.
        if (used < 2) text = std::to_string(values[used]);
        ++used;
        return j;
    });
}

// Every %s receives the same argument; numeric placeholders stay in the text as written.
std::string FormatErrorText(const std::string& format, const std::string& argument) {
    return Substitute(format, [&](const std::string& f, size_t j, std::string& text) -> size_t {
        if (f[j] != 's') return 0;
        text = argument;
        return j;
    });
}

// Falls back from the control's window to the window of the in-place site. Null means the message
// box has no owner.
HWND CPreviewCtrl::MessageBoxOwner() {
    if (m_hWnd) return m_hWnd;
    HWND owner = nullptr;
    IOleClientSite* site = nullptr;
    IOleInPlaceSite* inPlace = nullptr;
    if (SUCCEEDED(GetClientSite(&site)) && site &&
        SUCCEEDED(site->QueryInterface(IID_IOleInPlaceSite, reinterpret_cast<void**>(&inPlace))) && inPlace) {
        inPlace->GetWindow(&owner);
        inPlace->Release();
    }
    if (site) site->Release();
    return owner;
}

int CPreviewCtrl::ShowMessageBox(const std::string& text, const std::string& caption, UINT type) {
    return MessageBoxA(MessageBoxOwner(), text.c_str(), caption.c_str(), type);
}

// The container's frame, one reference; null when the control is not in place.
static IOleInPlaceFrame* InPlaceFrameOf(IOleClientSite* site) {
    IOleInPlaceSite* inPlace = nullptr;
    if (!site || FAILED(site->QueryInterface(IID_IOleInPlaceSite, reinterpret_cast<void**>(&inPlace))) ||
        !inPlace)
        return nullptr;
    IOleInPlaceFrame* frame = nullptr;
    IOleInPlaceUIWindow* document = nullptr;
    RECT position{}, clip{};
    OLEINPLACEFRAMEINFO info{};
    info.cb = sizeof info;
    inPlace->GetWindowContext(&frame, &document, &position, &clip, &info);
    // GetWindowContext hands out references to both interfaces. The document's is dropped here and
    // the frame's passes to the caller.
    if (document) document->Release();
    inPlace->Release();
    return frame;
}

// With an input hook set no box is opened, so a host driving the control is not held up by a modal
// loop.
void CPreviewCtrl::ShowError(unsigned stringNumber, const std::string& argument) {
    if (inputHook_) return;
    const std::string text = FormatErrorText(ControlString(stringNumber), argument);
    RunModal([&] {
        return static_cast<INT_PTR>(ShowMessageBox(text, ControlString(kStringErrorCaption), MB_OK));
    });
}

// The dialog runs inside the lifetime of a guard that disables the frame's modeless windows.
// Without a frame the dialog still runs and the guard does nothing.
INT_PTR CPreviewCtrl::RunModal(const std::function<INT_PTR()>& dialog) {
    IOleClientSite* site = nullptr;
    GetClientSite(&site);
    IOleInPlaceFrame* frame = InPlaceFrameOf(site);
    if (site) site->Release();
    // The frame's modeless windows come back however the dialog ends, a throw included.
    struct ModelessOff {
        // The guard owns this reference and releases it after enabling the windows again; a copy
        // would release it twice.
        IOleInPlaceFrame* frame;
        explicit ModelessOff(IOleInPlaceFrame* f) : frame(f) {
            if (frame) frame->EnableModeless(FALSE);
        }
        ~ModelessOff() {
            if (!frame) return;
            frame->EnableModeless(TRUE);
            frame->Release();
        }
        ModelessOff(const ModelessOff&) = delete;
        ModelessOff& operator=(const ModelessOff&) = delete;
    } off(frame);
    return dialog();
}

HRESULT CPreviewCtrl::SetProgressDisplayMode(LONG mode) {
    events_.progressMode = mode;
    return S_OK;
}

void CPreviewCtrl::SetProgressCallback(void* userData, HostProgressCallback callback) {
    progressUserData_ = userData;
    progressCallback_ = callback;
}

// Must run before the record is shown or updated. Position starts at 0, so a first update at 0
// percent fires its event but does not count as a change.
void CPreviewCtrl::InitStatus(StatusRecord& record, UINT formatString, UINT titleString, LONG identifier) {
    record.identifier = identifier;
    record.messageId = titleString;
    record.abort = false;
    record.text.clear();
    record.position = 0;
    record.format = ControlString(formatString);
    record.title = ControlString(titleString);
}

// The event's third argument marks the stage: 0 here, 1 in UpdateProgress and 2 in RemoveStatus.
void CPreviewCtrl::ShowStatus(StatusRecord& record) {
    events_.Fire_ProgressUpdate(record.identifier, static_cast<LONG>(record.messageId), 0, 0, 0, 0,
                                record.title);
    if (m_hWnd) InvalidateRect(m_hWnd, nullptr, TRUE);
}

// Keeps one reference in commandTarget_ until ReleaseCommandTarget; further calls while it is held
// add none.
bool CPreviewCtrl::HoldCommandTarget() {
    if (commandTarget_) return true;
    IOleClientSite* site = nullptr;
    if (FAILED(GetClientSite(&site)) || !site) return false;
    site->QueryInterface(IID_IOleCommandTarget, reinterpret_cast<void**>(&commandTarget_));
    site->Release();
    return commandTarget_ != nullptr;
}

void CPreviewCtrl::ReleaseCommandTarget() {
    if (commandTarget_) commandTarget_->Release();
    commandTarget_ = nullptr;
}

// Takes over the argument's contents and clears them even when there is no command target, so
// callers must not use or clear the variant afterwards.
void CPreviewCtrl::ExecBrowser(DWORD command, VARIANT& argument) {
    if (commandTarget_)
        commandTarget_->Exec(nullptr, command, OLECMDEXECOPT_DONTPROMPTUSER, &argument, nullptr);
    VariantClear(&argument);
}

void CPreviewCtrl::ShowStatusText(StatusRecord& record, const std::string& text) {
    currentStatus_ = &record;
    record.text = record.title.empty() ? text : record.title + ": " + text;
    if (record.text.size() > kMaxProgressText) record.text.resize(kMaxProgressText);
    // RemoveStatus gives the target up at the end of an operation while browserProgress_ stays
    // Available, so the next operation fetches it again here.
    if (browserProgress_ == BrowserProgress::Available) HoldCommandTarget();
    // A callback that returns false cancels: the flag reaches the operation as UpdateProgress's
    // result, and the abort text replaces the message before it goes to the browser.
    if (progressCallback_ && !progressCallback_(progressUserData_, record.text.c_str())) {
        record.abort = true;
        record.text = ControlString(kStringProcessAborted);
    }
    if ((events_.progressMode & kShownInBrowser) && commandTarget_) {
        VARIANT message = TextVariant(record.text);
        ExecBrowser(OLECMDID_SETPROGRESSTEXT, message);
        // The positions sent later are percentages, so the meter's range is 100.
        VARIANT maximum = LongVariant(100);
        ExecBrowser(OLECMDID_SETPROGRESSMAX, maximum);
    }
}

// Returns false once the record is aborted, which tells the operation to stop. The event fires on
// each call, but the text, panel and meter change only with the percentage.
bool CPreviewCtrl::UpdateProgress(StatusRecord& record, LONG percent, LONG value1, LONG value2, bool pump) {
    // A plain pointer to the caller's record, which must therefore live until RemoveStatus clears
    // it.
    currentStatus_ = &record;
    events_.Fire_ProgressUpdate(record.identifier, static_cast<LONG>(record.messageId), 1, percent, value1,
                                value2,
                                value2 != 0 ? FormatProgress(record.format, value1, value2) : record.text);
    // Without a window the event is the whole display and no messages are pumped.
    if (!m_hWnd) return true;
    if (browserProgress_ == BrowserProgress::NotAsked) {
        // Set before asking, so that a failure on any path below is remembered and the container
        // is not queried at every step.
        browserProgress_ = BrowserProgress::NotAvailable;
        if (HoldCommandTarget()) {
            OLECMD commands[3] = {
                {OLECMDID_SETPROGRESSMAX, 0}, {OLECMDID_SETPROGRESSPOS, 0}, {OLECMDID_SETPROGRESSTEXT, 0}};
            if (SUCCEEDED(commandTarget_->QueryStatus(nullptr, 3, commands, nullptr)))
                browserProgress_ = BrowserProgress::Available;
            else
                ReleaseCommandTarget();
        }
    }
    if (percent != record.position) {
        record.position = percent;
        // A zero value2 means there are no counts to format, and the text shown before stays.
        if (value2 != 0) ShowStatusText(record, FormatProgress(record.format, value1, value2));
        UpdatePanelProgress(percent);
        if (!hostObjects_.empty() && (events_.progressMode & kShownInBrowser) && commandTarget_) {
            VARIANT position = LongVariant(percent);
            ExecBrowser(OLECMDID_SETPROGRESSPOS, position);
        } else {
            InvalidateRect(m_hWnd, nullptr, FALSE);
        }
    }
    if (pump) PumpMessages(record);
    // Read after pumping, because a message dispatched there may have cancelled the operation.
    return !record.abort;
}

// Keeps the window alive while an operation runs on its thread: the control window's own messages
// twice, then the thread's until the operation is cancelled.
void CPreviewCtrl::PumpMessages(const StatusRecord& record) {
    MSG message;
    // The window is tested again before each message, since handling one may destroy it.
    for (int round = 0; round < 2 && m_hWnd; ++round)
        while (m_hWnd && PeekMessageA(&message, m_hWnd, 0, 0, PM_REMOVE)) {
            TranslateMessage(&message);
            DispatchMessageA(&message);
        }
    // The null window takes messages for every window of this thread, and those posted to the
    // thread itself.
    while (!record.abort && PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
        if (message.message == WM_QUIT) {
            // The quit belongs to the loop that owns the thread.
            PostQuitMessage(static_cast<int>(message.wParam));
            break;
        }
        TranslateMessage(&message);
        DispatchMessageA(&message);
    }
    // Paints what is still invalid right away, also when a cancellation or a quit ended the loop
    // early.
    if (m_hWnd) UpdateWindow(m_hWnd);
}

// With finished false, the record keeps its strings, and the browser's text and the command target
// stay as they are.
void CPreviewCtrl::RemoveStatus(StatusRecord& record, bool finished) {
    events_.Fire_ProgressUpdate(record.identifier, static_cast<LONG>(record.messageId), 2, 0, 0, 0, "");
    if (m_hWnd) {
        // The empty text tells the host that the status is gone; the answer is ignored, as there
        // is nothing left to cancel.
        if (progressCallback_) progressCallback_(progressUserData_, "");
        if (finished && commandTarget_ && (events_.progressMode & kShownInBrowser)) {
            VARIANT empty = TextVariant("");
            ExecBrowser(OLECMDID_SETPROGRESSTEXT, empty);
            VARIANT maximum = LongVariant(0);
            ExecBrowser(OLECMDID_SETPROGRESSMAX, maximum);
            ReleaseCommandTarget();
        }
    }
    if (finished) {
        record.text.clear();
        record.title.clear();
        record.format.clear();
    }
    // If another operation has since shown its own record, that one stays current and its progress
    // bar and button remain visible.
    if (currentStatus_ == &record) {
        currentStatus_ = nullptr;
        // The panel keeps its picture; its progress bar and "Cancel" go with the status.
        if (panelShown_)
            for (HWND child : {children_.progress, children_.cancel})
                if (child) ShowWindow(child, SW_HIDE);
    }
}

} // namespace player
