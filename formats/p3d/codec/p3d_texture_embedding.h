// The textures of one P3D encoding: the names they are stored under (optionally hidden behind
// GUIDs), one entry per distinct texture, the choice of image form for each texture record
// (PNG, JPEG, JPEG-2000 or the bytes of its source file), the size limits with the caller's
// consent, and the network folders the textures come from.
#pragma once

#include "engine/scene/qorn_vector.h"
#include "formats/p3d/codec/p3d_material_arrays.h"
#include "formats/p3d/codec/p3d_write_params.h"
#include "formats/p3d/p3d_cursor.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

class Texture_;
namespace Gdiplus {
class Bitmap;
}

// Textures smaller than this in either direction are never stored lossy.
constexpr UINT kP3DMinLossyTextureSide = 24;
// A re-encoding replaces the current choice only when the current one is this much larger.
constexpr float kP3DImageChoiceFactor = 1.125f;

// Rewrites texture names inside a material array: old name -> hidden name, compared exactly.
class CMatReplacer final : public IP3DMatBlobReplaceName {
public:
    void Destroy() override { delete this; }
    const char* ReplaceName(const char* name) override;
    // Adds the pair unless the old name is mapped already.
    void AddPair(const std::string& oldName, const std::string& newName);
    size_t Size() const { return map_.size(); }

private:
    ~CMatReplacer() = default;
    std::map<std::string, std::string> map_;
};
// Destroys a replacer when it goes out of scope unless it was handed on.
struct P3DReplacerDeleter {
    void operator()(CMatReplacer* replacer) const { replacer->Destroy(); }
};
using P3DReplacerPtr = std::unique_ptr<CMatReplacer, P3DReplacerDeleter>;

// The image forms a texture record may carry.
enum class P3DImageForm { kNone, kPng, kJpeg, kJpeg2000, kSource };
const char* P3DImageFormText(P3DImageForm form);

struct P3DTextureEntry {
    std::string keyName;               // identifies the texture in this encoding (compared without case)
    std::string recordName;            // stored in the record; the material arrays refer to it
    Texture_* texture = nullptr;       // one reference
    Gdiplus::Bitmap* bitmap = nullptr; // owned
    DWORD flags = 0;                   // kP3DTextureNoEmbed
    bool alpha = false;                // the texture has transparent texels
    bool lossless = false;             // must not be stored lossy
    P3DImageForm written = P3DImageForm::kNone; // what WriteRecord chose
};

class P3DTextureTable {
public:
    // params may be null (no hiding, no limits, no callback).
    explicit P3DTextureTable(const P3DWriteParams* params);
    ~P3DTextureTable();
    P3DTextureTable(const P3DTextureTable&) = delete;
    P3DTextureTable& operator=(const P3DTextureTable&) = delete;

    // The name as the hiding mode rewrites it; *hidden tells whether a mode applied (the caller
    // then maps old -> new in its replacer). A null name gives an empty text.
    std::string HideName(const char* name, bool* hidden);
    // The same with a given mode (0, 1 or 2).
    std::string HideNameAs(const char* name, int32_t mode, bool* hidden);

    // Adds a texture under its key name, or or-s the flags into the entry of that name. Empty key
    // names and null textures are not registered.
    void Register(const char* keyName, const std::string& recordName, Texture_* texture, bool lossless,
                  bool alpha);
    // Whether the texture is registered under its second load name; its flags then gain these.
    bool Find(Texture_* texture, bool lossless, bool alpha);

    size_t Count() const { return entries_.size(); }
    const P3DTextureEntry& Entry(size_t index) const { return *entries_[index]; }

    // Appends the texture record of entry `index`. False when the texture exceeds a limit and the
    // caller's callback refuses it.
    bool WriteRecord(size_t index, P3DByteBuffer& out);

    // Appends the key names that are network paths and whose root no item of the list shares.
    void ReportNetworkRoots(IqornVector<std::string>* roots) const;

    // The key of a name: a network path loses its share root when the options ask for it.
    std::string KeyOf(const char* name) const;

private:
    P3DTextureEntry* FindKey(const std::string& key);
    std::string NewGuidText();

    const P3DWriteParams* params_;
    std::vector<std::unique_ptr<P3DTextureEntry>> entries_;
    std::map<std::string, std::string> hidden_; // folder or name -> GUID text
};

// A name as a network path below its share: the shortest leading part that ends before a separator
// and has the name's root is cut off with that separator; other names come back unchanged.
std::string P3DNameBelowShare(const std::string& name);
// The GUID in registry form: "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}".
std::string P3DGuidText(const GUID& guid);
