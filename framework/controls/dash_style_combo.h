// Combo boxes for how a line is drawn: CDashStyleCB offers the five GDI+ dash styles as sample
// lines; CDashStyleExtCB offers the 41 line types with their names and previews drawn by the line
// drawer, and writes the chosen type into a linked line style. Both bind a 32-bit integer: a GDI+
// dash style for the first, a line type (0 to 40, beyond the DashStyle enumeration) for the second.
#pragma once

#include "framework/controls/linestyles/line_pattern.h"
#include "framework/controls/qf_combo.h"

#include <string>

// The name of a line type from the language resources (loaded once); "<unbekannt>" for others.
const std::string& GetLineStyleName(int32_t type);

class CDashStyleCB : public CQFComboBoxTempl<int32_t, int32_t> {
public:
    CDashStyleCB(int32_t* bound, bool namesInFace, const QFComboDependency* dependencies = nullptr);

    void AddItems() override;
    void DrawValue(const int32_t* value, Gdiplus::Graphics& graphics, const RECT& rect, DWORD text,
                   DWORD back, const DRAWITEMSTRUCT& item) override;

protected:
    BOOL namesInFace_;
};

class CDashStyleExtCB : public CDashStyleCB {
public:
    CDashStyleExtCB(int32_t* bound, bool namesInFace, const QFComboDependency* dependencies = nullptr);

    // Not owned; its type and definition follow the selection.
    void SetLinkedLineStyle(LineStyle* style) { linked_ = style; }

    void AddItems() override;
    int MeasureValueWidth(const int32_t* value, HDC dc, int index) override;
    int OnSelChange() override;
    void DrawValue(const int32_t* value, Gdiplus::Graphics& graphics, const RECT& rect, DWORD text,
                   DWORD back, const DRAWITEMSTRUCT& item) override;
    void DrawValueText(const int32_t* value, HDC dc, const RECT& rect, COLORREF text, COLORREF back,
                       const DRAWITEMSTRUCT& item) override;

private:
    LineStyle* linked_ = nullptr;
};
