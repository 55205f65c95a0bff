// The small "..." button at the right end of a path field: a click asks the user for a value and
// hands it to the field. CQFPathBrowseButton asks for a folder with the shell's folder browser; the
// button of a field that collects several folders shows "+++" while a click would add to the list.
// Also the resolver of shell shortcuts that the converter's file handling uses.
#pragma once

#include "framework/controls/image_button.h"

class CQFPathEdit;

class CQFBrowseButton : public CQFImageButton {
    DECLARE_DYNAMIC(CQFBrowseButton)

public:
    CQFBrowseButton(CQFPathEdit* field, bool multiplePaths);
    ~CQFBrowseButton() override;

    // --- Operations added after the image button's, in slot order
    // A multiple-paths button shows "+++" while its field has text and "..." otherwise.
    virtual void RefreshCaption();
    virtual void GetFieldPath(CString& text);
    virtual void AddFieldPath(const char* path);
    // Asks the user; true when a value was chosen (it then replaces path).
    virtual bool Browse(CString& path) = 0;

    // The string of the browser's title; 0: no title.
    void SetTitleId(UINT id) { titleId_ = id; }
    UINT TitleId() const { return titleId_; }
    CQFPathEdit* Field() const { return field_; }
    bool MultiplePaths() const { return multiplePaths_; }
    // The field goes before its button: the button forgets it.
    void ForgetField() { field_ = nullptr; }

protected:
    void OnClicked();
    DECLARE_MESSAGE_MAP()

    CQFPathEdit* field_;
    UINT titleId_ = 0;
    bool multiplePaths_;
};

class CQFPathBrowseButton : public CQFBrowseButton {
    DECLARE_DYNAMIC(CQFPathBrowseButton)

public:
    CQFPathBrowseButton(CQFPathEdit* field, bool multiplePaths) : CQFBrowseButton(field, multiplePaths) {}
    static constexpr UINT kBrowseFlags = 0x271;

    bool Browse(CString& path) override;
};

// Resolves a shell shortcut without asking the user and without updating the link. A given buffer
// (with a size) is emptied first, then gets the link's own path (cut to the size) and finally the
// link's target. True when the link resolved and, with a buffer, its whole target fits there; a
// target too long for the buffer is not cut into it (the answer is false).
bool ResolveShellLink(const char* link, char* buffer, int size);
