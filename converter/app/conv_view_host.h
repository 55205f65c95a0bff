// What the converter view needs of the converter's main frame: the viewer interface it holds for
// the shown player, the material bar that hosts the view's options panel, the toolbar slot of the
// light list, the material-save options and the material tree's current folder. The main frame
// implements it; the view finds it as the application's main window.
#pragma once

#include "platform/mfc/frame.h"

class IWQ5Player2;

namespace hierarchy {
class CHierNodeBase;
}

class Cwq5ConvViewHostIF {
public:
    // The viewer control's interface the frame holds (no reference added); null when none.
    virtual IWQ5Player2* GetViewerInterface() = 0;
    // Replaces the held interface: the old one is released, the new one add-referenced; null
    // allowed.
    virtual void SetViewerInterface(IWQ5Player2* player) = 0;
    // Makes the window the top window of the material bar (hiding the previous one); null
    // removes it.
    virtual void SetPanelTopWindow(CWnd* window) = 0;
    // The toolbar window the light list lives in; null when the frame has no toolbar.
    virtual CWnd* GetToolbarWindow() = 0;
    // The rectangle of a toolbar slot in the toolbar's client coordinates; false when the
    // toolbar has no such slot.
    virtual bool GetToolbarSlotRect(UINT slot, RECT* rect) = 0;
    // Records the window shown in a toolbar slot and answers the one shown there before (null:
    // none).
    virtual CWnd* ExchangeToolbarSlotWindow(UINT slot, CWnd* window) = 0;
    // The two material-save options: save an object's materials into a new category named after
    // the object, and append the object's name to every saved material name.
    virtual bool CreateObjectCategory() = 0;
    virtual bool AppendObjectName() = 0;
    // The material tree's current folder (no reference added); null when none.
    virtual hierarchy::CHierNodeBase* GetCurrentMaterialFolder() = 0;

protected:
    ~Cwq5ConvViewHostIF() = default;
};

// The application's main window as the view's host; null when it is not one.
Cwq5ConvViewHostIF* GetConvViewHost();
