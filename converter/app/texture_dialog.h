// The converter's texture file dialog: the framework's texture dialog with a check box that shows
// and changes the texture's no-embed protection, kept in the ".texdef" file beside the texture.
#pragma once

#include "api/wrappers/qvh_wrappers.h"
#include "framework/dialogs/files/file_dialogs.h"

#include <string>

// Writes "Texture"/"WriteProtected" as "1" or "0" into the texture's ".texdef" file; true when the
// value was written.
bool WriteTextureWriteProtected(const char* path, bool value);
// Stores the texture's no-embed flag for the file when it differs from what is stored; false for
// no texture, an empty path or a value that could not be written.
bool UpdateTextureProtection(const qornvis::qvhTextureWrapper& texture, const char* path);

class Cwq5ConversionTextureDialog : public CQFTextureFileDialog {
public:
    Cwq5ConversionTextureDialog(LPCSTR fileName, CWnd* parent, LPCSTR textureName = nullptr);

    // The texture of the selected file; false when the name is empty or the file cannot be read
    // or loaded.
    bool LoadSelectedTexture(qornvis::qvhTextureWrapper& texture);
    // The check box is enabled exactly for a texture that loads, and checked by its flag.
    void RefreshProtectionBox();

    void OnInitDone() override;
    void OnFileNameChange() override;
    void OnFolderChange() override;

protected:
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

private:
    void OnProtectionClicked();
};
