/*
 * Fills two combo boxes with line styles and paints their items. The simple one draws each GDI+
 * dash style with a pen; the extended one lists the line types by resource name and has
 * CLineDrawerEx draw a preview into an off-screen graphics. Choosing an item in the extended box
 * also updates the linked LineStyle before the base class handles the selection. Two maker
 * functions registered at program start create the extended box, bound to an integer or to a whole
 * line style.
 */
#include "framework/controls/dash_style_combo.h"

#include "framework/app/qf_winapp.h"

#include "framework/controls/linestyles/line_drawer.h"
#include "framework/controls/scaled_bitmap_scope.h"
#include "framework/util/drawing_helpers.h"
#include "platform/gdi/draw.h"
#include "platform/gdi/font.h"

#include <array>
#include <mutex>

namespace {

// The list's order of types: the plain dashes, then related symbols next to each other.
constexpr int32_t kListOrder[kLineTypeCount] = {0,  1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 13, 39,
                                                12, 14, 15, 40, 16, 38, 17, 18, 19, 20, 21, 22, 23, 24,
                                                25, 26, 27, 28, 29, 30, 31, 32, 33, 34, 35, 36, 37};

// Type 40 has its id between those of 15 and 16, so the types from 16 on are shifted by one: 15
// gives 23965, 40 gives 23966, 16 gives 23967 and 39 gives 23990.
UINT NameStringId(int32_t type) {
    if (type <= 15) return static_cast<UINT>(23950 + type);
    if (type == 40) return 23966;
    return static_cast<UINT>(23967 + (type - 16));
}

constexpr float kPreviewScale = 50;
constexpr float kPreviewLineWidth = 0.0005f; // metres

} // namespace

const std::string& GetLineStyleName(int32_t type) {
    static const std::string kUnknown = "<unbekannt>";
    static std::array<std::string, kLineTypeCount> names;
    static std::once_flag loaded;
    // The first call loads all names, whatever type it asks for, and call_once keeps threads from
    // loading them twice. A name that cannot be loaded stays empty. The returned references stay
    // valid because the strings are static.
    std::call_once(loaded, [] {
        for (int32_t t = 0; t < kLineTypeCount; ++t) {
            if (!persistence::util::LoadResourceText(NameStringId(t), names[static_cast<size_t>(t)]))
                names[static_cast<size_t>(t)].clear();
        }
    });
    if (type < 0 || type >= kLineTypeCount) return kUnknown;
    return names[static_cast<size_t>(type)];
}

CDashStyleCB::CDashStyleCB(int32_t* bound, bool namesInFace, const QFComboDependency* dependencies)
    : CQFComboBoxTempl(bound, dependencies, true, 0), namesInFace_(namesInFace ? TRUE : FALSE) {}

void CDashStyleCB::AddItems() {
    // The items get a blank as text because DrawValue paints the sample. The loop ends before the
    // custom dash style, which would need a dash pattern of its own.
    for (int style = Gdiplus::DashStyleSolid; style <= Gdiplus::DashStyleDashDotDot; ++style)
        AddItem(" ", style);
}

void CDashStyleCB::DrawValue(const int32_t* value, Gdiplus::Graphics& graphics, const RECT& rect, DWORD text,
                             DWORD, const DRAWITEMSTRUCT&) {
    // The colour is read as ARGB, so its top byte is the opacity; DrawValueText gets a COLORREF
    // instead.
    Gdiplus::Pen pen(Gdiplus::Color(text), 2.5f);
    pen.SetDashStyle(static_cast<Gdiplus::DashStyle>(*value));
    const auto y = static_cast<Gdiplus::REAL>((rect.top + rect.bottom) / 2);
    graphics.DrawLine(&pen, static_cast<Gdiplus::REAL>(rect.left), y, static_cast<Gdiplus::REAL>(rect.right),
                      y);
}

CDashStyleExtCB::CDashStyleExtCB(int32_t* bound, bool namesInFace, const QFComboDependency* dependencies)
    : CDashStyleCB(bound, namesInFace, dependencies) {}

void CDashStyleExtCB::AddItems() {
    // The item data is the type itself, not its position, so this order can change without
    // altering stored values.
    for (int32_t type : kListOrder)
        AddItem(GetLineStyleName(type).c_str(), type);
}

int CDashStyleExtCB::MeasureValueWidth(const int32_t* value, HDC dc, int) {
    const std::string& name = GetLineStyleName(*value);
    SIZE size{};
    GetTextExtentPoint32A(dc, name.c_str(), static_cast<int>(name.size()), &size);
    return size.cx + 99;
}

int CDashStyleExtCB::OnSelChange() {
    const int index = GetCurSel();
    // With no selection the index is negative and the linked style stays as it is. Type and
    // definition are set together, since the definition is derived from the type.
    if (linked_ && index >= 0) {
        linked_->lineType = FromData(GetItemData(index));
        FillLineStyleDefinition(linked_->lineType, &linked_->definition);
    }
    return CDashStyleCB::OnSelChange();
}

void CDashStyleExtCB::DrawValue(const int32_t* value, Gdiplus::Graphics& graphics, const RECT& itemRect,
                                DWORD text, DWORD, const DRAWITEMSTRUCT& item) {
    LineStyle style;
    style.lineType = *value;
    FillLineStyleDefinition(style.lineType, &style.definition);
    style.width = kPreviewLineWidth;

    RECT rect = itemRect;
    // The closed box's face gets 2 pixels more on each side, while a list row loses 2 at top and
    // bottom: a row 20 high leaves 16 for the preview.
    if (item.itemState & ODS_COMBOBOXEDIT) {
        rect = RECT{rect.left - 2, rect.top - 2, rect.right + 2, rect.bottom + 2};
    } else {
        rect.top += 2;
        rect.bottom -= 2;
    }
    const LONG width = rect.right - rect.left, height = rect.bottom - rect.top;
    // Must precede the division by the height below.
    if (width <= 0 || height <= 0) return;
    // Styles with a long pattern get a longer stretch of line. In a 200 x 20 area the line is 200
    // * 0.15 / 20 = 1.5 long, or 5 with the factor 0.5, and runs from minus half to plus half of
    // that.
    const float k = style.definition.patternWidth > 0.003f ? 0.5f : 0.15f;
    const float worldWidth = static_cast<float>(width) * k / static_cast<float>(height);

    ScaledBitmapScope scope(rect, kPreviewScale, 0, 0, worldWidth, 0);
    Gdiplus::Graphics* off = scope.GetGraphics();
    if (!off) return;
    off->SetInterpolationMode(Gdiplus::InterpolationModeHighQuality);
    off->SetSmoothingMode(Gdiplus::SmoothingModeHighQuality);
    CLineDrawerEx drawer;
    drawer.DrawExtendedLine(off, nullptr, style, kPreviewScale, D3DXVECTOR2(-worldWidth / 2, 0),
                            D3DXVECTOR2(worldWidth / 2, 0), nullptr, false, false);
    scope.End(graphics);
}

void CDashStyleExtCB::DrawValueText(const int32_t* value, HDC dc, const RECT& rect, COLORREF text,
                                    COLORREF back, const DRAWITEMSTRUCT& item) {
    const COLORREF oldText = SetTextColor(dc, text);
    const COLORREF oldBack = SetBkColor(dc, back);
    // List rows show the name in any case; the closed box shows it when namesInFace_ is set.
    if (!(item.itemState & ODS_COMBOBOXEDIT) || namesInFace_) {
        const std::string& name = GetLineStyleName(*value);
        RECT area = rect;
        DrawTextA(dc, name.c_str(), static_cast<int>(name.size()), &area,
                  DT_SINGLELINE | DT_VCENTER | DT_CENTER);
    }
    // The device context belongs to the caller, so its colours are put back.
    SetTextColor(dc, oldText);
    SetBkColor(dc, oldBack);
}

namespace {
const bool kDashStyleComboMakers = [] {
    framework::app::Makers().dashStyleCombo = [](int32_t* bound, bool namesInFace,
                                                 const QFComboDependency* dependencies) {
        return new CDashStyleExtCB(bound, namesInFace, dependencies);
    };
    framework::app::Makers().dashStyleComboFromList = [](LineStyle* style, bool namesInFace,
                                                         const QFComboDependency* dependencies) {
        // The box is bound to the type inside the style and also linked to the whole style, so
        // that the definition follows the type. A null style gives a box with neither.
        auto* combo = new CDashStyleExtCB(style ? &style->lineType : nullptr, namesInFace, dependencies);
        combo->SetLinkedLineStyle(style);
        return combo;
    };
    return true;
}();
} // namespace
