// Materials as blobs and on the clipboard, and the extended information (a display text) that an
// application attaches to a material or a texture.
#pragma once

#include "api/wrappers/qvh_wrappers.h"
#include "engine/scene/loaded_part.h"
#include "engine/scene/records/material_record.h"

#include <cstdint>
#include <string>

namespace qornvis {

// --- Extension objects

class IQORNFeedbackPtr : public IQORNUnknown {};

// Reference counted from 0: whoever stores it adds the first reference.
class CQORNExtFeedbackPtr : public IQORNFeedbackPtr {
public:
    void AddRef() override { ++refCount_; }
    void Release() override {
        if (--refCount_ == 0) Destroy();
    }
    int32_t RefCount() const { return refCount_; }

private:
    int32_t refCount_ = 0;
};

class CXFPExtendedInfo : public CQORNExtFeedbackPtr {
public:
    std::string displayText;
};

// The extension identifier of the extended information.
constexpr uint32_t kExtendedInfoExtension = 2;

// The extension objects of a part (a material or a texture) by identifier; setting one adds a
// reference to it and drops the one of an object it replaces. E_INVALIDARG for a null part.
HRESULT SetPartExtension(LoadedPart_* part, uint32_t id, IQORNFeedbackPtr* object);
// No reference added; null when nothing (or no extension object) is stored under the identifier.
HRESULT GetPartExtension(LoadedPart_* part, uint32_t id, IQORNFeedbackPtr** object);

// A short-lived helper over a wrapper's part; everything is false, null or empty for an empty one.
class CXFPHelperBase {
public:
    explicit CXFPHelperBase(LoadedPart_* part) : part_(part) {}
    virtual ~CXFPHelperBase() = default;
    virtual IQORNFeedbackPtr* GetExtension(uint32_t id) const;
    virtual bool SetExtension(uint32_t id, IQORNFeedbackPtr* object);

    // The extended information; with create set, a new one is stored when there is none.
    CXFPExtendedInfo* GetExtendedInfo(bool create);
    bool GetDisplayText(std::string& out);
    std::string GetDisplayText();
    bool SetDisplayText(const std::string& text);

private:
    LoadedPart_* part_;
};

template <class Wrapper> class CXFPHelperTemplate : public CXFPHelperBase {
public:
    explicit CXFPHelperTemplate(const Wrapper& wrapper) : CXFPHelperBase(wrapper.Get()) {}
};

// --- Blobs and the clipboard

// Frees a material blob (the slot is null afterwards) and sets the size to 0.
void FreeBlob(BYTE** blob, DWORD* size);

// Finds an existing material for a decoded record.
class IQVMaterialCache {
public:
    // True with the found material in out (which may stay empty) when the record matches.
    virtual bool Find(const MaterialRecord& record, qvhMaterialWrapper& out) = 0;

protected:
    ~IQVMaterialCache() = default;
};

// A material from a blob (one reference for the caller in *material, null on failure). Blobs come
// from outside the program (files, other processes), so texture and model names that are not
// contained (IsContainedTextureName) are dropped before anything is loaded. E_FAIL for a blob that does not
// decode.
HRESULT CreateMaterialFromBlob(IQVMaterialCache* cache, const BYTE* blob, DWORD size, Material_** material);

// The registered clipboard format of materials ("KELVORA_CF_CF_MATERIAL"), registered on first use.
UINT MaterialClipboardFormat();
// The clipboard's material, with at most 1023 bytes of its plain text as display text; empty when
// the clipboard holds no material that reads.
qvhMaterialWrapper PasteFromClipboard();
bool IsMaterialOnClipboard();

// The longest display text a paste takes over, in bytes.
constexpr size_t kMaxPastedDisplayText = 1023;

} // namespace qornvis
