// The control's own resources: its texts in the user interface language (the English text is
// the fallback when the library carries no such string) and its cursors.
#pragma once

#include "platform/user32/user32.h"

#include <span>
#include <string>

namespace player {

enum ControlStringId : unsigned {
    kStringSelectTexturePath = 119,
    kStringErrorCaption = 123,   // "wq5 player"
    kStringCannotPrint = 132,    // "The 3D graphics can not be printed on this device."
    kStringProcessAborted = 149, // "Process aborted..."
    kStringMenuForPreview = 154, // "Switch to 2D/preview display"
    kStringMenuFor3D = 155,      // "Switch to 3D/object display"
    kStringLanguageLength = 1280,
    kStringVersionCheckCaption = 1320,
    kStringNoDirect3D = 1326,
    kStringPrintingImage = 32806,
    kStringPrintingFormat = 32807, // "(%d%%)"
};

// The texts of the control bars, the download panel and the shadow calculation.
enum ControlBarStringId : unsigned {
    kStringPanelInformation = 130, // the download panel's information text
    kStringMakerAddress = 133,     // the address of the maker's web site
    kStringLoadingGeometry = 146,  // "Loading 3D geometry"
    kStringLoadingTextures = 147,  // "Loading textures"
    kStringCancel = 148,           // "Cancel"
    kStringByteOfByte = 150,       // "%lu Byte of %lu Byte"
    kStringLoadingBackground = 1299,
    kStringShadowsTitle = 32801,  // "Calculating shadows"
    kStringShadowsFormat = 32802, // "(%d%%)"
    kStringSmoothingNotice = 32803,
    kStringNoticeCaption = 32804, // "wq5 player notice"
};

// The module whose resources the control reads (its library, or the program it is linked into).
HMODULE ControlResourceModule();
// The texts of the picture export.
enum PictureStringId : unsigned {
    kStringSaveBitmapTitle = 1288, // "Save bitmap"
    kStringMaximumWidth = 1293,    // the width edit's cap, "%d" the largest width
    kStringCouldNotCreate = 1294,  // "%s" the file name
    kStringInvalidSize = 1295,     // "Invalid file size!"
    kStringBitmapCreated = 1297,   // the progress title
    kStringBitmapPercent = 1298,   // "(%d%%)"
    kStringImageNotSaved = 1327,   // "The image could not be saved!"
};

// The text in the thread code page; empty for a number the control does not know.
std::string ControlString(unsigned id);

// The module cursors by cursor type (wq5CursorLink 16 to wq5CursorErase 36).
inline constexpr int kFirstModuleCursor = 16;
inline constexpr int kModuleCursorCount = 21;
// The cursor of that type from the library's resources; null for another type or when the
// library carries none.
HCURSOR LoadModuleCursor(int cursorType);
// The mark a degraded frame shows (bitmap 1314); null when the library carries none.
inline constexpr WORD kDegradedMarkBitmap = 1314;
HBITMAP LoadModuleBitmap(WORD id);
// The picture of the download panel (bitmap 216) and the icons of the animation buttons.
inline constexpr WORD kPanelBitmap = 216, kStartAnimationIcon = 208, kStopAnimationIcon = 210;
// The icon from the library's resources at width x height; null when the library carries none.
HICON LoadModuleIcon(WORD id, int width, int height);
// The frame drawn around the magnifier's lens (resource "IMAGE" 32809, a PNG).
inline constexpr WORD kMagnifierFrameImage = 32809;
// The bytes of the library's resource of type "IMAGE" with that number; empty when it carries
// none.
std::span<const BYTE> LoadModuleImage(WORD id);

} // namespace player
