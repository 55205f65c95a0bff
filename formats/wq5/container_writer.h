// Writing scenes of engine objects as "wq5!" object containers: a 40-byte header, then the object
// block stored raw or as a zlib stream; the block's record section carries the animation, the
// embedded texture images (the texture table) and the caller's records.
#pragma once

#include "formats/importers/records/object_container.h"
#include "platform/base/byte_view.h"
#include "platform/win32/base.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class Object_;
class Texture_;
namespace Gdiplus {
class Image;
}

constexpr LONG kWq5JpegQuality = 85;
// Built-in maximum of the merge into one model (vertices and triangles per mesh section).
constexpr UINT kWq5MergeSectionLimit = 0x5000;
// A table entry naming an earlier entry instead of carrying an image.
constexpr uint32_t kWq5TextureReference = 0x80000000u;

// The image of the preview record, and the GDI+ status of a failed save.
struct Wq5PreviewHolder {
    Gdiplus::Image* image = nullptr; // not owned
    int status = 0;                  // Gdiplus::Status
};

// Saves the objects as a container. name null gives "WQ5-Object"; merge merges equal materials
// and equal texture names; extra records (a run of typed records) go after the texture table.
// S_OK when the file was written; E_ACCESSDENIED (no file) when every object's model was created
// as-is; E_FAIL when the objects carry no geometry, the block cannot be encoded or the file
// cannot be written (an existing file then stays as it was); a failed merge's result.
HRESULT WriteObjectContainer(const char* path, const char* name, Object_* const* objects, UINT count,
                             BOOL merge, const BYTE* extraRecords, DWORD extraSize,
                             Wq5PreviewHolder* preview);

// Writes header and body (compressed when deflate makes it smaller) through a temporary file moved
// over the target. The number of body bytes written after the header; 0 when nothing was written
// (a null or empty body, a body too large for the header, a failed write).
DWORD WriteContainerFile(const char* path, const BYTE* body, DWORD size, const FILETIME& saveTime);

struct TextureImageEntry {
    uint16_t textureIndex = 0;
    uint32_t size = 0; // image size, or kWq5TextureReference | the earlier entry's position
    std::vector<uint8_t> image;
    std::string name;
};
using TextureImageEntries = std::vector<std::unique_ptr<TextureImageEntry>>;

// Turns image bytes (or, without them, the texture's image) into JPEG (at the quality) or PNG
// bytes; false when nothing came out.
using TextureReencoder = std::function<bool(platform::base::ByteView source, Texture_* texture, LONG quality,
                                            bool png, std::vector<uint8_t>* out)>;
// The GDI+ re-encoder: EncodeJpegImageBlob, or the PNG encoder at quality 0.
bool ReencodeTextureImage(platform::base::ByteView source, Texture_* texture, LONG quality, bool png,
                          std::vector<uint8_t>* out);
// JPEG bytes through the encoder that the encoder list names for "image/jpeg".
bool EncodeJpegImageBlob(platform::base::ByteView source, Texture_* texture, LONG quality,
                         std::vector<uint8_t>* out);

// The entry of a texture: its source bytes (what it was loaded from, else the file its own file
// loader read) unless a re-encoding is below 80 % of their size. Takes over the texture reference.
// Null for a null texture and when no image bytes can be had.
std::unique_ptr<TextureImageEntry>
MakeTextureImageEntry(uint16_t textureIndex, const std::string& name, Texture_* texture, LONG quality,
                      bool png, const TextureReencoder& reencoder = ReencodeTextureImage);
// The image an entry stores of source bytes and their re-encoding: the source (its rows put in
// the other order when it is an uncompressed 8-bit BMP whose header fits its bytes) unless the
// re-encoding is below 80 % of its size; the re-encoding without source bytes.
std::vector<uint8_t> ChooseTextureImage(platform::base::ByteView source, std::vector<uint8_t> reencoded);
// A reference entry to the earlier entry of the same name (compared exactly), or null.
std::unique_ptr<TextureImageEntry> FindTextureImageEntry(uint16_t textureIndex, const std::string& name,
                                                         const TextureImageEntries& entries);
// The texture table record (type 256, size, payload); empty without entries.
std::vector<uint8_t> TextureTableRecord(const TextureImageEntries& entries);

// Reverses the order of `height` rows of ((width mod 65536) + 3) rounded down to a multiple of 4
// bytes at `offset`; false (nothing changed) when the rows do not lie within the bytes.
bool FlipImageRows(uint8_t* bytes, size_t size, size_t offset, uint32_t width, uint32_t height);
