// The "Save bitmap" dialog: the standard save dialog with the picture's properties below it
// (template 220), and dialog 1330, the same properties on their own. The width edit sets the
// height from the aspect of the control's client area.
#include "platform/comdlg32/commdlg.h"
#include "platform/user32/dialogs.h"
#include "platform/user32/standard_controls.h"
#include "platform/win32/files.h"
#include "player/control/control.h"
#include "player/control/picture_export.h"
#include "player/engine/player_engine.h"

#include <algorithm>
#include <cstring>

namespace player {

namespace {

// Set while the dialog fills its own edits, so their change notifications change nothing.
constexpr int kFilling = 1;

PictureSaveParams* ParamsOf(HWND dialog) {
    return reinterpret_cast<PictureSaveParams*>(GetWindowLongPtrA(dialog, DWLP_USER));
}

void ShowMaximumWidth(HWND owner, int width) {
    const std::string text = FormatProgress(ControlString(kStringMaximumWidth), width, 0);
    MessageBoxA(owner, text.c_str(), ControlString(kStringErrorCaption).c_str(), MB_OK);
}

int HeightOf(const PictureSaveParams& params, int width) {
    return static_cast<int>(width * params.aspect + 0.5);
}

void ShowHeight(HWND dialog, const PictureSaveParams& params) {
    SetPropA(dialog, "WQ5Filling", reinterpret_cast<HANDLE>(static_cast<intptr_t>(kFilling)));
    SetDlgItemInt(dialog, kControlHeight, static_cast<UINT>(params.height), FALSE);
    RemovePropA(dialog, "WQ5Filling");
}

void WidthChanged(HWND dialog, PictureSaveParams& params) {
    BOOL translated = FALSE;
    const UINT value = GetDlgItemInt(dialog, kControlWidth, &translated, FALSE);
    if (!translated) return;
    const int largest = MaxDialogWidth(params);
    if (value > static_cast<UINT>(largest)) {
        params.width = largest;
        ShowMaximumWidth(dialog, largest);
        SetDlgItemInt(dialog, kControlWidth, static_cast<UINT>(largest), FALSE);
    } else {
        params.width = static_cast<int>(value);
    }
    params.height = HeightOf(params, params.width);
    ShowHeight(dialog, params);
}

} // namespace

int MaxDialogWidth(const PictureSaveParams& params) {
    // A tall client area makes the height the larger side: the width stops where the height
    // reaches the limit.
    int width = params.maxSide;
    if (params.aspect > 1.0)
        width = std::min(width, static_cast<int>((params.maxSide + 0.5) / params.aspect) + 1);
    while (width > 0 && HeightOf(params, width) > params.maxSide)
        --width;
    return width;
}

INT_PTR CALLBACK PictureParamsDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_INITDIALOG: {
        auto* params = reinterpret_cast<PictureSaveParams*>(lParam);
        SetWindowLongPtrA(dialog, DWLP_USER, reinterpret_cast<LONG_PTR>(params));
        if (!params) return TRUE;
        SetPropA(dialog, "WQ5Filling", reinterpret_cast<HANDLE>(static_cast<intptr_t>(kFilling)));
        SetDlgItemInt(dialog, kControlWidth, static_cast<UINT>(params->width), FALSE);
        SetDlgItemInt(dialog, kControlHeight, static_cast<UINT>(params->height), FALSE);
        RemovePropA(dialog, "WQ5Filling");
        CheckRadioButton(dialog, kControlQualityLow, kControlQualityHigh,
                         kControlQualityLow + std::clamp(params->quality, 0, 2));
        return TRUE;
    }
    case WM_COMMAND: {
        PictureSaveParams* params = ParamsOf(dialog);
        const int id = LOWORD(wParam);
        const int code = HIWORD(wParam);
        if (params && id >= kControlQualityLow && id <= kControlQualityHigh && code == BN_CLICKED) {
            params->quality = id - kControlQualityLow;
            return TRUE;
        }
        if (params && id == kControlWidth && code == EN_CHANGE && !GetPropA(dialog, "WQ5Filling")) {
            WidthChanged(dialog, *params);
            return TRUE;
        }
        if (id == IDOK || id == IDCANCEL) {
            // The child of the save dialog has no buttons of its own; its dialog ends itself.
            if (GetWindowLongA(dialog, GWL_STYLE) & WS_CHILD) return FALSE;
            EndDialog(dialog, id);
            return TRUE;
        }
        return FALSE;
    }
    default:
        return FALSE;
    }
}

namespace {

// The save dialog's hook: its child's WM_INITDIALOG brings the OPENFILENAMEA whose custom data
// holds the parameters.
UINT_PTR CALLBACK SaveDialogHook(HWND child, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_INITDIALOG) {
        const auto* dialog = reinterpret_cast<const OPENFILENAMEA*>(lParam);
        return static_cast<UINT_PTR>(
            PictureParamsDialogProc(child, message, wParam, dialog ? dialog->lCustData : 0));
    }
    return static_cast<UINT_PTR>(PictureParamsDialogProc(child, message, wParam, lParam));
}

} // namespace

bool EditPictureSaveParams(HWND owner, PictureSaveParams& params) {
    params.maxSide = std::min<int>(params.maxSide, kMaxJpegSide);
    return DialogBoxParamA(ControlResourceModule(), MakeIntResource(kDialogPictureProperties), owner,
                           &PictureParamsDialogProc, reinterpret_cast<LPARAM>(&params)) == IDOK;
}

void CPreviewCtrl::SaveBitmapDialog() {
    if (m_hWnd) RedrawWindow(m_hWnd, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    RECT client{};
    if (m_hWnd) GetClientRect(m_hWnd, &client);
    PictureSaveParams params;
    params.width = client.right - client.left;
    params.height = client.bottom - client.top;
    params.aspect = params.width > 0 ? static_cast<double>(params.height) / params.width : 1.0;
    params.quality = 0;

    const std::string title = ControlString(kStringSaveBitmapTitle);
    ImageEncoderList encoders;
    std::string filter;
    DWORD filterIndex = 1;
    if (GetImageEncoderList(&encoders)) {
        BuildEncoderFilter(encoders, &filter, '|');
        CLSID jpeg{};
        if (FindEncoderByExtension(encoders, ".JPG", &jpeg))
            for (UINT i = 0; i < encoders.count; ++i)
                if (std::memcmp(&encoders.Items()[i].Clsid, &jpeg, sizeof jpeg) == 0) {
                    filterIndex = i + 1;
                    break;
                }
    }
    std::replace(filter.begin(), filter.end(), '|', '\0');
    filter.push_back('\0');

    // The protected-mode save functions of the browser do not exist here: the standard dialog.
    char file[MAX_PATH] = {};
    OPENFILENAMEA dialog{};
    dialog.lStructSize = 88;
    dialog.hwndOwner = m_hWnd;
    dialog.hInstance = ControlResourceModule();
    dialog.lpstrFilter = filter.c_str();
    dialog.nFilterIndex = filterIndex;
    dialog.lpstrFile = file;
    dialog.nMaxFile = sizeof file;
    dialog.lpstrInitialDir = pictureFolder_.empty() ? nullptr : pictureFolder_.c_str();
    dialog.lpstrTitle = title.c_str();
    dialog.lpstrDefExt = "JPG";
    dialog.Flags = OFN_OVERWRITEPROMPT | OFN_HIDEREADONLY | OFN_ENABLEHOOK | OFN_ENABLETEMPLATE |
                   OFN_NOREADONLYRETURN | OFN_EXPLORER;
    dialog.lpTemplateName = MakeIntResource(kTemplatePictureSave);
    dialog.lpfnHook = &SaveDialogHook;
    dialog.lCustData = reinterpret_cast<LPARAM>(&params);
    if (!GetSaveFileNameA(&dialog)) return;

    const std::string chosen = file;
    VARIANT_BOOL saved = VARIANT_FALSE;
    // The edit lets any picture through; a JPEG is smaller, which the user learns here, before
    // the chosen file is touched.
    const LONG largest = MaxPictureSideFor(chosen);
    if (params.width > largest || params.height > largest) {
        PictureSaveParams limited = params;
        limited.maxSide = static_cast<int>(largest);
        ShowMessageBox(FormatProgress(ControlString(kStringMaximumWidth), MaxDialogWidth(limited), 0),
                       ControlString(kStringErrorCaption), MB_OK);
    } else {
        DeleteFileA(chosen.c_str());
        // The user chose the file in the dialog: no script named it.
        if (params.width <= 0 || params.height <= 0 ||
            FAILED(
                SavePictureFile(params.quality, false, params.width, params.height, chosen, false, &saved)) ||
            !saved)
            ShowMessageBox(ControlString(kStringImageNotSaved), ControlString(kStringErrorCaption), MB_OK);
    }
    const size_t cut = chosen.find_last_of("/\\");
    if (cut != std::string::npos) pictureFolder_ = chosen.substr(0, std::min<size_t>(cut, MAX_PATH - 1));
}

} // namespace player
