#include "framework/controls/slider.h"

#include "engine/scene/imaging/drawing_helpers.h"
#include "framework/controls/qf_button.h"
#include "framework/messages/registered_messages.h"
#include "framework/util/drawing_helpers.h"
#include "platform/comctl32/commctrl.h"
#include "platform/gdi/draw.h"
#include "platform/gdiplus/gdiplus.h"

#include <string>

namespace fm = framework::messages;

namespace {

const UINT kIsSlider = fm::Register(fm::kIsSlider);
const UINT kUpdateData = fm::Register(fm::kUpdateData);
const UINT kDrawChildBackground = fm::Register(fm::kDrawChildBackground);

int32_t Scaled(double value) {
    return static_cast<int32_t>(value * 100);
}

} // namespace

// --- CQFSliderConnector

CQFSliderConnector::CQFSliderConnector() = default;

CQFSliderConnector::CQFSliderConnector(UINT sliderId, int32_t minimum, int32_t maximum)
    : slider_(new CQFSlider(this)), sliderId_(sliderId), minimum_(minimum), maximum_(maximum) {}

CQFSliderConnector::CQFSliderConnector(UINT sliderId, float minimum, float maximum)
    : slider_(new CQFSlider(this)), sliderId_(sliderId), scaled_(true), minimum_(Scaled(minimum)),
      maximum_(Scaled(maximum)) {}

CQFSliderConnector::~CQFSliderConnector() {
    if (!slider_) return;
    // An attached slider deletes itself with its window.
    if (attached_)
        slider_->ForgetConnector();
    else
        delete slider_;
}

void CQFSliderConnector::OnSliderMoved(UINT, int32_t position) {
    updating_ = true;
    position_ = position;
    if (scaled_)
        OnSliderValue(position / 100.0);
    else
        OnSliderPosition(position);
    updating_ = false;
}

BOOL CQFSliderConnector::ShowSlider(int showCommand) {
    return slider_ && slider_->m_hWnd ? slider_->ShowWindow(showCommand) : FALSE;
}

BOOL CQFSliderConnector::ModifySliderStyle(DWORD remove, DWORD add, UINT flags) {
    return slider_ && slider_->m_hWnd ? slider_->ModifyStyle(remove, add, flags) : FALSE;
}

BOOL CQFSliderConnector::ModifySliderStyleEx(DWORD remove, DWORD add, UINT flags) {
    return slider_ && slider_->m_hWnd ? slider_->ModifyStyleEx(remove, add, flags) : FALSE;
}

bool CQFSliderConnector::HasTarget() const {
    return (slider_ && slider_->m_hWnd) || listener_;
}

void CQFSliderConnector::ShowPosition() {
    if (slider_ && slider_->m_hWnd) {
        slider_->SetPos(position_);
        slider_->SetRange(minimum_, maximum_, TRUE);
        slider_->SetPos(position_);
    }
    if (listener_) listener_->OnSliderPosition(position_);
}

bool CQFSliderConnector::AttachSlider(CWnd* dialog) {
    if (!sliderId_ || attached_ || !slider_ || !dialog || !dialog->m_hWnd) return false;
    if (!slider_->SubclassDlgItem(sliderId_, dialog)) return false;
    attached_ = true;
    slider_->SetRange(minimum_, maximum_, FALSE);
    buddyId_ = buddyField_ && buddyField_->m_hWnd ? static_cast<UINT>(buddyField_->GetDlgCtrlID()) : 0;
    slider_->SetPromptId(buddyId_);
    ShowPosition();
    return true;
}

bool CQFSliderConnector::SetPosition(int32_t position) {
    if (updating_) return true;
    position_ = position;
    if (!HasTarget()) return false;
    ShowPosition();
    return true;
}

bool CQFSliderConnector::SetValue(double value) {
    if (updating_) return true;
    return SetPosition(Scaled(value));
}

bool CQFSliderConnector::SetValueRange(double minimum, double maximum) {
    minimum_ = Scaled(minimum);
    maximum_ = Scaled(maximum);
    if (!HasTarget()) return false;
    if (slider_ && slider_->m_hWnd) slider_->SetRange(minimum_, maximum_, TRUE);
    ShowPosition();
    return true;
}

// --- CQFSlider

IMPLEMENT_DYNAMIC(CQFSlider, CSliderCtrl)

CQFSlider::CQFSlider(CQFSliderConnector* connector)
    : connector_(connector), windowBrush_(::CreateSolidBrush(::GetSysColor(COLOR_WINDOW))) {}

CQFSlider::~CQFSlider() {
    ::DeleteObject(windowBrush_);
}

void CQFSlider::PostNcDestroy() {
    CSliderCtrl::PostNcDestroy();
    if (connector_) connector_->ForgetSlider();
    delete this;
}

void CQFSlider::NotifyConnector() {
    if (connector_) connector_->OnSliderMoved(static_cast<UINT>(GetDlgCtrlID()), GetPos());
}

void CQFSlider::EndHover() {
    hover_ = tracking_ = false;
    if (CWnd* parent = GetParent()) parent->SendMessage(kPromptMessage, 0, 0);
    ResetStatusPrompt(m_hWnd);
}

LRESULT CQFSlider::CustomDraw(NMCUSTOMDRAW& draw) {
    if (draw.dwDrawStage == CDDS_PREPAINT) return CDRF_NOTIFYITEMDRAW;
    if (draw.dwDrawStage != CDDS_ITEMPREPAINT || draw.dwItemSpec != TBCD_CHANNEL) return CDRF_DODEFAULT;
    // The parent's background under the whole slider, and a sunken channel over it.
    CRect window;
    GetWindowRect(&window);
    CWnd* parent = GetParent();
    if (parent && parent->SendMessage(kDrawChildBackground, 0, 0) != 0) {
        Gdiplus::Graphics graphics(draw.hdc);
        ChildBackgroundTransform moved(graphics, m_hWnd, parent->m_hWnd);
        fm::SendWithAddresses(parent->m_hWnd, kDrawChildBackground, reinterpret_cast<WPARAM>(&graphics),
                              reinterpret_cast<LPARAM>(&window));
    }
    RECT channel = draw.rc;
    if (GetStyle() & TBS_VERT) {
        channel.left -= 1;
        channel.right += 1;
    } else {
        channel.top -= 2;
        channel.bottom += 2;
    }
    ::DrawEdge(draw.hdc, &channel, EDGE_SUNKEN, BF_RECT | BF_ADJUST);
    return CDRF_SKIPDEFAULT;
}

BOOL CQFSlider::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
    if (message == WM_HSCROLL || message == WM_VSCROLL) {
        NotifyConnector();
        if (pResult) *pResult = 0;
        return TRUE;
    }
    if (message == WM_NOTIFY) {
        auto* header = reinterpret_cast<NMHDR*>(lParam);
        if (header && header->code == NM_CUSTOMDRAW) {
            const LRESULT result = CustomDraw(*reinterpret_cast<NMCUSTOMDRAW*>(lParam));
            if (pResult) *pResult = result;
            return TRUE;
        }
    }
    return CSliderCtrl::OnChildNotify(message, wParam, lParam, pResult);
}

LRESULT CQFSlider::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == kIsSlider) return fm::kIdentifyAnswer;
    if (message == kUpdateData) return 1;
    switch (message) {
    case WM_ERASEBKGND:
        return 1;
    case WM_KEYDOWN:
        // Only the arrows move the slider.
        if (wParam != VK_LEFT && wParam != VK_RIGHT && wParam != VK_UP && wParam != VK_DOWN) return 0;
        CSliderCtrl::WindowProc(message, wParam, lParam);
        if (connector_) {
            NotifyConnector();
        } else if (CWnd* parent = GetParent()) {
            parent->PostMessage((GetStyle() & TBS_VERT) ? WM_VSCROLL : WM_HSCROLL,
                                MAKEWPARAM(TB_THUMBPOSITION, static_cast<WORD>(GetPos())),
                                reinterpret_cast<LPARAM>(m_hWnd));
        }
        return 0;
    case WM_MOUSEMOVE:
        if (!hover_) {
            hover_ = tracking_ = true;
            TRACKMOUSEEVENT track{sizeof(TRACKMOUSEEVENT), TME_LEAVE, m_hWnd, 0};
            ::TrackMouseEvent(&track);
            const UINT id = promptId_ ? promptId_ : static_cast<UINT>(GetDlgCtrlID());
            std::string prompt;
            if (id && persistence::util::LoadResourceText(id, prompt)) {
                prompt = prompt.substr(0, prompt.find('\n'));
                if (!prompt.empty())
                    if (CWnd* parent = GetParent())
                        parent->SendMessage(kPromptMessage, 0, reinterpret_cast<LPARAM>(prompt.c_str()));
            }
            ShowStatusPrompt(m_hWnd, id);
        }
        break;
    case WM_MOUSELEAVE:
        EndHover();
        return 0;
    case WM_KILLFOCUS: {
        const LRESULT result = CSliderCtrl::WindowProc(message, wParam, lParam);
        EndHover();
        return result;
    }
    default:
        break;
    }
    return CSliderCtrl::WindowProc(message, wParam, lParam);
}
