// The toolbars of a list frame, one shown at a time: each made on first need from its toolbar
// resource, the current one shown and the previous one hidden, a default bar for ids without one.
#pragma once

#include "framework/controls/toolbar/toolbar_cmd_target.h"

#include <cstdint>
#include <map>

class CFrameWnd;

struct QFToolbarEntry {
    int32_t id = 0;
    bool created = false;        // creation was attempted
    CQFToolBarEx* bar = nullptr; // deletes itself with its window
};

class CQFToolbarCollection {
public:
    // The frame is the parent of the bars and recomputes its layout when the shown bar changes.
    explicit CQFToolbarCollection(CFrameWnd* frame) : frame_(frame) {}
    virtual ~CQFToolbarCollection() = default;
    virtual void AddToolbar(int32_t id);
    virtual void SelectToolbar(int32_t id, int32_t unused, uint8_t variant);
    virtual void SetDefaultToolbar(int32_t id);
    virtual int32_t GetCurrentToolbar() const { return currentId_ == -1 ? 0 : currentId_; }
    virtual bool CreateToolbar(int32_t id);
    virtual CQFToolBarEx* GetCurrentBar() const { return currentBar_; }
    virtual void Reserved1(int32_t) {}
    virtual void Reserved2(int32_t) {}
    virtual CQFToolBarEx* GetBar(int32_t id, uint8_t variant);
    virtual void Reserved3() {}
    virtual void ShowBar(CQFToolBarEx* bar, int show);
    virtual bool HasBar(CQFToolBarEx* bar) const { return bar != nullptr; }

    const std::map<int32_t, QFToolbarEntry>& Entries() const { return entries_; }

private:
    CQFToolBarEx* GetOrCreateBar(QFToolbarEntry& entry);

    std::map<int32_t, QFToolbarEntry> entries_;
    CFrameWnd* frame_;
    int32_t currentId_ = -1;
    int32_t defaultId_ = 0;
    uint8_t currentVariant_ = 0;
    CQFToolBarEx* currentBar_ = nullptr;
};
