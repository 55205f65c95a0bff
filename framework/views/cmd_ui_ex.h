// A command-state probe: it is handed to a command's update rule and read afterwards. A command
// counts as offered only when the rule touched the probe and left it enabled.
#pragma once

#include "platform/mfc/cmdtarget.h"

class CCmdUIEx : public CCmdUI {
public:
    // The check state that disables instead of ticking.
    static constexpr int kDisableCheck = 0x80000;

    explicit CCmdUIEx(UINT id) { m_nID = id; }
    // Once disabled the probe stays disabled.
    void Enable(BOOL on = TRUE) override {
        touched = true;
        if (!on) enabled = false;
    }
    void SetCheck(int state = 1) override {
        touched = true;
        if (state == kDisableCheck)
            enabled = false;
        else
            ticked = state != 0;
    }
    void SetRadio(BOOL = TRUE) override {}
    void SetText(LPCSTR) override {}
    bool IsOffered() const { return touched && enabled; }

    bool enabled = true;
    bool ticked = false;
    bool touched = false;
};
