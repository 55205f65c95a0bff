/*
 * Turns typed C++ calls on four standard controls into the window messages or scroll-bar functions
 * that carry them out. The wrappers keep no copy of the text, selection, limits or positions:
 * these live in the control's window, so a call needs a window behind the object and reads the
 * state of that moment. Arguments are packed into message parameters on the way down, and the
 * answer is narrowed to the declared type on the way back, so error codes mostly reach the caller
 * unchanged. Owner drawing runs the other way: OnChildNotify gives a reflected message to one
 * shared template, which calls the control's virtuals, and other messages go on to CWnd.
 */
#include "platform/mfc/std_controls.h"

#include <cstring>
#include <vector>

IMPLEMENT_DYNAMIC(CEdit, CWnd)
IMPLEMENT_DYNAMIC(CListBox, CWnd)
IMPLEMENT_DYNAMIC(CComboBox, CWnd)
IMPLEMENT_DYNAMIC(CScrollBar, CWnd)

namespace {

// Keeps the sign while widening, so an index of -1 (no selection, the caret's line, a combo box's
// selection field) arrives as all one bits and the control reads it as -1 again.
WPARAM W(int v) {
    return static_cast<WPARAM>(static_cast<intptr_t>(v));
}
// Only the address travels in the message. SendMessage returns after the control has handled it,
// so a string that lives for the length of the call is enough.
LPARAM L(LPCSTR s) {
    return reinterpret_cast<LPARAM>(s);
}

// An item's text through its length message, so any length fits.
void ItemText(const CWnd& w, UINT lenMsg, UINT textMsg, int nIndex, CString& out) {
    // A bad index answers a negative error code. It has to be caught while still signed: as a
    // size_t, -1 plus 1 would wrap to an empty buffer for the text message to write into.
    const auto n = static_cast<int>(w.SendMessage(lenMsg, W(nIndex)));
    if (n < 0) {
        out.Empty();
        return;
    }
    // The length leaves out the terminating null, so "abc" answers 3 and gets 4 bytes. The zero
    // fill makes the result an empty string if the text message writes nothing.
    std::vector<char> buffer(static_cast<size_t>(n) + 1, '\0');
    w.SendMessage(textMsg, W(nIndex), reinterpret_cast<LPARAM>(buffer.data()));
    // Assigns as a C string, so the text ends at its first null.
    out = buffer.data();
}

// The owner-draw messages an owner reflects to a list or combo box; TRUE when it was one.
template <class Control> BOOL OwnerDrawNotify(Control& c, UINT message, LPARAM lParam, LRESULT* pResult) {
    // TRUE is the answer for a message that was handled; only the comparison replaces it with a
    // value of its own.
    LRESULT result = TRUE;
    switch (message) {
    case WM_DRAWITEM:
        // The message number alone decides which structure lParam points to, so each case must
        // keep its own cast. The call is virtual and reaches the override of a derived control.
        c.DrawItem(reinterpret_cast<DRAWITEMSTRUCT*>(lParam));
        break;
    case WM_MEASUREITEM:
        c.MeasureItem(reinterpret_cast<MEASUREITEMSTRUCT*>(lParam));
        break;
    case WM_COMPAREITEM:
        // The sort order is itself the message's answer, so a negative value has to pass through
        // with its sign.
        result = c.CompareItem(reinterpret_cast<COMPAREITEMSTRUCT*>(lParam));
        break;
    case WM_DELETEITEM:
        c.DeleteItem(reinterpret_cast<DELETEITEMSTRUCT*>(lParam));
        break;
    default:
        // Leaves *pResult untouched, so the base class can still supply the answer.
        return FALSE;
    }
    if (pResult) *pResult = result;
    return TRUE;
}

} // namespace

// --- CEdit

BOOL CEdit::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID) {
    return CWnd::Create("EDIT", nullptr, dwStyle, rect, pParentWnd, nID);
}
void CEdit::SetSel(int nStartChar, int nEndChar, BOOL bNoScroll) {
    // EM_SETSEL takes the end position in lParam; the int widens with its sign, so an end of -1
    // still means the end of the text.
    SendMessage(EM_SETSEL, W(nStartChar), nEndChar);
    // Changing the selection does not scroll by itself; the caret is brought into view by a second
    // message, which must follow the new selection.
    if (!bNoScroll) SendMessage(EM_SCROLLCARET);
}
void CEdit::SetSel(DWORD dwSelection, BOOL bNoScroll) {
    // The halves are 16-bit positions; 0xFFFF stands for -1 as the control reads it.
    const auto half = [](WORD v) { return v == 0xFFFF ? -1 : static_cast<int>(v); };
    // For example, 0xFFFF0000 has the low half 0 and the high half 0xFFFF, which becomes SetSel(0,
    // -1) and selects everything. 0x00050002 selects from 2 to 5.
    SetSel(half(LOWORD(dwSelection)), half(HIWORD(dwSelection)), bNoScroll);
}
void CEdit::GetSel(int& nStartChar, int& nEndChar) const {
    // The control writes full 32-bit positions through these pointers, so this overload also works
    // beyond 65535, where the packed form below has no room.
    DWORD from = 0, to = 0;
    SendMessage(EM_GETSEL, reinterpret_cast<WPARAM>(&from), reinterpret_cast<LPARAM>(&to));
    nStartChar = static_cast<int>(from);
    nEndChar = static_cast<int>(to);
}
DWORD CEdit::GetSel() const {
    // Packs both positions into 16-bit halves, start low and end high, the layout that
    // SetSel(DWORD) takes apart.
    return static_cast<DWORD>(SendMessage(EM_GETSEL));
}
void CEdit::ReplaceSel(LPCSTR lpszNewText, BOOL bCanUndo) {
    // A null text counts as an empty one, which deletes the selection. With bCanUndo FALSE the
    // replacement can't be undone.
    SendMessage(EM_REPLACESEL, static_cast<WPARAM>(bCanUndo), L(lpszNewText ? lpszNewText : ""));
}
void CEdit::LimitText(int nChars) {
    SendMessage(EM_LIMITTEXT, W(nChars));
}
void CEdit::SetLimitText(UINT nMax) {
    SendMessage(EM_SETLIMITTEXT, nMax);
}
UINT CEdit::GetLimitText() const {
    return static_cast<UINT>(SendMessage(EM_GETLIMITTEXT));
}
BOOL CEdit::SetReadOnly(BOOL bReadOnly) {
    return static_cast<BOOL>(SendMessage(EM_SETREADONLY, static_cast<WPARAM>(bReadOnly)));
}
void CEdit::SetPasswordChar(char ch) {
    // Goes through unsigned char so that a character above 0x7F is not sign-extended into a
    // different, much larger code. 0 turns the masking off.
    SendMessage(EM_SETPASSWORDCHAR, static_cast<unsigned char>(ch));
}
char CEdit::GetPasswordChar() const {
    return static_cast<char>(SendMessage(EM_GETPASSWORDCHAR));
}
BOOL CEdit::GetModify() const {
    // Compares with 0 rather than casting, so any nonzero answer becomes exactly TRUE.
    return SendMessage(EM_GETMODIFY) != 0;
}
void CEdit::SetModify(BOOL bModified) {
    SendMessage(EM_SETMODIFY, static_cast<WPARAM>(bModified));
}
int CEdit::GetLineCount() const {
    return static_cast<int>(SendMessage(EM_GETLINECOUNT));
}
int CEdit::LineIndex(int nLine) const {
    return static_cast<int>(SendMessage(EM_LINEINDEX, W(nLine)));
}
int CEdit::LineLength(int nLine) const {
    return static_cast<int>(SendMessage(EM_LINELENGTH, W(nLine)));
}
int CEdit::LineFromChar(int nIndex) const {
    return static_cast<int>(SendMessage(EM_LINEFROMCHAR, W(nIndex)));
}
int CEdit::GetLine(int nIndex, LPSTR lpszBuffer, int nMaxLength) const {
    // The control reads the room from the buffer's first word, so a buffer needs two bytes.
    if (!lpszBuffer || nMaxLength < 2) return 0;
    // Clamped before narrowing: a plain cast would turn 70000 into 4464 and cut the line short.
    const WORD room = static_cast<WORD>(nMaxLength > 0xFFFF ? 0xFFFF : nMaxLength);
    // Copied bytewise because a char buffer need not be aligned for a WORD. The control overwrites
    // this count with the text, so it has to be written again before each call.
    std::memcpy(lpszBuffer, &room, sizeof room);
    return static_cast<int>(SendMessage(EM_GETLINE, W(nIndex), reinterpret_cast<LPARAM>(lpszBuffer)));
}
BOOL CEdit::CanUndo() const {
    return SendMessage(EM_CANUNDO) != 0;
}
BOOL CEdit::Undo() {
    return SendMessage(EM_UNDO) != 0;
}
void CEdit::EmptyUndoBuffer() {
    SendMessage(EM_EMPTYUNDOBUFFER);
}
void CEdit::Cut() {
    SendMessage(WM_CUT);
}
void CEdit::Copy() {
    SendMessage(WM_COPY);
}
void CEdit::Paste() {
    SendMessage(WM_PASTE);
}
void CEdit::Clear() {
    SendMessage(WM_CLEAR);
}

// --- CListBox

BOOL CListBox::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID) {
    return CWnd::Create("LISTBOX", nullptr, dwStyle, rect, pParentWnd, nID);
}
int CListBox::AddString(LPCSTR lpszItem) {
    // The answer is the index the item ended up at, which in a sorted list need not be the last;
    // use it for a following SetItemData.
    return static_cast<int>(SendMessage(LB_ADDSTRING, 0, L(lpszItem)));
}
int CListBox::InsertString(int nIndex, LPCSTR lpszItem) {
    // Unlike AddString, this puts the item at the given place even in a sorted list; -1 appends
    // it.
    return static_cast<int>(SendMessage(LB_INSERTSTRING, W(nIndex), L(lpszItem)));
}
int CListBox::DeleteString(UINT nIndex) {
    // Later items move down by one index, so a loop that deletes several should run from the
    // highest index to the lowest.
    return static_cast<int>(SendMessage(LB_DELETESTRING, nIndex));
}
void CListBox::ResetContent() {
    SendMessage(LB_RESETCONTENT);
}
int CListBox::GetCount() const {
    return static_cast<int>(SendMessage(LB_GETCOUNT));
}
int CListBox::GetText(int nIndex, LPSTR lpszBuffer) const {
    // The control is not told the buffer's size. The caller must provide GetTextLen(nIndex) + 1
    // bytes; the CString overload does this itself.
    return static_cast<int>(SendMessage(LB_GETTEXT, W(nIndex), reinterpret_cast<LPARAM>(lpszBuffer)));
}
void CListBox::GetText(int nIndex, CString& rString) const {
    ItemText(*this, LB_GETTEXTLEN, LB_GETTEXT, nIndex, rString);
}
int CListBox::GetTextLen(int nIndex) const {
    return static_cast<int>(SendMessage(LB_GETTEXTLEN, W(nIndex)));
}
DWORD_PTR CListBox::GetItemData(int nIndex) const {
    // An error comes back as LB_ERR converted to DWORD_PTR, all one bits, and can't be told from
    // an item that stores that same value.
    return static_cast<DWORD_PTR>(SendMessage(LB_GETITEMDATA, W(nIndex)));
}
int CListBox::SetItemData(int nIndex, DWORD_PTR dwItemData) {
    return static_cast<int>(SendMessage(LB_SETITEMDATA, W(nIndex), static_cast<LPARAM>(dwItemData)));
}
void* CListBox::GetItemDataPtr(int nIndex) const {
    // For a bad index the result is therefore the pointer value of -1 and not null, so a null test
    // alone does not catch the error.
    return reinterpret_cast<void*>(GetItemData(nIndex));
}
int CListBox::SetItemDataPtr(int nIndex, void* pData) {
    return SetItemData(nIndex, reinterpret_cast<DWORD_PTR>(pData));
}
int CListBox::GetItemHeight(int nIndex) const {
    return static_cast<int>(SendMessage(LB_GETITEMHEIGHT, W(nIndex)));
}
int CListBox::SetItemHeight(int nIndex, UINT cyItemHeight) {
    return static_cast<int>(SendMessage(LB_SETITEMHEIGHT, W(nIndex), static_cast<LPARAM>(cyItemHeight)));
}
int CListBox::GetTopIndex() const {
    return static_cast<int>(SendMessage(LB_GETTOPINDEX));
}
int CListBox::SetTopIndex(int nIndex) {
    return static_cast<int>(SendMessage(LB_SETTOPINDEX, W(nIndex)));
}
int CListBox::GetCurSel() const {
    return static_cast<int>(SendMessage(LB_GETCURSEL));
}
int CListBox::SetCurSel(int nSelect) {
    return static_cast<int>(SendMessage(LB_SETCURSEL, W(nSelect)));
}
int CListBox::GetSel(int nIndex) const {
    return static_cast<int>(SendMessage(LB_GETSEL, W(nIndex)));
}
int CListBox::SetSel(int nIndex, BOOL bSelect) {
    // The parameters are the other way round from the other item messages: the flag goes in wParam
    // and the index in lParam, where -1 keeps its sign.
    return static_cast<int>(SendMessage(LB_SETSEL, static_cast<WPARAM>(bSelect), nIndex));
}
int CListBox::GetSelCount() const {
    return static_cast<int>(SendMessage(LB_GETSELCOUNT));
}
int CListBox::GetSelItems(int nMaxItems, int* rgIndex) const {
    // rgIndex must have room for nMaxItems ints. The answer is the number of indexes written, or
    // LB_ERR for a single-selection list.
    return static_cast<int>(SendMessage(LB_GETSELITEMS, W(nMaxItems), reinterpret_cast<LPARAM>(rgIndex)));
}
int CListBox::FindString(int nStartAfter, LPCSTR lpszItem) const {
    return static_cast<int>(SendMessage(LB_FINDSTRING, W(nStartAfter), L(lpszItem)));
}
int CListBox::FindStringExact(int nIndexStart, LPCSTR lpszFind) const {
    return static_cast<int>(SendMessage(LB_FINDSTRINGEXACT, W(nIndexStart), L(lpszFind)));
}
int CListBox::SelectString(int nStartAfter, LPCSTR lpszItem) {
    return static_cast<int>(SendMessage(LB_SELECTSTRING, W(nStartAfter), L(lpszItem)));
}
// The defaults do nothing: an owner-drawn list has to override at least DrawItem for its items to
// appear.
void CListBox::DrawItem(DRAWITEMSTRUCT*) {}
void CListBox::MeasureItem(MEASUREITEMSTRUCT*) {}
int CListBox::CompareItem(COMPAREITEMSTRUCT*) {
    // 0 calls all items equal, so a sorted list that relies on this message needs an override to
    // get an order.
    return 0;
}
void CListBox::DeleteItem(DELETEITEMSTRUCT*) {}
BOOL CListBox::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
    // An owner-draw message ends here even when the default virtual did nothing; CWnd sees only
    // the rest.
    if (OwnerDrawNotify(*this, message, lParam, pResult)) return TRUE;
    return CWnd::OnChildNotify(message, wParam, lParam, pResult);
}

// --- CComboBox

BOOL CComboBox::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID) {
    return CWnd::Create("COMBOBOX", nullptr, dwStyle, rect, pParentWnd, nID);
}
int CComboBox::AddString(LPCSTR lpszString) {
    return static_cast<int>(SendMessage(CB_ADDSTRING, 0, L(lpszString)));
}
int CComboBox::InsertString(int nIndex, LPCSTR lpszString) {
    return static_cast<int>(SendMessage(CB_INSERTSTRING, W(nIndex), L(lpszString)));
}
int CComboBox::DeleteString(UINT nIndex) {
    return static_cast<int>(SendMessage(CB_DELETESTRING, nIndex));
}
void CComboBox::ResetContent() {
    SendMessage(CB_RESETCONTENT);
}
int CComboBox::GetCount() const {
    return static_cast<int>(SendMessage(CB_GETCOUNT));
}
int CComboBox::GetLBText(int nIndex, LPSTR lpszText) const {
    // As with a list box, the caller's buffer must hold GetLBTextLen(nIndex) + 1 bytes.
    return static_cast<int>(SendMessage(CB_GETLBTEXT, W(nIndex), reinterpret_cast<LPARAM>(lpszText)));
}
void CComboBox::GetLBText(int nIndex, CString& rString) const {
    ItemText(*this, CB_GETLBTEXTLEN, CB_GETLBTEXT, nIndex, rString);
}
int CComboBox::GetLBTextLen(int nIndex) const {
    return static_cast<int>(SendMessage(CB_GETLBTEXTLEN, W(nIndex)));
}
DWORD_PTR CComboBox::GetItemData(int nIndex) const {
    return static_cast<DWORD_PTR>(SendMessage(CB_GETITEMDATA, W(nIndex)));
}
int CComboBox::SetItemData(int nIndex, DWORD_PTR dwItemData) {
    return static_cast<int>(SendMessage(CB_SETITEMDATA, W(nIndex), static_cast<LPARAM>(dwItemData)));
}
void* CComboBox::GetItemDataPtr(int nIndex) const {
    // A bad index gives the pointer value of -1 here too, not null.
    return reinterpret_cast<void*>(GetItemData(nIndex));
}
int CComboBox::SetItemDataPtr(int nIndex, void* pData) {
    return SetItemData(nIndex, reinterpret_cast<DWORD_PTR>(pData));
}
int CComboBox::GetItemHeight(int nIndex) const {
    return static_cast<int>(SendMessage(CB_GETITEMHEIGHT, W(nIndex)));
}
int CComboBox::SetItemHeight(int nIndex, UINT cyItemHeight) {
    return static_cast<int>(SendMessage(CB_SETITEMHEIGHT, W(nIndex), static_cast<LPARAM>(cyItemHeight)));
}
int CComboBox::GetTopIndex() const {
    return static_cast<int>(SendMessage(CB_GETTOPINDEX));
}
int CComboBox::SetTopIndex(int nIndex) {
    return static_cast<int>(SendMessage(CB_SETTOPINDEX, W(nIndex)));
}
int CComboBox::GetCurSel() const {
    return static_cast<int>(SendMessage(CB_GETCURSEL));
}
int CComboBox::SetCurSel(int nSelect) {
    return static_cast<int>(SendMessage(CB_SETCURSEL, W(nSelect)));
}
int CComboBox::FindString(int nStartAfter, LPCSTR lpszString) const {
    return static_cast<int>(SendMessage(CB_FINDSTRING, W(nStartAfter), L(lpszString)));
}
int CComboBox::FindStringExact(int nIndexStart, LPCSTR lpszFind) const {
    return static_cast<int>(SendMessage(CB_FINDSTRINGEXACT, W(nIndexStart), L(lpszFind)));
}
int CComboBox::SelectString(int nStartAfter, LPCSTR lpszString) {
    return static_cast<int>(SendMessage(CB_SELECTSTRING, W(nStartAfter), L(lpszString)));
}
BOOL CComboBox::LimitText(int nMaxChars) {
    return static_cast<BOOL>(SendMessage(CB_LIMITTEXT, W(nMaxChars)));
}
DWORD CComboBox::GetEditSel() const {
    // The start is in the low word and the end in the high word, so each is limited to 16 bits.
    return static_cast<DWORD>(SendMessage(CB_GETEDITSEL));
}
BOOL CComboBox::SetEditSel(int nStartChar, int nEndChar) {
    // Both positions share lParam, unlike EM_SETSEL. (2, 5) becomes 0x00050002; an end of -1
    // becomes 0xFFFF, which the control reads as the end of the text. Larger positions lose their
    // upper bits.
    return static_cast<BOOL>(SendMessage(
        CB_SETEDITSEL, 0,
        static_cast<LPARAM>(MAKELONG(static_cast<WORD>(nStartChar), static_cast<WORD>(nEndChar)))));
}
void CComboBox::ShowDropDown(BOOL bShowIt) {
    SendMessage(CB_SHOWDROPDOWN, static_cast<WPARAM>(bShowIt));
}
BOOL CComboBox::GetDroppedState() const {
    return SendMessage(CB_GETDROPPEDSTATE) != 0;
}
void CComboBox::GetDroppedControlRect(LPRECT lprect) const {
    // The rectangle comes back in screen coordinates; convert it before using it with a parent's
    // client area.
    SendMessage(CB_GETDROPPEDCONTROLRECT, 0, reinterpret_cast<LPARAM>(lprect));
}
int CComboBox::GetDroppedWidth() const {
    return static_cast<int>(SendMessage(CB_GETDROPPEDWIDTH));
}
int CComboBox::SetDroppedWidth(UINT nWidth) {
    return static_cast<int>(SendMessage(CB_SETDROPPEDWIDTH, nWidth));
}
BOOL CComboBox::GetComboBoxInfo(PCOMBOBOXINFO pcbi) const {
    // The leading :: picks the system function; without it the name would find this member. The
    // caller sets pcbi->cbSize first, as nothing here fills it in.
    return ::GetComboBoxInfo(m_hWnd, pcbi);
}
void CComboBox::DrawItem(DRAWITEMSTRUCT*) {}
void CComboBox::MeasureItem(MEASUREITEMSTRUCT*) {}
int CComboBox::CompareItem(COMPAREITEMSTRUCT*) {
    return 0;
}
void CComboBox::DeleteItem(DELETEITEMSTRUCT*) {}
BOOL CComboBox::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
    // Uses the same template as the list box, so a change to the dispatch there affects both
    // controls.
    if (OwnerDrawNotify(*this, message, lParam, pResult)) return TRUE;
    return CWnd::OnChildNotify(message, wParam, lParam, pResult);
}

// --- CScrollBar

BOOL CScrollBar::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID) {
    return CWnd::Create("SCROLLBAR", nullptr, dwStyle, rect, pParentWnd, nID);
}
BOOL CScrollBar::SetScrollInfo(LPSCROLLINFO lpScrollInfo, BOOL bRedraw) {
    if (!lpScrollInfo) return FALSE;
    // Fills in the size for the caller but leaves fMask alone, so the caller must say which fields
    // are valid.
    lpScrollInfo->cbSize = sizeof(SCROLLINFO);
    ::SetScrollInfo(m_hWnd, SB_CTL, lpScrollInfo, bRedraw);
    // The system call's answer is the scroll position, not a success flag, so it is dropped; TRUE
    // only means that a structure was given.
    return TRUE;
}
BOOL CScrollBar::GetScrollInfo(LPSCROLLINFO lpScrollInfo, UINT nMask) {
    if (!lpScrollInfo) return FALSE;
    lpScrollInfo->cbSize = sizeof(SCROLLINFO);
    // Replaces whatever mask the caller stored; the parameter decides what is read.
    lpScrollInfo->fMask = nMask;
    return ::GetScrollInfo(m_hWnd, SB_CTL, lpScrollInfo);
}
int CScrollBar::SetScrollPos(int nPos, BOOL bRedraw) {
    return ::SetScrollPos(m_hWnd, SB_CTL, nPos, bRedraw);
}
int CScrollBar::GetScrollPos() const {
    return ::GetScrollPos(m_hWnd, SB_CTL);
}
void CScrollBar::SetScrollRange(int nMinPos, int nMaxPos, BOOL bRedraw) {
    ::SetScrollRange(m_hWnd, SB_CTL, nMinPos, nMaxPos, bRedraw);
}
void CScrollBar::GetScrollRange(int* lpMinPos, int* lpMaxPos) const {
    // Locals take the answer so that either output pointer may be null.
    int lo = 0, hi = 0;
    ::GetScrollRange(m_hWnd, SB_CTL, &lo, &hi);
    if (lpMinPos) *lpMinPos = lo;
    if (lpMaxPos) *lpMaxPos = hi;
}
int CScrollBar::GetScrollLimit() {
    SCROLLINFO info{};
    // A failed query also answers 0, the same as a real limit of 0.
    if (!GetScrollInfo(&info, SIF_RANGE | SIF_PAGE)) return 0;
    // The thumb covers nPage positions, and its last one may reach nMax. For a range of 0 to 99
    // and a page of 10 the limit is 99 - 9 = 90; without a page it is nMax itself.
    const int page = info.nPage > 0 ? static_cast<int>(info.nPage) - 1 : 0;
    return info.nMax - page;
}
void CScrollBar::ShowScrollBar(BOOL bShow) {
    ::ShowScrollBar(m_hWnd, SB_CTL, bShow);
}
BOOL CScrollBar::EnableScrollBar(UINT nArrowFlags) {
    return ::EnableScrollBar(m_hWnd, SB_CTL, nArrowFlags);
}
