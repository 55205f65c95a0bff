// The pictures of the plant details.
#include "converter/dbui/plant_pictures.h"

#include "framework/app/qf_winapp.h"
#include "platform/base/utf.h"
#include "platform/gdiplus/gdiplus.h"
#include "platform/mfc/gdi_objects.h"

BEGIN_MESSAGE_MAP(CPlantPictureSlot, CStatic)
ON_WM_PAINT()
ON_WM_ERASEBKGND()
END_MESSAGE_MAP()

void DimImage(Gdiplus::Image* image) {
    if (!image) return;
    Gdiplus::Graphics graphics(image);
    Gdiplus::SolidBrush white{Gdiplus::Color(0xC0FFFFFF)};
    graphics.FillRectangle(&white, 0, 0, static_cast<INT>(image->GetWidth()),
                           static_cast<INT>(image->GetHeight()));
}

Gdiplus::Bitmap* CopyImage(Gdiplus::Image* image) {
    if (!image || image->GetWidth() == 0 || image->GetHeight() == 0) return nullptr;
    const auto width = static_cast<INT>(image->GetWidth()), height = static_cast<INT>(image->GetHeight());
    auto* copy = new Gdiplus::Bitmap(width, height, Gdiplus::PixelFormat32bppARGB);
    Gdiplus::Graphics graphics(copy);
    graphics.DrawImage(image, 0, 0, width, height);
    return copy;
}

Gdiplus::Bitmap* LoadPictureFile(const char* path) {
    if (!path || !*path) return nullptr;
    const std::u16string wide = platform::base::Utf8ToUtf16(path);
    Gdiplus::Bitmap* bitmap = Gdiplus::Bitmap::FromFile(wide.c_str());
    if (bitmap && (bitmap->GetLastStatus() != Gdiplus::Ok || bitmap->GetWidth() == 0)) {
        delete bitmap;
        return nullptr;
    }
    return bitmap;
}

Gdiplus::Bitmap* ComposeColourSwatches(Gdiplus::Image* strip, const std::vector<int>& numbers) {
    if (!strip || numbers.empty()) return nullptr;
    const auto cell = static_cast<INT>(strip->GetWidth() / 14), height = static_cast<INT>(strip->GetHeight());
    if (cell <= 0 || height <= 0) return nullptr;
    auto* swatches =
        new Gdiplus::Bitmap(static_cast<INT>(numbers.size()) * cell, height, Gdiplus::PixelFormat32bppARGB);
    Gdiplus::Graphics graphics(swatches);
    for (size_t k = 0; k < numbers.size(); ++k) {
        const int n = numbers[k];
        if (n < 1 || n > 14) continue; // 0: no colour, an empty place
        graphics.DrawImage(strip, static_cast<INT>(k) * cell, 0, cell * (n - 1), 0, cell, height,
                           Gdiplus::UnitPixel);
    }
    return swatches;
}

CPlantPictureSlot::~CPlantPictureSlot() = default;

void CPlantPictureSlot::SetImage(Gdiplus::Bitmap* image) {
    image_.reset(image);
    if (m_hWnd) Invalidate();
}

bool CPlantPictureSlot::SetPicture(uint32_t pictureId) {
    std::unique_ptr<Gdiplus::Image> picture(LoadAppBitmap(pictureId));
    SetImage(CopyImage(picture.get()));
    return image_ != nullptr;
}

void CPlantPictureSlot::Dim() {
    DimImage(image_.get());
    if (m_hWnd) Invalidate();
}

void CPlantPictureSlot::SizeToImage() {
    if (!image_ || !m_hWnd) return;
    SetWindowPos(nullptr, 0, 0, static_cast<int>(image_->GetWidth()), static_cast<int>(image_->GetHeight()),
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void CPlantPictureSlot::SetCentred(bool centred) {
    centred_ = centred;
    if (m_hWnd) Invalidate();
}

void CPlantPictureSlot::SetNote(const char* note) {
    note_ = note ? note : "";
    if (m_hWnd) Invalidate();
}

BOOL CPlantPictureSlot::OnEraseBkgnd(CDC*) {
    return TRUE; // OnPaint covers the whole slot
}

void CPlantPictureSlot::OnPaint() {
    CPaintDC dc(this);
    CRect client;
    GetClientRect(&client);
    dc.FillSolidRect(&client, ::GetSysColor(COLOR_BTNFACE));
    if (image_) {
        const auto width = static_cast<int>(image_->GetWidth()),
                   height = static_cast<int>(image_->GetHeight());
        const int x = centred_ ? (client.Width() - width) / 2 : 0;
        const int y = centred_ ? (client.Height() - height) / 2 : 0;
        Gdiplus::Graphics graphics(dc.m_hDC);
        graphics.DrawImage(image_.get(), x, y, width, height);
    }
    if (!note_.IsEmpty()) {
        dc.SetBkMode(TRANSPARENT);
        dc.SetTextColor(RGB(255, 0, 0));
        CFont* old = nullptr;
        if (CWnd* parent = GetParent())
            if (CFont* font = parent->GetFont()) old = dc.SelectObject(font);
        dc.DrawText(note_, &client, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
        if (old) dc.SelectObject(old);
    }
}
