// CQFStringEdit binds a text field to a program string (or a character buffer); CQFPathEdit is a
// string field for a folder, or a ";"-separated list of folders, with a browse button at its right
// end and files dropped from the shell.
#pragma once

#include "framework/controls/qf_edit.h"
#include "platform/user32/drop.h"

class CQFPathBrowseButton;

class CQFStringEdit : public CQFEdit {
    DECLARE_DYNAMIC(CQFStringEdit)

public:
    explicit CQFStringEdit(CString* bound) : bound_(bound) {}

    LRESULT OnExchange(bool save, bool silent) override;

    // Used when no string is bound: the buffer and its capacity in characters, the end's zero
    // included.
    char* buffer = nullptr;
    int capacity = 0;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

    CString* bound_;
};

class CQFPathEdit : public CQFStringEdit {
    DECLARE_DYNAMIC(CQFPathEdit)

public:
    static constexpr UINT kBrowseButtonId = 42;
    // The longest dropped file name taken; longer ones are refused rather than cut.
    static constexpr UINT kMaxDroppedName = 999;

    CQFPathEdit(CString* bound, bool multiplePaths) : CQFStringEdit(bound), multiplePaths_(multiplePaths) {}
    ~CQFPathEdit() override;

    // --- Operations added after the edit's, in slot order
    // The window text; with several paths only what follows the first ";" (all of it without one).
    virtual void GetPath(CString& text);
    virtual void AddPath(const char* path);
    virtual bool IsEmpty();
    virtual bool AppendsPaths();
    // A dropped name that is not a folder becomes its folder; true when a path is left.
    virtual bool AcceptDrop(CString& path);
    virtual bool AcceptsFiles() { return true; }
    virtual void PlaceBrowseButton();
    virtual CQFPathBrowseButton* CreateBrowseButton();

    LRESULT OnExchange(bool save, bool silent) override;
    LRESULT OnChange() override;

    CQFPathBrowseButton* BrowseButton() const { return button_; }
    bool MultiplePaths() const { return multiplePaths_; }
    // The button goes before its field: the field forgets it.
    void ForgetBrowseButton() { button_ = nullptr; }

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    void OnDropFiles(HDROP drop);
    void RefreshButton();

    CQFPathBrowseButton* button_ = nullptr;
    bool multiplePaths_;
};
