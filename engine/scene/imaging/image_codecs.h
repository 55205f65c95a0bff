// Lists of the GDI+ image codecs, with lookups and file-dialog filters, and a holder of GDI+ images
// that steps through the frames of animated ones.
#pragma once

#include "platform/gdiplus/gdiplus.h"

#include <string>
#include <vector>

namespace Gdiplus {

// Pseudo entries the lists can carry in front of the system's codecs.
// {BF8D2ECF-A402-49C2-B3B1-DD6A10744E71}
constexpr CLSID kJpeg2000CodecClsid{
    0xBF8D2ECF, 0xA402, 0x49C2, {0xB3, 0xB1, 0xDD, 0x6A, 0x10, 0x74, 0x4E, 0x71}};
// {FE8FC5FA-FF67-4BCF-A018-3BE402FEB515}
constexpr CLSID kWmfPseudoCodecClsid{
    0xFE8FC5FA, 0xFF67, 0x4BCF, {0xA0, 0x18, 0x3B, 0xE4, 0x02, 0xFE, 0xB5, 0x15}};
// {5952E40C-FF58-4589-91A7-990BCA447E50}
constexpr CLSID kEmfPseudoCodecClsid{
    0x5952E40C, 0xFF58, 0x4589, {0x91, 0xA7, 0x99, 0x0B, 0xCA, 0x44, 0x7E, 0x50}};

class CqpImageCodecs {
public:
    virtual ~CqpImageCodecs() = default;
    CqpImageCodecs(const CqpImageCodecs&) = delete;
    CqpImageCodecs& operator=(const CqpImageCodecs&) = delete;

    UINT Count() const { return static_cast<UINT>(entries_.size()); }
    const ImageCodecInfo& Entry(UINT index) const { return entries_.at(index); }

    // Compares the MIME type (8-bit text, thread code page) case-sensitively with each entry's, in
    // list order, and copies the class id of the first match. A null text finds nothing.
    bool GetCodecByMimeType(const char* mimeType, CLSID* clsid) const;
    // The first entry with that format id, or null.
    const ImageCodecInfo* FindByFormatId(const GUID& formatId) const;

protected:
    enum class Kind { Decoders, Encoders };
    // Reads the system list; without keepGif the GIF entry goes; then the JPEG-2000 entry (when
    // asked), the WMF entry (with a WMF name) and the EMF entry (with an EMF name) go in front, in
    // this order. When the number of codecs cannot be read the list stays empty; when their
    // records cannot be read it holds the pseudo entries alone.
    CqpImageCodecs(Kind kind, const WCHAR* wmfName, const WCHAR* emfName, bool keepGif, bool addJpeg2000);

    std::vector<ImageCodecInfo> entries_;

private:
    std::vector<BYTE> system_; // the system's records and the strings they point to
    std::u16string wmfName_;
    std::u16string emfName_;
    bool keepGif_;
};

class CqpImageDecoders : public CqpImageCodecs {
public:
    // The engine's own lists: no names, GIF kept, no JPEG-2000 entry.
    CqpImageDecoders(const WCHAR* wmfName = nullptr, const WCHAR* emfName = nullptr, bool keepGif = true,
                     bool addJpeg2000 = false)
        : CqpImageCodecs(Kind::Decoders, wmfName, emfName, keepGif, addJpeg2000) {}
    // Appends the title, a zero character, every entry's extension separated by ";", and a final
    // zero character.
    void BuildOpenFilter(std::u16string& out, const WCHAR* title) const;
};

class CqpImageEncoders : public CqpImageCodecs {
public:
    CqpImageEncoders(const WCHAR* wmfName = nullptr, const WCHAR* emfName = nullptr, bool keepGif = true,
                     bool addJpeg2000 = false)
        : CqpImageCodecs(Kind::Encoders, wmfName, emfName, keepGif, addJpeg2000) {}
    // Appends, for every entry, its description, the separator, its extension and the separator.
    void BuildSaveFilter(std::u16string& out, const WCHAR* separator) const;
};

// Looks the MIME type up in a decoder list; returns out (unchanged when not found).
CLSID* GetDecoderClsidByMimeType(CLSID* out, const char* mimeType);
// The class id of "image/png", taken from the decoder list on first use (GDI+'s PNG codec has one
// class id for both directions) and kept for the life of the process.
const CLSID& GetPngEncoderClsid();

struct QpAnimationInfo {
    bool animated;
    UINT frameCount;
    UINT currentFrame;
    UINT firstFrameDelay; // hundredths of a second
    WORD loopCount;
};

// Holds a GDI+ image (owning it or not). Failed GDI+ calls leave their status in the image.
class CqpImageWrapper {
public:
    CqpImageWrapper(Image* image = nullptr, bool owns = true) : image_(image), owns_(owns) {}
    virtual ~CqpImageWrapper();
    CqpImageWrapper(const CqpImageWrapper&) = delete;
    CqpImageWrapper& operator=(const CqpImageWrapper&) = delete;

    Image* GetImage() const { return image_; }
    // Nothing for the image already held; otherwise the old one goes (when owned) and the
    // animation information is read again on demand.
    void SetImage(Image* image, bool owns);

    bool IsAnimated();
    // The animated flag; fills the record when one is given.
    bool GetAnimationInfo(QpAnimationInfo* info);
    // The property (malloc, the caller frees it); false when it is missing or, with an expected
    // type other than 0, of another type.
    bool GetPropertyItem(PROPID id, PropertyItem** item, WORD expectedType = 0);
    // The next frame; past the last one false, unless wrap starts again at the first.
    bool NextFrame(bool wrap);
    // The first frame's delay in milliseconds, or the default when not animated or without delay.
    UINT GetFrameDelay(UINT defaultMilliseconds);

private:
    void ReadAnimationInfo();

    bool animated_ = false;
    UINT frameCount_ = 0;
    UINT currentFrame_ = 0;
    UINT firstFrameDelay_ = 0;
    WORD loopCount_ = 0;
    bool infoValid_ = false;
    Image* image_;
    bool owns_;
};

} // namespace Gdiplus
