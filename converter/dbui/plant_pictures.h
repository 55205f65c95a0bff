// The pictures of the plant details: dimming a symbol (white at alpha 192 over it), loading a
// picture file, composing the flower colour swatches, and the picture slot the details dialog
// shows its pictograms, symbols, swatches and the plant's picture in.
//
// The slot stands in for the framework's image buttons, which the dialog's image controls will
// derive from: it holds one picture, draws it at its top-left corner or centred, and can write a
// red note over it.
#pragma once

#include "platform/mfc/cstring.h"
#include "platform/mfc/dialog.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace Gdiplus {
class Bitmap;
class Image;
} // namespace Gdiplus

// Fills the whole image with white at alpha 192 (ARGB 0xC0FFFFFF).
void DimImage(Gdiplus::Image* image);
// A new 32-bit ARGB copy of the image (null for none).
Gdiplus::Bitmap* CopyImage(Gdiplus::Image* image);
// The picture file (a path of the ANSI code page) as a new bitmap; null when it does not load.
Gdiplus::Bitmap* LoadPictureFile(const char* path);
// The swatches of the colour numbers side by side: the strip holds 14 equal cells, number n
// (1 to 14) shows cell n; 0 leaves its place empty. Null without numbers or strip.
Gdiplus::Bitmap* ComposeColourSwatches(Gdiplus::Image* strip, const std::vector<int>& numbers);

class CPlantPictureSlot : public CStatic {
public:
    CPlantPictureSlot() = default;
    ~CPlantPictureSlot() override;
    CPlantPictureSlot(const CPlantPictureSlot&) = delete;
    CPlantPictureSlot& operator=(const CPlantPictureSlot&) = delete;

    // Takes the picture (null: none) and repaints.
    void SetImage(Gdiplus::Bitmap* image);
    // The picture of a resource number, as the application loads it; false when missing.
    bool SetPicture(uint32_t pictureId);
    Gdiplus::Bitmap* Image() const { return image_.get(); }
    void Dim();
    // The window takes the picture's size, its top-left corner staying.
    void SizeToImage();
    void SetCentred(bool centred);
    void SetNote(const char* note);
    const CString& Note() const { return note_; }

protected:
    void OnPaint();
    BOOL OnEraseBkgnd(CDC* dc);
    DECLARE_MESSAGE_MAP()

private:
    std::unique_ptr<Gdiplus::Bitmap> image_;
    bool centred_ = false;
    CString note_;
};
