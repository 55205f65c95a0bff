// The framework's static text: transparent by default, so that labels sit on the backgrounds of
// framework dialogs; it answers the data exchange and the toolbar connector and can delete itself
// with its window.
#pragma once

#include "framework/controls/qf_button.h"

class CQFStatic : public CStatic {
    DECLARE_DYNAMIC(CQFStatic)

public:
    explicit CQFStatic(bool autoDelete = true) : autoDelete_(autoDelete) {}

    // A static text exchanges nothing.
    virtual LRESULT OnUpdateData(WPARAM mode, LPARAM scope);
    virtual void OnCreateConnector(CQFTBConnectorFactory* factory);
    // The control's own painting of its client area into dc; 0.
    virtual LRESULT PrintClient(HDC dc, LPARAM flags);

    // Opaque: the control leaves its background to the parent's colours instead of the parent's
    // background picture.
    void SetOpaque(bool opaque) { opaque_ = opaque; }
    bool IsOpaque() const { return opaque_; }
    void SetAutoDelete(bool autoDelete) { autoDelete_ = autoDelete; }
    CQFTBConnector* Connector() const { return connector_; }

protected:
    void PostNcDestroy() override;

    LRESULT OnUpdateDataMessage(WPARAM wParam, LPARAM lParam);
    LRESULT OnCreateConnectorMessage(WPARAM wParam, LPARAM lParam);
    LRESULT OnPrintClientMessage(WPARAM wParam, LPARAM lParam);
    void OnPaint();
    BOOL OnEraseBkgnd(CDC* pDC);
    HBRUSH CtlColor(CDC* pDC, UINT nCtlColor);
    LRESULT OnSetText(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()

    CQFTBConnector* connector_ = nullptr;
    bool opaque_ = false;
    bool autoDelete_;
};
