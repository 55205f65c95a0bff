// Codec lists and the image holder.
#include "engine/scene/imaging/image_codecs.h"

#include "platform/win32/text.h"

#include <cstdlib>
#include <cstring>
#include <mutex>

namespace Gdiplus {
namespace {

// Merges the system's GDI+ codecs with optional added entries into one list, answers MIME, format
// and file-filter queries from it, and holds one image with its animation data. The entries are
// shallow copies whose text lives in system_, in the name members or in the constants below, so
// those buffers must stay unchanged while entries_ is in use. The image holder reads the animation
// data on the first query after SetImage and keeps it until the image changes.
const char16_t kJpeg2000Name[] = u"JPEG2000";
const char16_t kJpegExtension[] = u"*.jpg";
const char16_t kJpegMime[] = u"image/jpeg";
const char16_t kWmfExtension[] = u"*.wmf";
const char16_t kWmfMime[] = u"image/wmf";
const char16_t kEmfExtension[] = u"*.emf";
const char16_t kEmfMime[] = u"image/emf";
const char16_t kEmpty[] = u"";

ImageCodecInfo Pseudo(const CLSID& clsid, const GUID& format, const WCHAR* name, const WCHAR* extension,
                      const WCHAR* mime) {
    ImageCodecInfo info{};
    info.Clsid = clsid;
    info.FormatID = format;
    info.CodecName = name;
    info.DllName = kEmpty;
    info.FormatDescription = name;
    info.FilenameExtension = extension;
    info.MimeType = mime;
    return info;
}

} // namespace

CqpImageCodecs::CqpImageCodecs(Kind kind, const WCHAR* wmfName, const WCHAR* emfName, bool keepGif,
                               bool addJpeg2000)
    : keepGif_(keepGif) {
    UINT count = 0, size = 0;
    const Status sized = kind == Kind::Decoders ? GdipGetImageDecodersSize(&count, &size)
                                                : GdipGetImageEncodersSize(&count, &size);
    if (sized != Ok) return;
    bool read = false;
    // size covers the records and the strings they point to, which share the buffer, so it is
    // normally larger than count records.
    if (count && size >= count * sizeof(ImageCodecInfo)) {
        system_.resize(size);
        auto* records = reinterpret_cast<ImageCodecInfo*>(system_.data());
        read = (kind == Kind::Decoders ? GdipGetImageDecoders(count, size, records)
                                       : GdipGetImageEncoders(count, size, records)) == Ok;
        if (read)
            for (UINT i = 0; i < count; ++i)
                if (keepGif_ || records[i].FormatID != ImageFormatGIF) entries_.push_back(records[i]);
    }
    std::vector<ImageCodecInfo> front;
    if (addJpeg2000)
        front.push_back(
            Pseudo(kJpeg2000CodecClsid, kJpeg2000CodecClsid, kJpeg2000Name, kJpegExtension, kJpegMime));
    if (wmfName) {
        // The name is copied before c_str() is taken, so the entry points at text this object owns
        // and not at the caller's.
        wmfName_ = wmfName;
        front.push_back(
            Pseudo(kWmfPseudoCodecClsid, ImageFormatWMF, wmfName_.c_str(), kWmfExtension, kWmfMime));
    }
    if (emfName) {
        emfName_ = emfName;
        front.push_back(
            Pseudo(kEmfPseudoCodecClsid, ImageFormatEMF, emfName_.c_str(), kEmfExtension, kEmfMime));
    }
    // Added entries go first, and both lookups take the first match, so they win over a system
    // codec with the same MIME type or format.
    entries_.insert(entries_.begin(), front.begin(), front.end());
}

bool CqpImageCodecs::GetCodecByMimeType(const char* mimeType, CLSID* clsid) const {
    if (!mimeType) return false;
    const int n = MultiByteToWideChar(CP_THREAD_ACP, 0, mimeType, -1, nullptr, 0);
    if (n <= 0) return false;
    std::u16string wide(static_cast<size_t>(n), u'\0');
    MultiByteToWideChar(CP_THREAD_ACP, 0, mimeType, -1, wide.data(), n);
    // With length -1 the count includes the closing zero: image/png gives 10, and cutting back to
    // 9 makes the comparison with the entry's text work.
    wide.resize(static_cast<size_t>(n - 1));
    for (const ImageCodecInfo& e : entries_)
        if (e.MimeType && wide == e.MimeType) {
            if (clsid) *clsid = e.Clsid;
            return true;
        }
    return false;
}

const ImageCodecInfo* CqpImageCodecs::FindByFormatId(const GUID& formatId) const {
    for (const ImageCodecInfo& e : entries_)
        if (e.FormatID == formatId) return &e;
    return nullptr;
}

void CqpImageDecoders::BuildOpenFilter(std::u16string& out, const WCHAR* title) const {
    if (title) out += title;
    // The zeros are part of the text: title Pictures with two entries gives Pictures, zero,
    // *.bmp;*.jpg, zero. They are appended as single characters because a string literal would end
    // at its first zero.
    out += u'\0';
    for (size_t i = 0; i < entries_.size(); ++i) {
        if (i) out += u';';
        if (entries_[i].FilenameExtension) out += entries_[i].FilenameExtension;
    }
    out += u'\0';
}

void CqpImageEncoders::BuildSaveFilter(std::u16string& out, const WCHAR* separator) const {
    const std::u16string sep = separator ? separator : u"";
    for (const ImageCodecInfo& e : entries_) {
        if (e.FormatDescription) out += e.FormatDescription;
        out += sep;
        if (e.FilenameExtension) out += e.FilenameExtension;
        out += sep;
    }
}

CLSID* GetDecoderClsidByMimeType(CLSID* out, const char* mimeType) {
    CqpImageDecoders decoders;
    CLSID found;
    if (out && decoders.GetCodecByMimeType(mimeType, &found)) *out = found;
    return out;
}

const CLSID& GetPngEncoderClsid() {
    static const CLSID clsid = [] {
        // GUID_NULL stays when nothing matches, and the first answer is kept for good, so GDI+
        // must be running before the first call.
        CLSID c = GUID_NULL;
        GetDecoderClsidByMimeType(&c, "image/png");
        return c;
    }();
    return clsid;
}

// ---------------------------------------------------------------------------------------------
// Image holder

CqpImageWrapper::~CqpImageWrapper() {
    if (owns_) delete image_;
}

void CqpImageWrapper::SetImage(Image* image, bool owns) {
    // Setting the same image again must not delete it; its ownership flag then stays as it was.
    if (image == image_) return;
    if (owns_) delete image_;
    image_ = image;
    owns_ = owns;
    infoValid_ = false;
    animated_ = false;
}

void CqpImageWrapper::ReadAnimationInfo() {
    if (infoValid_) return;
    // Set before the early returns, so an empty holder or a still image is not examined again on
    // each query.
    infoValid_ = true;
    animated_ = false;
    frameCount_ = currentFrame_ = firstFrameDelay_ = 0;
    loopCount_ = 0;
    if (!image_) return;
    const UINT dimensions = image_->GetFrameDimensionsCount();
    if (dimensions == 0) return;
    std::vector<GUID> ids(dimensions);
    if (image_->GetFrameDimensionsList(ids.data(), dimensions) != Ok) return;
    for (const GUID& id : ids) {
        if (id != FrameDimensionTime) continue;
        frameCount_ = image_->GetFrameCount(&FrameDimensionTime);
        if (frameCount_ > 1) animated_ = true;
    }
    if (!animated_) return;
    PropertyItem* item = nullptr;
    // The item holds one delay per frame; only the first is read, and it serves for the whole
    // animation.
    if (GetPropertyItem(PropertyTagFrameDelay, &item, PropertyTagTypeLong)) {
        if (item->length >= sizeof(LONG)) {
            LONG delay;
            std::memcpy(&delay, item->value, sizeof delay);
            firstFrameDelay_ = static_cast<UINT>(delay);
        }
        std::free(item);
    }
    if (GetPropertyItem(PropertyTagLoopCount, &item, PropertyTagTypeShort)) {
        if (item->length >= sizeof(WORD)) std::memcpy(&loopCount_, item->value, sizeof loopCount_);
        std::free(item);
    }
}

bool CqpImageWrapper::IsAnimated() {
    ReadAnimationInfo();
    return animated_;
}

bool CqpImageWrapper::GetAnimationInfo(QpAnimationInfo* info) {
    ReadAnimationInfo();
    if (info) *info = {animated_, frameCount_, currentFrame_, firstFrameDelay_, loopCount_};
    return animated_;
}

// The caller owns the item and frees it with std::free; its value points into the same block. An
// expectedType of 0 accepts any type.
bool CqpImageWrapper::GetPropertyItem(PROPID id, PropertyItem** item, WORD expectedType) {
    if (!item) return false;
    *item = nullptr;
    if (!image_) return false;
    UINT size = image_->GetPropertyItemSize(id);
    if (size == 0) size = 16;
    auto* buffer = static_cast<PropertyItem*>(std::malloc(size));
    if (!buffer) return false;
    if (image_->GetPropertyItem(id, size, buffer) != Ok || (expectedType && buffer->type != expectedType)) {
        std::free(buffer);
        return false;
    }
    *item = buffer;
    return true;
}

bool CqpImageWrapper::NextFrame(bool wrap) {
    ReadAnimationInfo();
    if (!animated_) return false;
    UINT next = currentFrame_ + 1;
    // With three frames the sequence is 0, 1, 2, 0; without wrap the call at frame 2 returns false
    // and the frame stays.
    if (next >= frameCount_) {
        if (!wrap) return false;
        next = 0;
    }
    currentFrame_ = next;
    image_->SelectActiveFrame(&FrameDimensionTime, currentFrame_);
    return true;
}

UINT CqpImageWrapper::GetFrameDelay(UINT defaultMilliseconds) {
    ReadAnimationInfo();
    if (!animated_ || firstFrameDelay_ == 0) return defaultMilliseconds;
    // GDI+ gives the delay in hundredths of a second, so 5 becomes 50 ms.
    return firstFrameDelay_ * 10;
}

} // namespace Gdiplus
