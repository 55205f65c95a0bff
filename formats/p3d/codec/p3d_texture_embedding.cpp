// Texture bookkeeping and image choice of the P3D encoder.
#include "formats/p3d/codec/p3d_texture_embedding.h"

#include "engine/scene/blob_stream.h"
#include "engine/scene/loader_api.h"
#include "engine/scene/texture.h"
#include "formats/codec/jpeg2000_image.h"
#include "formats/p3d/p3d_records.h"
#include "platform/com/objbase.h"
#include "platform/gdiplus/gdiplus.h"
#include "platform/win32/shell.h"

#include <cstdio>
#include <cstring>

namespace {

bool IsSeparator(char c) {
    return c == '\\' || c == '/';
}

// Only a to z change. Other bytes, such as accented letters, stay as they are, so names that
// differ in the case of those letters remain different keys.
std::string Upper(std::string_view s) {
    std::string out(s);
    for (char& c : out)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return out;
}

// Bytes of one candidate image form; owned unless borrowed from the texture or the callback.
struct Candidate {
    P3DImageForm form = P3DImageForm::kNone;
    // Filled only by Take, and then data points into it. After Borrow it stays empty, and the
    // lender must keep the bytes alive until the record is written.
    std::vector<BYTE> owned;
    const BYTE* data = nullptr;
    DWORD size = 0;

    bool Present() const { return form != P3DImageForm::kNone; }
    void Take(P3DImageForm f, std::vector<BYTE> bytes) {
        form = f;
        owned = std::move(bytes);
        data = owned.data();
        size = static_cast<DWORD>(owned.size());
    }
    void Borrow(P3DImageForm f, const BYTE* bytes, DWORD length) {
        form = f;
        data = bytes;
        size = length;
    }
};

// The bitmap through the GDI+ encoder of the MIME type; empty when it cannot be encoded.
std::vector<BYTE> EncodeWithGdiplus(Gdiplus::Bitmap* bitmap, const char16_t* mimeType) {
    CLSID encoder{};
    if (FindImageEncoder(mimeType, &encoder) < 0) return {};
    auto* stream = new CWriteBlobStream();
    std::vector<BYTE> out;
    if (bitmap->Save(stream, &encoder, nullptr) == Gdiplus::Ok && stream->length() != 0)
        out.assign(stream->data(), stream->data() + stream->length());
    // The bytes have to be copied out before this, because they belong to the stream.
    stream->Release();
    return out;
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Names

const char* CMatReplacer::ReplaceName(const char* name) {
    if (!name) return name;
    auto it = map_.find(name);
    return it == map_.end() ? name : it->second.c_str();
}

// A second pair for the same old name does not overwrite the first.
void CMatReplacer::AddPair(const std::string& oldName, const std::string& newName) {
    map_.emplace(oldName, newName);
}

const char* P3DImageFormText(P3DImageForm form) {
    switch (form) {
    case P3DImageForm::kNone:
        return "none";
    case P3DImageForm::kPng:
        return "PNG";
    case P3DImageForm::kJpeg:
        return "JPEG";
    case P3DImageForm::kJpeg2000:
        return "JPEG-2000";
    case P3DImageForm::kSource:
        return "source file";
    }
    return "?";
}

std::string P3DGuidText(const GUID& guid) {
    // The text takes 38 characters (32 hex digits, 4 dashes, 2 braces) plus the terminator, so 40
    // bytes are enough.
    char text[40];
    std::snprintf(text, sizeof text, "{%08X-%04X-%04X-%02X%02X-%02X%02X%02X%02X%02X%02X}",
                  static_cast<unsigned>(guid.Data1), guid.Data2, guid.Data3, guid.Data4[0], guid.Data4[1],
                  guid.Data4[2], guid.Data4[3], guid.Data4[4], guid.Data4[5], guid.Data4[6], guid.Data4[7]);
    return text;
}

// Tries ever longer prefixes, each ending before a separator, and returns what follows the first
// one that PathIsSameRootA accepts as sharing the name's root. Local names, and network names
// where no prefix is accepted, come back whole. Starting at 1 keeps the prefix from being empty.
std::string P3DNameBelowShare(const std::string& name) {
    if (!PathIsNetworkPathA(name.c_str())) return name;
    for (size_t i = 1; i < name.size(); ++i) {
        if (!IsSeparator(name[i])) continue;
        const std::string prefix = name.substr(0, i);
        if (PathIsSameRootA(prefix.c_str(), name.c_str())) return name.substr(i + 1);
    }
    return name;
}

P3DTextureTable::P3DTextureTable(const P3DWriteParams* params) : params_(params) {}

// Gives back the bitmap and the texture reference that Register took for each entry.
P3DTextureTable::~P3DTextureTable() {
    for (auto& entry : entries_) {
        DeleteBitmap(&entry->bitmap);
        QVReleaseTexture(&entry->texture);
    }
}

std::string P3DTextureTable::NewGuidText() {
    GUID guid{};
    if (FAILED(CoCreateGuid(&guid))) guid = GUID_NULL;
    return P3DGuidText(guid);
}

std::string P3DTextureTable::HideName(const char* name, bool* hidden) {
    return HideNameAs(name, params_ ? params_->TextureHideOpts : 0, hidden);
}

// Mode 1 replaces the folder with a GUID and keeps the file name, mode 2 replaces the whole name,
// and other modes return the name unchanged with *hidden false. GUIDs are remembered in hidden_,
// so C:\tex\a.png and C:\tex\b.png get the same folder GUID in mode 1 and files that shared a
// folder still do. The lookup is case-sensitive, unlike FindKey.
std::string P3DTextureTable::HideNameAs(const char* name, int32_t mode, bool* hidden) {
    *hidden = false;
    const std::string text = name ? name : "";
    if (mode == 1) {
        size_t cut = text.find_last_of("\\/");
        std::string folder, file;
        if (cut == std::string::npos) {
            file = text;
        } else if (cut == 0) {
            // A name such as \a.png has an empty folder and so shares its GUID with names that
            // have no folder at all.
            file = text.substr(1);
        } else {
            folder = text.substr(0, cut);
            file = text.substr(cut + 1);
        }
        // The prefixes "folder:" and "name:" keep the two modes apart in the one map, so equal
        // folder and file texts cannot pick up each other's GUID.
        auto [it, fresh] = hidden_.try_emplace("folder:" + folder);
        if (fresh) it->second = NewGuidText();
        *hidden = true;
        return it->second + "\\" + file;
    }
    if (mode == 2) {
        auto [it, fresh] = hidden_.try_emplace("name:" + text);
        if (fresh) it->second = NewGuidText();
        *hidden = true;
        return it->second;
    }
    return text;
}

// Register and Find must both build keys through this, otherwise the same texture would not be
// recognised. A null name gives an empty key, which both of them turn down.
std::string P3DTextureTable::KeyOf(const char* name) const {
    std::string key = name ? name : "";
    if (params_ && (params_->valid & kP3DValidNonLocalDrivePaths) && params_->NonLocalDrivePathsAbs == 0)
        key = P3DNameBelowShare(key);
    return key;
}

// Linear search that ignores ASCII case. The returned pointer survives later registrations,
// because the entries are held through unique_ptr and do not move when the vector grows.
P3DTextureEntry* P3DTextureTable::FindKey(const std::string& key) {
    const std::string upper = Upper(key);
    for (auto& entry : entries_)
        if (Upper(entry->keyName) == upper) return entry.get();
    return nullptr;
}

// The first registration of a key fixes its record name, texture and bitmap; later ones can only
// add restrictions. If one use has alpha false and the next true, the entry stays true, so a
// single use that needs alpha or lossless storage rules out JPEG for all uses of that key.
void P3DTextureTable::Register(const char* keyName, const std::string& recordName, Texture_* texture,
                               bool lossless, bool alpha) {
    if (!texture) return;
    const std::string key = KeyOf(keyName);
    if (key.empty()) return;
    if (P3DTextureEntry* entry = FindKey(key)) {
        entry->flags |= texture->noEmbed ? kP3DTextureNoEmbed : 0;
        entry->alpha = entry->alpha || alpha;
        entry->lossless = entry->lossless || lossless;
        return;
    }
    auto entry = std::make_unique<P3DTextureEntry>();
    entry->keyName = key;
    entry->recordName = recordName;
    entry->texture = texture;
    texture->AddRef();
    // Without a bitmap the entry is kept, and WriteRecord then writes its record with no image
    // bytes.
    if (FAILED(texture->GetBitmap(&entry->bitmap))) entry->bitmap = nullptr;
    entry->flags = texture->noEmbed ? kP3DTextureNoEmbed : 0;
    entry->alpha = alpha;
    entry->lossless = lossless;
    entries_.push_back(std::move(entry));
}

// Looks the texture up by the reference name it was loaded with, not by pointer, and adds this
// use's alpha and lossless needs to the entry found. False means nothing was found and nothing
// changed, also when the texture has no usable load name.
bool P3DTextureTable::Find(Texture_* texture, bool lossless, bool alpha) {
    if (!texture) return false;
    char* requested = nullptr;
    char* reference = nullptr;
    if (FAILED(texture->GetLoadNames(&requested, &reference))) return false;
    const std::string key = KeyOf(reference);
    delete[] requested;
    delete[] reference;
    if (key.empty()) return false;
    P3DTextureEntry* entry = FindKey(key);
    if (!entry) return false;
    entry->alpha = entry->alpha || alpha;
    entry->lossless = entry->lossless || lossless;
    return true;
}

// ---------------------------------------------------------------------------------------------
// Texture records

bool P3DTextureTable::WriteRecord(size_t index, P3DByteBuffer& out) {
    P3DTextureEntry& entry = *entries_[index];
    Gdiplus::Bitmap* bitmap = entry.bitmap;
    const UINT width = bitmap ? bitmap->GetWidth() : 0;
    const UINT height = bitmap ? bitmap->GetHeight() : 0;
    Candidate chosen;
    Candidate callbackBytes; // given back after writing
    P3DTextureCallback* callback = params_ ? params_->textureCallback : nullptr;
    const bool jpeg2000Allowed = params_ && params_->jpeg2000;

    if (width > 0 && height > 0) {
        // PNG always.
        Candidate png;
        std::vector<BYTE> pngBytes = EncodeWithGdiplus(bitmap, u"image/png");
        if (!pngBytes.empty()) png.Take(P3DImageForm::kPng, std::move(pngBytes));
        const float quality = params_ && (params_->valid & kP3DValidJpegCompression)
                                  ? params_->jpegCompression
                                  : kP3DDefaultJpegCompression;
        const bool bigEnough = width >= kP3DMinLossyTextureSide && height >= kP3DMinLossyTextureSide;
        const bool keepLossless = entry.alpha || entry.lossless;
        Candidate j2k;
        // From quality 1 upwards JPEG 2000 is also allowed for textures that need alpha or
        // lossless storage; below 1 only for the others. Both sides must reach the minimum, so one
        // long side is not enough.
        if (jpeg2000Allowed && bigEnough && (quality >= 1.0f || !keepLossless)) {
            Gdiplus::Status status = Gdiplus::Ok;
            Jpeg2000EncodeInput input{bitmap, &status, quality};
            ImageBytes bytes;
            if (EncodeJpeg2000Image(input, &bytes) && bytes.data && bytes.size) {
                j2k.Take(P3DImageForm::kJpeg2000, std::vector<BYTE>(bytes.data, bytes.data + bytes.size));
            }
            FreeImageBytes(bytes);
        }
        Candidate jpeg;
        // JPEG is only a fallback for when no JPEG 2000 image was made, so at most one of the two
        // competes with the PNG.
        if (bigEnough && !keepLossless && !j2k.Present()) {
            std::vector<BYTE> jpegBytes = EncodeWithGdiplus(bitmap, u"image/jpeg");
            if (!jpegBytes.empty()) jpeg.Take(P3DImageForm::kJpeg, std::move(jpegBytes));
        }
        // The bytes of the file the texture was loaded from.
        Candidate source;
        DWORD sourceSize = 0;
        const BYTE* sourceData = nullptr;
        // Bytes kept by the texture come first and are only borrowed from it; the callback is
        // asked only when there are none.
        if (SUCCEEDED(GetTextureSourceData(entry.texture, &sourceSize, &sourceData, nullptr)) && sourceData &&
            sourceSize) {
            source.Borrow(P3DImageForm::kSource, sourceData, sourceSize);
        } else if (callback) {
            char* requested = nullptr;
            char* reference = nullptr;
            if (SUCCEEDED(entry.texture->GetLoadNames(&requested, &reference)) && reference && *reference) {
                const BYTE* bytes = nullptr;
                DWORD size = 0;
                if (callback->GetTextureSourceBytes(reference, &bytes, &size) && bytes) {
                    // Remembered before the checks below, because bytes that are then rejected
                    // (empty, or JPEG 2000 when that is not allowed) must still be given back to
                    // the callback.
                    callbackBytes.Borrow(P3DImageForm::kSource, bytes, size);
                    UINT w = 0, h = 0;
                    const bool isJpeg2000 = GetJpeg2000ImageSize(bytes, size, &w, &h);
                    if (size && (jpeg2000Allowed || !isJpeg2000))
                        source.Borrow(P3DImageForm::kSource, bytes, size);
                }
            }
            delete[] requested;
            delete[] reference;
        }
        // The choice.
        chosen = std::move(png);
        if (j2k.Present()) {
            // A missing PNG counts as the largest possible size. At quality 1 or more the JPEG
            // 2000 image only has to be smaller: against a PNG of 1000 bytes, 999 wins and 1000
            // does not. Below 1 its size times the factor must still be under the PNG's.
            const float m = static_cast<float>(chosen.Present() ? chosen.size : UINT32_MAX);
            const float s = static_cast<float>(j2k.size);
            if ((quality >= 1.0f && s < m) || (quality < 1.0f && m > s * kP3DImageChoiceFactor) ||
                !chosen.Present())
                chosen = std::move(j2k);
        }
        // At this point the choice is the PNG or nothing, since a JPEG exists only without a JPEG
        // 2000 image. No factor applies, and equal sizes keep the PNG.
        if (jpeg.Present() && (!chosen.Present() || jpeg.size < chosen.size)) chosen = std::move(jpeg);
        // Here the factor scales the size already chosen, not that of the newcomer. The source
        // candidate is always borrowed, so copying it empties chosen.owned and the next step
        // leaves its pointer alone.
        if (source.Present() &&
            (!chosen.Present() ||
             static_cast<float>(chosen.size) * kP3DImageChoiceFactor > static_cast<float>(source.size)))
            chosen = source;
        if (!chosen.owned.empty()) chosen.data = chosen.owned.data(); // moved buffers keep their bytes
    }

    // For example, a record name of 9 characters with 1000 image bytes gives 8 + 9 + 1 + 1000 =
    // 1018.
    const DWORD payload = static_cast<DWORD>(8 + entry.recordName.size() + 1 + chosen.size);
    // Limits, only with the caller's callback to ask.
    bool accepted = true;
    if (params_ && callback) {
        // Negative limits count as 0, and 0 does not mean unlimited: the payload is at least 9
        // bytes, so a record size limit of 0 asks the callback about every texture.
        const bool tooLarge = width > static_cast<UINT>(std::max(params_->maxTextureWidth, 0)) ||
                              height > static_cast<UINT>(std::max(params_->maxTextureHeight, 0)) ||
                              payload > static_cast<DWORD>(std::max(params_->maxTextureRecordSize, 0));
        if (tooLarge)
            accepted = callback->AcceptOversizeTexture(entry.keyName.c_str(), width, height, payload);
    }
    // A refused texture adds nothing to out and leaves entry.written as it was; the caller learns
    // of it from the false result.
    if (accepted) {
        AppendP3DTextureRecord(out, RecTexture, entry.flags, entry.recordName, chosen.data, chosen.size);
        entry.written = chosen.form;
    }
    // Must come after the append, since chosen may point into these bytes. It also runs when the
    // texture was refused.
    if (callbackBytes.Present()) callback->FreeTextureSourceBytes(callbackBytes.data, callbackBytes.size);
    return accepted;
}

// Keys are compared with everything already in the list, including items the caller put there. Of
// \\srv\a\x.png and \\srv\a\y.png only the first is added, as a full key name rather than just its
// root.
void P3DTextureTable::ReportNetworkRoots(IqornVector<std::string>* roots) const {
    if (!roots) return;
    for (const auto& entry : entries_) {
        const std::string& key = entry->keyName;
        if (!PathIsNetworkPathA(key.c_str())) continue;
        bool known = false;
        for (size_t i = 0; i < roots->Size() && !known; ++i)
            known = PathIsSameRootA(roots->At(i).c_str(), key.c_str()) != FALSE;
        if (!known) roots->PushBack(key);
    }
}
