// The wrappers of the window system's "Edit", "ListBox", "ComboBox" and "ScrollBar" controls: each
// member is the control's message (platform/user32/standard_controls.h), so the control's own
// behaviour (notifications, storage, painting) is the window system's.
//
// Owner-drawn list and combo boxes draw, measure, compare and let go of their items in the
// wrapper's virtuals: the parent's WM_DRAWITEM, WM_MEASUREITEM, WM_COMPAREITEM and WM_DELETEITEM
// are reflected to the control's permanent object (bind it with DDX_Control or SubclassDlgItem).
#pragma once

#include "platform/mfc/wnd.h"
#include "platform/user32/standard_controls.h"

class CEdit : public CWnd {
    DECLARE_DYNAMIC(CEdit)

public:
    BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID);

    // Selection: byte offsets of the text; (0, -1) selects everything, (-1, ...) removes it.
    void SetSel(int nStartChar, int nEndChar, BOOL bNoScroll = FALSE);
    void SetSel(DWORD dwSelection, BOOL bNoScroll = FALSE); // LOWORD start, HIWORD end
    void GetSel(int& nStartChar, int& nEndChar) const;
    DWORD GetSel() const;
    void ReplaceSel(LPCSTR lpszNewText, BOOL bCanUndo = FALSE);

    void LimitText(int nChars = 0); // 0: the largest limit
    void SetLimitText(UINT nMax);
    UINT GetLimitText() const;
    BOOL SetReadOnly(BOOL bReadOnly = TRUE);
    void SetPasswordChar(char ch);
    char GetPasswordChar() const;
    BOOL GetModify() const;
    void SetModify(BOOL bModified = TRUE);

    int GetLineCount() const;
    // The first character of line nLine (-1: the caret's line); -1 past the last line.
    int LineIndex(int nLine = -1) const;
    int LineLength(int nLine = -1) const;
    int LineFromChar(int nIndex = -1) const;
    // Copies line nIndex without a terminating null (the buffer's size first, as the control
    // expects); answers the bytes copied.
    int GetLine(int nIndex, LPSTR lpszBuffer, int nMaxLength) const;

    BOOL CanUndo() const;
    BOOL Undo();
    void EmptyUndoBuffer();
    void Cut();
    void Copy();
    void Paste();
    void Clear();
};

class CListBox : public CWnd {
    DECLARE_DYNAMIC(CListBox)

public:
    BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID);

    // Items: the answers are the control's (an index, LB_ERR or LB_ERRSPACE).
    int AddString(LPCSTR lpszItem);
    int InsertString(int nIndex, LPCSTR lpszItem);
    int DeleteString(UINT nIndex); // answers the count left
    void ResetContent();
    int GetCount() const;
    int GetText(int nIndex, LPSTR lpszBuffer) const;
    void GetText(int nIndex, CString& rString) const; // empty for an index out of range
    int GetTextLen(int nIndex) const;
    DWORD_PTR GetItemData(int nIndex) const;
    int SetItemData(int nIndex, DWORD_PTR dwItemData);
    void* GetItemDataPtr(int nIndex) const;
    int SetItemDataPtr(int nIndex, void* pData);
    int GetItemHeight(int nIndex) const;
    int SetItemHeight(int nIndex, UINT cyItemHeight);
    int GetTopIndex() const;
    int SetTopIndex(int nIndex);

    // Selection of a single-selection list.
    int GetCurSel() const;
    int SetCurSel(int nSelect); // -1 clears it
    // Multiple-selection lists.
    int GetSel(int nIndex) const;
    int SetSel(int nIndex, BOOL bSelect = TRUE); // nIndex -1: every item
    int GetSelCount() const;
    int GetSelItems(int nMaxItems, int* rgIndex) const;

    // Search from after nStartAfter (-1: from the top), wrapping round; without case. FindString
    // matches a prefix, FindStringExact the whole text; SelectString selects what FindString finds.
    int FindString(int nStartAfter, LPCSTR lpszItem) const;
    int FindStringExact(int nIndexStart, LPCSTR lpszFind) const;
    int SelectString(int nStartAfter, LPCSTR lpszItem);

    // Owner draw (LBS_OWNERDRAW*): called through the parent's reflected messages.
    virtual void DrawItem(DRAWITEMSTRUCT* lpDrawItemStruct);
    virtual void MeasureItem(MEASUREITEMSTRUCT* lpMeasureItemStruct);
    // Sorted owner-drawn lists without LBS_HASSTRINGS: -1, 0 or 1 as item 1 sorts before, with or
    // after item 2.
    virtual int CompareItem(COMPAREITEMSTRUCT* lpCompareItemStruct);
    virtual void DeleteItem(DELETEITEMSTRUCT* lpDeleteItemStruct);
    BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;
};

class CComboBox : public CWnd {
    DECLARE_DYNAMIC(CComboBox)

public:
    BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID);

    int AddString(LPCSTR lpszString);
    int InsertString(int nIndex, LPCSTR lpszString);
    int DeleteString(UINT nIndex);
    void ResetContent();
    int GetCount() const;
    int GetLBText(int nIndex, LPSTR lpszText) const;
    void GetLBText(int nIndex, CString& rString) const; // empty for an index out of range
    int GetLBTextLen(int nIndex) const;
    DWORD_PTR GetItemData(int nIndex) const;
    int SetItemData(int nIndex, DWORD_PTR dwItemData);
    void* GetItemDataPtr(int nIndex) const;
    int SetItemDataPtr(int nIndex, void* pData);
    // nIndex -1 is the selection field.
    int GetItemHeight(int nIndex) const;
    int SetItemHeight(int nIndex, UINT cyItemHeight);
    int GetTopIndex() const;
    int SetTopIndex(int nIndex);

    int GetCurSel() const;
    int SetCurSel(int nSelect);
    int FindString(int nStartAfter, LPCSTR lpszString) const;
    int FindStringExact(int nIndexStart, LPCSTR lpszFind) const;
    int SelectString(int nStartAfter, LPCSTR lpszString);

    // The edit field of the drop-down and simple kinds.
    BOOL LimitText(int nMaxChars);
    DWORD GetEditSel() const;
    BOOL SetEditSel(int nStartChar, int nEndChar);

    void ShowDropDown(BOOL bShowIt = TRUE);
    BOOL GetDroppedState() const;
    void GetDroppedControlRect(LPRECT lprect) const;
    int GetDroppedWidth() const;
    int SetDroppedWidth(UINT nWidth);
    BOOL GetComboBoxInfo(PCOMBOBOXINFO pcbi) const;

    virtual void DrawItem(DRAWITEMSTRUCT* lpDrawItemStruct);
    virtual void MeasureItem(MEASUREITEMSTRUCT* lpMeasureItemStruct);
    virtual int CompareItem(COMPAREITEMSTRUCT* lpCompareItemStruct);
    virtual void DeleteItem(DELETEITEMSTRUCT* lpDeleteItemStruct);
    BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;
};

// A "ScrollBar" control (SB_CTL); the temporary object FromHandle makes for a scroll bar is one too.
class CScrollBar : public CWnd {
    DECLARE_DYNAMIC(CScrollBar)

public:
    BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID);

    BOOL SetScrollInfo(LPSCROLLINFO lpScrollInfo, BOOL bRedraw = TRUE);
    // nMask says what to fill (SIF_ALL by default).
    BOOL GetScrollInfo(LPSCROLLINFO lpScrollInfo, UINT nMask = SIF_ALL);
    int SetScrollPos(int nPos, BOOL bRedraw = TRUE); // answers the previous position
    int GetScrollPos() const;
    void SetScrollRange(int nMinPos, int nMaxPos, BOOL bRedraw = TRUE);
    void GetScrollRange(int* lpMinPos, int* lpMaxPos) const;
    int GetScrollLimit(); // the largest position the page allows
    void ShowScrollBar(BOOL bShow = TRUE);
    BOOL EnableScrollBar(UINT nArrowFlags = ESB_ENABLE_BOTH);
};
