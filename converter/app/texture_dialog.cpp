/*
 * Keeps a check box in a texture file dialog in step with the selected texture and stores a
 * changed flag beside the file. The handlers for initialisation, file name and folder let the base
 * dialog work first, then load the selected texture and set the box from it. A click goes the
 * other way: the texture is loaded, its flag changed and the definition file brought up to date,
 * after which the box is set again. No texture is kept between events, so each of them starts from
 * the selected file.
 */
#include "converter/app/texture_dialog.h"

#include "converter/settings/texture_protection.h"
#include "engine/scene/texture.h"
#include "engine/scene/util/file_helpers.h"
#include "framework/resources/resource_ids.h"
#include "platform/mfc/exceptions.h"
#include "platform/user32/user32.h"
#include "platform/win32/profile.h"

bool WriteTextureWriteProtected(const char* path, bool value) {
    if (!path || !*path) return false;
    const std::string definition = std::string(path) + kTextureDefinitionSuffix;
    return WritePrivateProfileStringA(kTextureDefinitionSection, kWriteProtectedKey, value ? "1" : "0",
                                      definition.c_str()) != FALSE;
}

bool UpdateTextureProtection(const qornvis::qvhTextureWrapper& texture, const char* path) {
    if (!texture.Get() || !path || !*path) return false;
    const bool noEmbed = texture.GetNoEmbed();
    // Any stored value but 0 counts as protected. When it already agrees with the flag, the
    // definition file is left alone and the call still succeeds.
    if ((ReadTextureWriteProtected(path) != 0) == noEmbed) return true;
    return WriteTextureWriteProtected(path, noEmbed);
}

Cwq5ConversionTextureDialog::Cwq5ConversionTextureDialog(LPCSTR fileName, CWnd* parent, LPCSTR textureName)
    : CQFTextureFileDialog(TRUE, nullptr, fileName, OFN_FILEMUSTEXIST | OFN_HIDEREADONLY, nullptr, parent,
                           IDD_CONV_TEXTURE_FILE, IDC_FILE_PREVIEW, textureName) {}

bool Cwq5ConversionTextureDialog::LoadSelectedTexture(qornvis::qvhTextureWrapper& texture) {
    // The texture held so far goes first, so after a false answer the wrapper holds no old
    // texture.
    texture.Release();
    const std::string path = GetCurrentPath();
    if (path.empty() || !IsFileReadable(path.c_str())) return false;
    Texture_* loaded = nullptr;
    if (FAILED(LoadTexture(path.c_str(), nullptr, &loaded)) || !loaded) return false;
    texture.Attach(loaded, false);
    return true;
}

void Cwq5ConversionTextureDialog::RefreshProtectionBox() {
    // Without a window or the control there is nothing to set, and the texture is not loaded at
    // all.
    HWND box = m_hWnd ? ::GetDlgItem(m_hWnd, IDC_CONV_TEXTURE_NO_EMBED) : nullptr;
    if (!box) return;
    qornvis::qvhTextureWrapper texture;
    const bool loaded = LoadSelectedTexture(texture);
    ::EnableWindow(box, loaded ? TRUE : FALSE);
    ::SendMessageA(box, BM_SETCHECK, loaded && texture.GetNoEmbed() ? BST_CHECKED : BST_UNCHECKED, 0);
}

void Cwq5ConversionTextureDialog::OnInitDone() {
    CQFTextureFileDialog::OnInitDone();
    RefreshProtectionBox();
}

void Cwq5ConversionTextureDialog::OnFileNameChange() {
    CQFTextureFileDialog::OnFileNameChange();
    RefreshProtectionBox();
}

void Cwq5ConversionTextureDialog::OnFolderChange() {
    CQFTextureFileDialog::OnFolderChange();
    RefreshProtectionBox();
}

BOOL Cwq5ConversionTextureDialog::OnCommand(WPARAM wParam, LPARAM lParam) {
    if (LOWORD(wParam) == IDC_CONV_TEXTURE_NO_EMBED && HIWORD(wParam) == BN_CLICKED) {
        OnProtectionClicked();
        return TRUE;
    }
    return CQFTextureFileDialog::OnCommand(wParam, lParam);
}

void Cwq5ConversionTextureDialog::OnProtectionClicked() {
    HWND box = ::GetDlgItem(m_hWnd, IDC_CONV_TEXTURE_NO_EMBED);
    const LRESULT state = ::SendMessageA(box, BM_GETCHECK, 0, 0);
    if (state == BST_INDETERMINATE) return;
    qornvis::qvhTextureWrapper texture;
    if (LoadSelectedTexture(texture) && (state == BST_CHECKED) != texture.GetNoEmbed()) {
        SetTextureNoEmbed(texture.Get(), state == BST_CHECKED ? 1 : 0);
        if (!UpdateTextureProtection(texture, GetCurrentPath().c_str()))
            AfxMessageBox(IDS_CONV_TEXTURE_PROTECTION_FAILED, MB_OK | MB_ICONERROR,
                          IDS_CONV_TEXTURE_PROTECTION_FAILED);
    }
    // Runs after a failed write too, so the box shows the flag of the texture as it loads now, not
    // simply the state that was clicked.
    RefreshProtectionBox();
}
