/*
 * Wraps menu handles in CMenu objects and keeps the thread's handle map in step with them. Attach
 * binds a handle to one object for good, while FromHandle hands out a temporary object for a
 * handle that has none. Creating and loading go through Attach, and destroying goes through
 * Detach, so the map changes with the handle. Most other methods pass the held handle on to the
 * system call of the same name.
 */
#include "platform/mfc/menu.h"

#include "platform/mfc/handle_maps.h"
#include "platform/mfc/winapp.h"

using platform::mfc::Maps;

IMPLEMENT_DYNCREATE(CMenu, CObject)

CMenu::~CMenu() {
    // Destroys the menu still held. Call Detach first if the menu is to outlive the object.
    DestroyMenu();
}

// Gives the same object for the same handle while the map keeps it, and null for a null handle. A
// temporary one is deleted when another object attaches the handle, so the pointer should not be
// stored.
CMenu* CMenu::FromHandle(HMENU hMenu) {
    return Maps().menus.Find(hMenu, [](HMENU h) {
        auto m = std::make_unique<CMenu>();
        m->m_hMenu = h;
        return m;
    });
}

BOOL CMenu::Attach(HMENU hMenu) {
    // Fails when this object already holds a menu, when hMenu is null or when another object is
    // bound to it. The release step clears the temporary object's handle, or its destructor would
    // destroy the menu being attached.
    if (m_hMenu || !Maps().menus.Bind(hMenu, this, [](CMenu& o) { o.m_hMenu = nullptr; })) return FALSE;
    m_hMenu = hMenu;
    return TRUE;
}

// The caller takes over the menu. Unbind removes the map entry only if it names this object.
HMENU CMenu::Detach() {
    HMENU h = m_hMenu;
    Maps().menus.Unbind(h, this);
    m_hMenu = nullptr;
    return h;
}

BOOL CMenu::CreateMenu() {
    // If the system call fails it gives null, which Attach turns into FALSE.
    return Attach(::CreateMenu());
}
BOOL CMenu::CreatePopupMenu() {
    return Attach(::CreatePopupMenu());
}
BOOL CMenu::LoadMenu(LPCSTR lpszResourceName) {
    return Attach(::LoadMenuA(AfxFindResourceHandle(lpszResourceName, RT_MENU), lpszResourceName));
}
BOOL CMenu::LoadMenu(UINT nIDResource) {
    return LoadMenu(MakeIntResource(nIDResource));
}
BOOL CMenu::DestroyMenu() {
    // The map lets go before the menu is destroyed, so it never names a dead handle for this
    // object. A second call finds null and returns FALSE.
    HMENU h = Detach();
    return h ? ::DestroyMenu(h) : FALSE;
}

BOOL CMenu::AppendMenu(UINT nFlags, UINT_PTR nIDNewItem, LPCSTR lpszNewItem) {
    return ::AppendMenuA(m_hMenu, nFlags, nIDNewItem, lpszNewItem);
}
BOOL CMenu::InsertMenu(UINT nPosition, UINT nFlags, UINT_PTR nIDNewItem, LPCSTR lpszNewItem) {
    return ::InsertMenuA(m_hMenu, nPosition, nFlags, nIDNewItem, lpszNewItem);
}
BOOL CMenu::ModifyMenu(UINT nPosition, UINT nFlags, UINT_PTR nIDNewItem, LPCSTR lpszNewItem) {
    return ::ModifyMenuA(m_hMenu, nPosition, nFlags, nIDNewItem, lpszNewItem);
}
BOOL CMenu::InsertMenuItem(UINT uItem, LPMENUITEMINFOA lpMenuItemInfo, BOOL fByPos) {
    // The system call takes fByPos before the structure, the reverse of this method's order.
    return ::InsertMenuItemA(m_hMenu, uItem, fByPos, lpMenuItemInfo);
}
BOOL CMenu::GetMenuItemInfo(UINT uItem, LPMENUITEMINFOA lpMenuItemInfo, BOOL fByPos) const {
    return ::GetMenuItemInfoA(m_hMenu, uItem, fByPos, lpMenuItemInfo);
}
BOOL CMenu::SetMenuItemInfo(UINT uItem, LPMENUITEMINFOA lpMenuItemInfo, BOOL fByPos) {
    return ::SetMenuItemInfoA(m_hMenu, uItem, fByPos, lpMenuItemInfo);
}
BOOL CMenu::RemoveMenu(UINT nPosition, UINT nFlags) {
    return ::RemoveMenu(m_hMenu, nPosition, nFlags);
}
BOOL CMenu::DeleteMenu(UINT nPosition, UINT nFlags) {
    return ::DeleteMenu(m_hMenu, nPosition, nFlags);
}
UINT CMenu::EnableMenuItem(UINT nIDEnableItem, UINT nEnable) {
    // The system's -1 for an item that does not exist comes back as 0xFFFFFFFF.
    return static_cast<UINT>(::EnableMenuItem(m_hMenu, nIDEnableItem, nEnable));
}
UINT CMenu::CheckMenuItem(UINT nIDCheckItem, UINT nCheck) {
    return static_cast<UINT>(::CheckMenuItem(m_hMenu, nIDCheckItem, nCheck));
}
BOOL CMenu::CheckMenuRadioItem(UINT nIDFirst, UINT nIDLast, UINT nIDItem, UINT nFlags) {
    return ::CheckMenuRadioItem(m_hMenu, nIDFirst, nIDLast, nIDItem, nFlags);
}
UINT CMenu::GetMenuItemCount() const {
    return static_cast<UINT>(::GetMenuItemCount(m_hMenu));
}
UINT CMenu::GetMenuItemID(int nPos) const {
    return ::GetMenuItemID(m_hMenu, nPos);
}
UINT CMenu::GetMenuState(UINT nID, UINT nFlags) const {
    return ::GetMenuState(m_hMenu, nID, nFlags);
}
int CMenu::GetMenuString(UINT nIDItem, CString& rString, UINT nFlags) const {
    // A null buffer asks for the length alone, without the terminator. For "Open" n is 4, and the
    // second call is told 5 so that the terminating zero fits.
    const int n = ::GetMenuStringA(m_hMenu, nIDItem, nullptr, 0, nFlags);
    if (n <= 0) {
        rString.Empty();
        return 0;
    }
    ::GetMenuStringA(m_hMenu, nIDItem, rString.GetBufferSetLength(n), n + 1, nFlags);
    rString.ReleaseBuffer();
    return rString.GetLength();
}
CMenu* CMenu::GetSubMenu(int nPos) const {
    // An item that opens no submenu yields a null handle and so a null object.
    return FromHandle(::GetSubMenu(m_hMenu, nPos));
}
BOOL CMenu::SetMenuInfo(LPCMENUINFO lpcmi) {
    return ::SetMenuInfo(m_hMenu, lpcmi);
}
BOOL CMenu::GetMenuInfo(LPMENUINFO lpcmi) const {
    return ::GetMenuInfo(m_hMenu, lpcmi);
}

BOOL CMenu::TrackPopupMenu(UINT nFlags, int x, int y, CWnd* pWnd, LPCRECT lpRect) {
    // With TPM_RETURNCMD in nFlags the result is the chosen command's identifier, not a plain
    // success flag.
    return ::TrackPopupMenu(m_hMenu, nFlags, x, y, 0, pWnd ? pWnd->m_hWnd : nullptr, lpRect);
}

void CMenu::DrawItem(DRAWITEMSTRUCT*) {}
// Leaves the structure as it came, so the item keeps the sizes already in it.
void CMenu::MeasureItem(MEASUREITEMSTRUCT*) {}
