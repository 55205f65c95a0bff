// What the control's picture export shares between its files: the quality levels, the queued
// request of SaveBitmapAsHtmlString, the PicCompQuality setting, the view window fitting, the
// "data:" URLs and the dialogs' control ids.
#pragma once

#include "engine/scene/view.h"
#include "platform/gdiplus/gdiplus.h"
#include "platform/user32/user32.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace player {

// The supersampling factor of a quality level (0 to 3); 0 for any other level.
int PictureFactor(LONG quality);

// The largest picture side: the picture engine counts pixels in 16 bits.
inline constexpr LONG kMaxPictureSide = 65535;
// The largest side of a JPEG picture: libjpeg refuses anything larger.
inline constexpr LONG kMaxJpegSide = 65500;
// The largest side a picture saved under this name may have: JPEG files (".jpg", ".jpeg", no
// extension, or any extension whose encoder is the JPEG one) are smaller than the rest.
LONG MaxPictureSideFor(const std::string& file);

// Message 1103: render the queued requests (wParam the token, lParam the request, which the
// control's queue owns).
inline constexpr UINT kMessageBitmapRequest = WM_USER + 79;
struct BitmapRequest {
    CLSID encoder;
    uint32_t token;
    uint32_t quality;
    int32_t width;
    int32_t height;
    BOOL transparent;
};

// PicCompQuality (HKCU "Software\Halvik\WQ5 Player", a DWORD): read once per process, 80 when
// missing or of another type. The JPEG quality in percent and GDI+'s EncoderQuality.
DWORD PicCompQuality();
// Tests read the setting anew with this.
void ForgetPicCompQuality();

// The view window brought to the picture's aspect: the side that is too short grows about its
// centre; the unfitted window becomes the full window.
void FitViewWindow(ViewDesc& desc, int width, int height);

// The GDI+ encoder with exactly this MIME type; false when there is none.
bool FindEncoderByMimeType(const std::string& mimeType, CLSID* clsid);
// The MIME type of the encoder with this class id; empty when there is none.
std::string EncoderMimeType(const CLSID& clsid);

// "data:<MIME type>;base64,<the image's bytes>" of the image saved with the encoder; nothing when
// the encoder is unknown or saving fails.
std::optional<std::string> EncodeImageAsDataUrl(Gdiplus::Image* image, const CLSID& encoder);
// The bytes of a "data:" URL whose MIME type a GDI+ encoder has and whose data is Base64 (white
// space allowed); nothing for any other text.
std::optional<std::vector<BYTE>> DecodeDataUrlBytes(std::string_view text, std::string* mimeType = nullptr);
// The picture of such a URL, decoded by GDI+ (by content); null when the text or the picture does
// not decode. The caller deletes it.
Gdiplus::Bitmap* DecodeDataUrlImage(std::string_view text);

// The dialogs' controls (dialog 1330 and the save dialog's child template 220).
inline constexpr WORD kDialogPictureProperties = 1330, kTemplatePictureSave = 220;
inline constexpr int kControlWidth = 220, kControlHeight = 221, kControlQualityLow = 240,
                     kControlQualityMedium = 241, kControlQualityHigh = 242;
// What the save dialogs edit.
struct PictureSaveParams {
    int width = 0;
    int height = 0;
    double aspect = 1.0; // height / width of the control's client area
    int quality = 0;     // 0 to 2
    // The largest width and height the dialog lets through.
    int maxSide = kMaxPictureSide;
};
// The dialog procedure both dialogs share (its lParam at WM_INITDIALOG: the PictureSaveParams, or
// the save dialog's OPENFILENAMEA holding them as custom data).
INT_PTR CALLBACK PictureParamsDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
// The largest width the width edit takes: neither side may exceed params.maxSide.
int MaxDialogWidth(const PictureSaveParams& params);
// Dialog 1330 over the owner; true when the user pressed OK (the parameters hold the choice). Its
// picture is always a JPEG, so its sides stop at kMaxJpegSide.
bool EditPictureSaveParams(HWND owner, PictureSaveParams& params);

} // namespace player
