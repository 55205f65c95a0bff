// CCmdTarget and message maps; CCmdUI, the update query of commands.
//
// A message map is a table of entries in each class (BEGIN_MESSAGE_MAP ... END_MESSAGE_MAP) that
// chains to its base class's table. An entry names a message, a notification code, a range of ids
// and a handler with one of the signatures of AfxSig. Handlers are checked against their
// signature when the map is compiled: each entry macro converts the member to that exact
// signature before it is stored, and the dispatcher converts it back to the same one.
//
// Commands and notifications reach OnCmdMsg(id, code): code is CN_COMMAND (0) or a control's
// notification code for WM_COMMAND, CN_UPDATE_COMMAND_UI for the update query, and
// MAKELONG(code, message) for other messages (WM_NOTIFY and the reflected forms).
#pragma once

#include "platform/mfc/geometry.h"
#include "platform/mfc/object.h"
#include "platform/user32/user32.h"

class CCmdTarget;
class CCmdUI;
class CWnd;
class CMenu;
class CDC;
class CScrollBar;

using AFX_PMSG = void (CCmdTarget::*)();

// Handler signatures (the letters: v void, b BOOL, l LRESULT, w UINT, ...).
enum AfxSig : UINT_PTR {
    AfxSig_end = 0,
    AfxSig_vv,        // void ()
    AfxSig_bv,        // BOOL ()
    AfxSig_vw,        // void (UINT id)
    AfxSig_bw,        // BOOL (UINT id)
    AfxSig_cmdui,     // void (CCmdUI*)
    AfxSig_vNMHDRpl,  // void (NMHDR*, LRESULT*)
    AfxSig_bNMHDRpl,  // BOOL (NMHDR*, LRESULT*)
    AfxSig_vwNMHDRpl, // void (UINT id, NMHDR*, LRESULT*)
    AfxSig_bwNMHDRpl, // BOOL (UINT id, NMHDR*, LRESULT*)
    AfxSig_lwl,       // LRESULT (WPARAM, LPARAM)
    // Window messages (dispatched by CWnd::OnWndMsg)
    AfxSig_is,       // int (LPCREATESTRUCT)
    AfxSig_vwii,     // void (UINT, int, int)
    AfxSig_vii,      // void (int, int)
    AfxSig_vwp,      // void (UINT, CPoint)
    AfxSig_vwww,     // void (UINT, UINT, UINT)
    AfxSig_vW,       // void (CWnd*)
    AfxSig_vWp,      // void (CWnd*, CPoint)
    AfxSig_vwWb,     // void (UINT, CWnd*, BOOL)
    AfxSig_vt,       // void (UINT_PTR)
    AfxSig_bD,       // BOOL (CDC*)
    AfxSig_hDWw,     // HBRUSH (CDC*, CWnd*, UINT)
    AfxSig_hDw,      // HBRUSH (CDC*, UINT), reflected
    AfxSig_vwwS,     // void (UINT, UINT, CScrollBar*)
    AfxSig_vww,      // void (UINT, UINT), reflected
    AfxSig_vbw,      // void (BOOL, UINT)
    AfxSig_vb,       // void (BOOL)
    AfxSig_vPOS,     // void (WINDOWPOS*)
    AfxSig_viSS,     // void (int, LPSTYLESTRUCT)
    AfxSig_vMMI,     // void (MINMAXINFO*)
    AfxSig_vbNCC,    // void (BOOL, NCCALCSIZE_PARAMS*)
    AfxSig_lp,       // LRESULT (CPoint)
    AfxSig_bWww,     // BOOL (CWnd*, UINT, UINT)
    AfxSig_wv,       // UINT ()
    AfxSig_vOWNER,   // void (int, LPDRAWITEMSTRUCT)
    AfxSig_vMEASURE, // void (int, LPMEASUREITEMSTRUCT)
    AfxSig_bwsp,     // BOOL (UINT, short, CPoint)
};

// A handler under the member of its signature: the entry macros set the member that matches the
// signature, and the dispatcher reads that same member.
union AfxMessageHandler {
    void (CCmdTarget::*vv)();
    BOOL (CCmdTarget::*bv)();
    void (CCmdTarget::*vw)(UINT);
    BOOL (CCmdTarget::*bw)(UINT);
    void (CCmdTarget::*cmdui)(CCmdUI*);
    void (CCmdTarget::*vNMHDRpl)(NMHDR*, LRESULT*);
    BOOL (CCmdTarget::*bNMHDRpl)(NMHDR*, LRESULT*);
    void (CCmdTarget::*vwNMHDRpl)(UINT, NMHDR*, LRESULT*);
    BOOL (CCmdTarget::*bwNMHDRpl)(UINT, NMHDR*, LRESULT*);
    LRESULT (CCmdTarget::*lwl)(WPARAM, LPARAM);
    int (CCmdTarget::*is)(CREATESTRUCTA*);
    void (CCmdTarget::*vwii)(UINT, int, int);
    void (CCmdTarget::*vii)(int, int);
    void (CCmdTarget::*vwp)(UINT, CPoint);
    void (CCmdTarget::*vwww)(UINT, UINT, UINT);
    void (CCmdTarget::*vW)(CWnd*);
    void (CCmdTarget::*vWp)(CWnd*, CPoint);
    void (CCmdTarget::*vwWb)(UINT, CWnd*, BOOL);
    void (CCmdTarget::*vt)(UINT_PTR);
    BOOL (CCmdTarget::*bD)(CDC*);
    HBRUSH (CCmdTarget::*hDWw)(CDC*, CWnd*, UINT);
    HBRUSH (CCmdTarget::*hDw)(CDC*, UINT);
    void (CCmdTarget::*vwwS)(UINT, UINT, CScrollBar*);
    void (CCmdTarget::*vww)(UINT, UINT);
    void (CCmdTarget::*vbw)(BOOL, UINT);
    void (CCmdTarget::*vb)(BOOL);
    void (CCmdTarget::*vPOS)(WINDOWPOS*);
    void (CCmdTarget::*viSS)(int, STYLESTRUCT*);
    void (CCmdTarget::*vMMI)(MINMAXINFO*);
    void (CCmdTarget::*vbNCC)(BOOL, NCCALCSIZE_PARAMS*);
    LRESULT (CCmdTarget::*lp)(CPoint);
    BOOL (CCmdTarget::*bWww)(CWnd*, UINT, UINT);
    UINT (CCmdTarget::*wv)();
    void (CCmdTarget::*vOWNER)(int, DRAWITEMSTRUCT*);
    void (CCmdTarget::*vMEASURE)(int, MEASUREITEMSTRUCT*);
    BOOL (CCmdTarget::*bwsp)(UINT, short, CPoint);
};

struct AFX_MSGMAP_ENTRY {
    UINT nMessage;           // the message (WM_COMMAND, WM_NOTIFY, a reflected form, ...)
    UINT nCode;              // the notification code, or CN_UPDATE_COMMAND_UI
    UINT nID;                // the first id
    UINT nLastID;            // the last id (== nID outside ranges)
    UINT_PTR nSig;           // the handler's AfxSig
    AfxMessageHandler pfn;   // the handler, under the member of its signature
    const UINT* pRegistered; // ON_REGISTERED_MESSAGE: the variable holding the message number
};

struct AFX_MSGMAP {
    const AFX_MSGMAP* (*pfnGetBaseMap)();
    const AFX_MSGMAP_ENTRY* lpEntries;
};

struct AFX_CMDHANDLERINFO {
    CCmdTarget* pTarget;
    AfxMessageHandler pmf;
};

// What a WM_NOTIFY entry is handed.
struct AFX_NOTIFY {
    LRESULT* pResult;
    NMHDR* pNMHDR;
};

constexpr int CN_COMMAND = 0;
constexpr int CN_UPDATE_COMMAND_UI = -1;
// The reflected forms of child notifications are the message plus this base.
constexpr UINT WM_REFLECT_BASE = 0xBC00;
// The message number the control-colour entries use (WM_CTLCOLORMSGBOX ... WM_CTLCOLORSTATIC).
constexpr UINT WM_CTLCOLOR = 0x0019;
// Reflected form of the update query: a control answers it for itself before the parent's
// handlers are asked (UpdateDialogControls, control bars). Its code is the low byte of
// CN_UPDATE_COMMAND_UI.
constexpr UINT CN_UPDATE_COMMAND_UI_REFLECT = 0xFF;
constexpr int kReflectedUpdateQuery =
    static_cast<int>(0xBD1100FF); // MAKELONG(0xFF, WM_REFLECT_BASE + WM_COMMAND)

// MFC's private messages the framework sends and answers.
constexpr UINT WM_SETMESSAGESTRING = 0x0362;
constexpr UINT WM_IDLEUPDATECMDUI = 0x0363;
constexpr UINT WM_INITIALUPDATE = 0x0364;
constexpr UINT WM_COMMANDHELP = 0x0365;
constexpr UINT WM_KICKIDLE = 0x036A;
constexpr UINT WM_POPMESSAGESTRING = 0x0375;

class CCmdTarget : public CObject {
    DECLARE_DYNAMIC(CCmdTarget)

public:
    CCmdTarget() = default;

    // Finds the entry for the command (or message) in this class's map and the maps it chains to,
    // and calls it. With pHandlerInfo the handler is only looked up (TRUE when there is one). An
    // entry whose handler answers FALSE (the _EX forms, a CCmdUI asked to continue routing) lets the
    // search go on.
    virtual BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo);

    void BeginWaitCursor();
    void EndWaitCursor();
    void RestoreWaitCursor();

    // The entry of the maps for a message with code and id; null when none matches.
    static const AFX_MSGMAP_ENTRY* FindMessageEntry(const AFX_MSGMAP* map, UINT nMessage, UINT nCode,
                                                    UINT nID, const AFX_MSGMAP_ENTRY* after = nullptr,
                                                    const AFX_MSGMAP** found = nullptr);

protected:
    static const AFX_MSGMAP* GetThisMessageMap();
    virtual const AFX_MSGMAP* GetMessageMap() const;
    friend class CWnd;
};

// Calls a command-family handler (the signatures up to AfxSig_lwl); the answer is whether it
// counted as handled.
BOOL AfxDispatchCmdMsg(CCmdTarget* pTarget, UINT nID, int nCode, const AfxMessageHandler& pfn, void* pExtra,
                       UINT_PTR nSig);

// The update query of one command: a menu item (m_pMenu, m_nIndex) or a control (m_pOther).
class CCmdUI {
public:
    CCmdUI() = default;
    virtual ~CCmdUI() = default;

    UINT m_nID = 0;
    UINT m_nIndex = 0;
    CMenu* m_pMenu = nullptr;
    CMenu* m_pSubMenu = nullptr;
    CMenu* m_pParentMenu = nullptr;
    CWnd* m_pOther = nullptr;
    UINT m_nIndexMax = 0;
    BOOL m_bEnableChanged = FALSE;
    BOOL m_bContinueRouting = FALSE;

    virtual void Enable(BOOL bOn = TRUE);
    // 0 unchecked, 1 checked, 2 indeterminate.
    virtual void SetCheck(int nCheck = 1);
    virtual void SetRadio(BOOL bOn = TRUE);
    virtual void SetText(LPCSTR lpszText);
    void ContinueRouting() { m_bContinueRouting = TRUE; }

    // Asks pTarget for the item's state; an item nobody answers for is disabled when
    // bDisableIfNoHndler is set and no command handler exists either. TRUE when a handler answered.
    BOOL DoUpdate(CCmdTarget* pTarget, BOOL bDisableIfNoHndler);
};

// --- Message map declaration
// Leaves the class in its protected part.
#define DECLARE_MESSAGE_MAP()                                                                                \
protected:                                                                                                   \
    static const AFX_MSGMAP* GetThisMessageMap();                                                            \
    const AFX_MSGMAP* GetMessageMap() const override;

#define BEGIN_MESSAGE_MAP(theClass, baseClass)                                                               \
    const AFX_MSGMAP* theClass::GetMessageMap() const {                                                      \
        return GetThisMessageMap();                                                                          \
    }                                                                                                        \
    const AFX_MSGMAP* theClass::GetThisMessageMap() {                                                        \
        using ThisClass = theClass;                                                                          \
        using TheBaseClass = baseClass;                                                                      \
        static const AFX_MSGMAP_ENTRY messageEntries[] = {

#define END_MESSAGE_MAP()                                                                                    \
    { 0, 0, 0, 0, AfxSig_end, {}, nullptr }                                                                  \
    }                                                                                                        \
    ;                                                                                                        \
    static const AFX_MSGMAP messageMap = {&TheBaseClass::GetThisMessageMap, &messageEntries[0]};             \
    return &messageMap;                                                                                      \
    }

// An entry whose handler is converted to the signature (a compile error when it has another).
#define WQ5_ENTRY(msg, code, id, last, sig, fn)                                                              \
    {static_cast<UINT>(msg),                                                                                 \
     static_cast<UINT>(code),                                                                                \
     static_cast<UINT>(id),                                                                                  \
     static_cast<UINT>(last),                                                                                \
     AfxSig_##sig,                                                                                           \
     {.sig = static_cast<decltype(AfxMessageHandler::sig)>(fn)},                                             \
     nullptr},

// --- Commands
#define ON_COMMAND(id, memberFxn) WQ5_ENTRY(WM_COMMAND, CN_COMMAND, id, id, vv, &ThisClass::memberFxn)
#define ON_COMMAND_EX(id, memberFxn) WQ5_ENTRY(WM_COMMAND, CN_COMMAND, id, id, bw, &ThisClass::memberFxn)
#define ON_COMMAND_RANGE(id, idLast, memberFxn)                                                              \
    WQ5_ENTRY(WM_COMMAND, CN_COMMAND, id, idLast, vw, &ThisClass::memberFxn)
#define ON_COMMAND_EX_RANGE(id, idLast, memberFxn)                                                           \
    WQ5_ENTRY(WM_COMMAND, CN_COMMAND, id, idLast, bw, &ThisClass::memberFxn)
#define ON_UPDATE_COMMAND_UI(id, memberFxn)                                                                  \
    WQ5_ENTRY(WM_COMMAND, CN_UPDATE_COMMAND_UI, id, id, cmdui, &ThisClass::memberFxn)
#define ON_UPDATE_COMMAND_UI_RANGE(id, idLast, memberFxn)                                                    \
    WQ5_ENTRY(WM_COMMAND, CN_UPDATE_COMMAND_UI, id, idLast, cmdui, &ThisClass::memberFxn)
#define ON_UPDATE_COMMAND_UI_REFLECT(memberFxn)                                                              \
    WQ5_ENTRY(WM_COMMAND + WM_REFLECT_BASE, CN_UPDATE_COMMAND_UI_REFLECT, 0, 0, cmdui, &ThisClass::memberFxn)

// --- Control notifications (WM_COMMAND from a control)
#define ON_CONTROL(code, id, memberFxn) WQ5_ENTRY(WM_COMMAND, code, id, id, vv, &ThisClass::memberFxn)
#define ON_CONTROL_RANGE(code, id, idLast, memberFxn)                                                        \
    WQ5_ENTRY(WM_COMMAND, code, id, idLast, vw, &ThisClass::memberFxn)
#define ON_BN_CLICKED(id, memberFxn) ON_CONTROL(BN_CLICKED, id, memberFxn)
#define ON_EN_CHANGE(id, memberFxn) ON_CONTROL(EN_CHANGE, id, memberFxn)
// Reflected to the control itself.
#define ON_CONTROL_REFLECT(code, memberFxn)                                                                  \
    WQ5_ENTRY(WM_COMMAND + WM_REFLECT_BASE, code, 0, 0, vv, &ThisClass::memberFxn)
#define ON_CONTROL_REFLECT_EX(code, memberFxn)                                                               \
    WQ5_ENTRY(WM_COMMAND + WM_REFLECT_BASE, code, 0, 0, bv, &ThisClass::memberFxn)

// --- WM_NOTIFY
#define ON_NOTIFY(code, id, memberFxn)                                                                       \
    WQ5_ENTRY(WM_NOTIFY, static_cast<WORD>(code), id, id, vNMHDRpl, &ThisClass::memberFxn)
#define ON_NOTIFY_RANGE(code, id, idLast, memberFxn)                                                         \
    WQ5_ENTRY(WM_NOTIFY, static_cast<WORD>(code), id, idLast, vwNMHDRpl, &ThisClass::memberFxn)
#define ON_NOTIFY_EX(code, id, memberFxn)                                                                    \
    WQ5_ENTRY(WM_NOTIFY, static_cast<WORD>(code), id, id, bwNMHDRpl, &ThisClass::memberFxn)
#define ON_NOTIFY_EX_RANGE(code, id, idLast, memberFxn)                                                      \
    WQ5_ENTRY(WM_NOTIFY, static_cast<WORD>(code), id, idLast, bwNMHDRpl, &ThisClass::memberFxn)
#define ON_NOTIFY_REFLECT(code, memberFxn)                                                                   \
    WQ5_ENTRY(WM_NOTIFY + WM_REFLECT_BASE, static_cast<WORD>(code), 0, 0, vNMHDRpl, &ThisClass::memberFxn)
#define ON_NOTIFY_REFLECT_EX(code, memberFxn)                                                                \
    WQ5_ENTRY(WM_NOTIFY + WM_REFLECT_BASE, static_cast<WORD>(code), 0, 0, bNMHDRpl, &ThisClass::memberFxn)

// --- Any message by number
#define ON_MESSAGE(message, memberFxn) WQ5_ENTRY(message, 0, 0, 0, lwl, &ThisClass::memberFxn)
// The number is read when the message arrives, so the variable may be set after the map is made.
#define ON_REGISTERED_MESSAGE(nMessageVariable, memberFxn)                                                   \
    {0xC000,                                                                                                 \
     0,                                                                                                      \
     0,                                                                                                      \
     0,                                                                                                      \
     AfxSig_lwl,                                                                                             \
     {.lwl = static_cast<decltype(AfxMessageHandler::lwl)>(&ThisClass::memberFxn)},                          \
     &(nMessageVariable)},
