// The "wq5!" container writer: merging the scene, the record section, texture entries and the file.
#include "formats/wq5/container_writer.h"

#include "engine/render/all_globals.h"
#include "engine/scene/animation/animation_block.h"
#include "engine/scene/blob_stream.h"
#include "engine/scene/file_loader.h"
#include "engine/scene/imaging/image_codecs.h"
#include "engine/scene/loader_api.h"
#include "engine/scene/material.h"
#include "engine/scene/material_slots.h"
#include "engine/scene/model_api.h"
#include "engine/scene/object.h"
#include "engine/scene/texture.h"
#include "formats/wq5/object_block.h"
#include "platform/base/little_endian.h"
#include "platform/win32/files.h"
#include "platform/win32/temp.h"
#include "platform/win32/time.h"

#include <zlib.h>

#include <cstring>
#include <set>

namespace {

using platform::base::AppendU32;
using platform::base::ByteView;
using platform::base::LoadU16;
using platform::base::LoadU32;
using platform::base::StoreU16;
using platform::base::StoreU32;

// Saves a set of scene objects as one container file. WriteObjectContainer drops the objects whose
// models were created as-is, merges the rest into one model centred on the origin, and has it
// flattened and laid out as a block of bytes that closes with an end record. For the texture names
// the layout returns it collects image entries, where a repeated name refers back to the earlier
// entry. The texture table and the caller's records are then spliced in before a new end record,
// after which two size fields in the block are brought up to date. WriteContainerFile deflates the
// result when that makes it smaller and puts it on disk through a temporary file.
constexpr char kDefaultObjectName[] = "WQ5-Object";

std::string Trimmed(const std::string& s) {
    const size_t first = s.find_first_not_of(" \t");
    if (first == std::string::npos) return {};
    const size_t last = s.find_last_not_of(" \t");
    return s.substr(first, last - first + 1);
}

std::string UpperTrimmed(const char* s) {
    std::string out = Trimmed(s ? s : "");
    for (char& c : out)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return out;
}

std::string FolderOf(const char* path) {
    const std::string p(path);
    const size_t slash = p.find_last_of("/\\");
    return slash == std::string::npos ? std::string(".") : p.substr(0, slash + 1);
}

bool WriteAll(HANDLE file, const BYTE* data, size_t size) {
    while (size) {
        const DWORD chunk = static_cast<DWORD>(std::min<size_t>(size, 1u << 30));
        DWORD written = 0;
        if (!WriteFile(file, data, chunk, &written, nullptr) || written != chunk) return false;
        data += chunk;
        size -= chunk;
    }
    return true;
}

// The header and the payload into a new temporary file of the target's folder, moved over the
// target only when every byte was written.
bool WriteReplacing(const char* path, const BYTE* header, size_t headerSize, const BYTE* payload,
                    size_t payloadSize) {
    char temporary[MAX_PATH];
    // With 0 as the unique number GetTempFileNameA also creates the file, which is why the failure
    // paths from here on delete it. The target's own folder keeps both names on one volume, and
    // MoveFileExA without the copy flag cannot move a file across volumes.
    if (GetTempFileNameA(FolderOf(path).c_str(), "wq5", 0, temporary) == 0) return false;
    HANDLE file =
        CreateFileA(temporary, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        DeleteFileA(temporary);
        return false;
    }
    const bool written = WriteAll(file, header, headerSize) && WriteAll(file, payload, payloadSize);
    // The handle is closed after a failed write too, and before the move, because a file opened
    // with share mode 0 cannot be renamed or deleted while it is open. A failed close counts as a
    // failed write.
    const bool closed = CloseHandle(file) != FALSE;
    if (!written || !closed || !MoveFileExA(temporary, path, MOVEFILE_REPLACE_EXISTING)) {
        DeleteFileA(temporary);
        return false;
    }
    return true;
}

// The file the texture's own default file loader read, as "folder>rest" names it; empty for a
// texture that came from anywhere else.
std::string LoadedFileOf(const Texture_* texture) {
    const LoadEntry* entry = texture->entry;
    if (!entry || !entry->loader || entry->loader->callbacks.read != DefaultFileLoaderRead ||
        !entry->referenceName)
        return {};
    const std::string reference(entry->referenceName.get());
    // The first marker splits the name: "C:\tex>wood.bmp" gives "C:\tex\wood.bmp". An empty folder
    // part gets no separator, so ">wood.bmp" becomes the relative name "wood.bmp".
    const size_t marker = reference.find('>');
    if (marker == std::string::npos) return {};
    std::string folder = reference.substr(0, marker);
    if (!folder.empty() && folder.back() != '\\' && folder.back() != '/') folder += '\\';
    return folder + reference.substr(marker + 1);
}

bool IsEightBitBmp(ByteView b) {
    const uint8_t* d = b.Data();
    // The file header (14 bytes) and the info header (40 bytes) take 54 bytes, so past this test
    // the fields read below, and those ChooseTextureImage reads at 10, 18 and 22, lie within the
    // data.
    if (b.Size() <= 54 || d[0] != 'B' || d[1] != 'M') return false;
    static const uint8_t kPng[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
    if ((d[0] == 0xFF && d[1] == 0xD8) || std::memcmp(d, kPng, 8) == 0) return false;
    return LoadU16(b.Data() + 28) == 8 && LoadU32(b.Data() + 30) == 0;
}

struct TextureRelease {
    void operator()(Texture_* t) const { QVReleaseTexture(&t); }
};
using TexturePtr = std::unique_ptr<Texture_, TextureRelease>;
struct ObjectRelease {
    void operator()(Object_* o) const { QVReleaseObject(&o); }
};
using ObjectPtr = std::unique_ptr<Object_, ObjectRelease>;
struct ModelRelease {
    void operator()(Model_* m) const { QVReleaseModel(&m); }
};
using ModelPtr = std::unique_ptr<Model_, ModelRelease>;

// The JPEG bytes of the preview image, or empty (a failed save leaves its status in the holder).
std::vector<uint8_t> PreviewBytes(Wq5PreviewHolder* holder) {
    std::vector<uint8_t> out;
    if (!holder || !holder->image) return out;
    CLSID jpeg;
    if (!Gdiplus::CqpImageEncoders().GetCodecByMimeType("image/jpeg", &jpeg)) return out;
    auto* stream = new CWriteBlobStream();
    const Gdiplus::Status status = holder->image->Save(stream, &jpeg, nullptr);
    if (status != Gdiplus::Ok)
        holder->status = static_cast<int>(status);
    else if (stream->data())
        out.assign(stream->data(), stream->data() + stream->length());
    stream->Release();
    return out;
}

// Names whose images must stay lossless: the alpha-tested colour textures, reflection and bump
// textures of the object's materials (upper case, trimmed).
std::set<std::string> LosslessNames(Object_* object) {
    std::set<std::string> names;
    Material_** materials = nullptr;
    DWORD count = 0;
    if (FAILED(GetObjectMaterials(object, &materials, &count)) || !materials) return names;
    for (DWORD i = 0; i < count; ++i) {
        MaterialRecord* record = nullptr;
        if (!materials[i] || FAILED(GetMaterialRecord(materials[i], &record)) || !record) continue;
        // A colour texture counts just when the material is alpha-tested, since JPEG carries no
        // alpha channel. Reflection and bump names count in either case.
        const char* candidates[3] = {record->alphaTest ? record->colorTextureName : nullptr,
                                     record->reflectionTextureName, record->bumpTextureName};
        for (const char* name : candidates)
            if (name && *name) names.insert(UpperTrimmed(name));
        FreeMaterialRecord(&record);
    }
    ReleasePartArray(&materials, count);
    return names;
}

} // namespace

bool FlipImageRows(uint8_t* bytes, size_t size, size_t offset, uint32_t width, uint32_t height) {
    // A row of 8-bit pixels padded to a multiple of 4: width 10 gives 13 rounded down to 12. A
    // width whose low 16 bits are 0 gives stride 0 and is turned down below.
    const size_t stride = ((width % 65536u) + 3u) & ~size_t{3};
    // Dividing the space by the stride, rather than multiplying the stride by the height, cannot
    // overflow, and offset is tested before it is subtracted. A top-down BMP has a negative
    // height, which reads as a huge unsigned number and fails here, so its rows stay as they are.
    if (!bytes || offset > size || height == 0 || stride == 0 || height > (size - offset) / stride)
        return false;
    std::vector<uint8_t> row(stride);
    uint8_t* rows = bytes + offset;
    for (uint32_t top = 0, bottom = height - 1; top < bottom; ++top, --bottom) {
        std::memcpy(row.data(), rows + top * stride, stride);
        std::memcpy(rows + top * stride, rows + size_t{bottom} * stride, stride);
        std::memcpy(rows + size_t{bottom} * stride, row.data(), stride);
    }
    return true;
}

std::vector<uint8_t> ChooseTextureImage(ByteView source, std::vector<uint8_t> reencoded) {
    if (source.Empty()) return reencoded;
    // The re-encoding wins only below 80 % of the source; a failed one never does.
    if (!reencoded.empty() && reencoded.size() < (8 * uint64_t{source.Size()}) / 10) return reencoded;
    std::vector<uint8_t> copy(source.Data(), source.Data() + source.Size());
    if (IsEightBitBmp(source)) {
        const uint32_t pixels = LoadU32(copy.data() + 10);
        const uint32_t width = LoadU32(copy.data() + 18);
        const uint32_t height = LoadU32(copy.data() + 22);
        // A header that claims more rows than the bytes hold leaves the copy as it is.
        FlipImageRows(copy.data(), copy.size(), pixels, width, height);
    }
    return copy;
}

bool EncodeJpegImageBlob(ByteView source, Texture_* texture, LONG quality, std::vector<uint8_t>* out) {
    out->clear();
    CLSID jpeg;
    if (!Gdiplus::CqpImageEncoders().GetCodecByMimeType("image/jpeg", &jpeg)) return false;
    BYTE* data = nullptr;
    DWORD size = 0;
    if (!ReencodeImage(source.Data(), static_cast<DWORD>(source.Size()), texture, jpeg, quality, &data,
                       &size))
        return false;
    out->assign(data, data + size);
    delete[] data;
    return !out->empty();
}

bool ReencodeTextureImage(ByteView source, Texture_* texture, LONG quality, bool png,
                          std::vector<uint8_t>* out) {
    if (!png) return EncodeJpegImageBlob(source, texture, quality, out);
    out->clear();
    BYTE* data = nullptr;
    DWORD size = 0;
    if (!ReencodeImage(source.Data(), static_cast<DWORD>(source.Size()), texture,
                       Gdiplus::GetPngEncoderClsid(), 0, &data, &size))
        return false;
    out->assign(data, data + size);
    delete[] data;
    return !out->empty();
}

std::unique_ptr<TextureImageEntry> MakeTextureImageEntry(uint16_t textureIndex, const std::string& name,
                                                         Texture_* texture, LONG quality, bool png,
                                                         const TextureReencoder& reencoder) {
    if (!texture) return nullptr;
    const TexturePtr held(texture);
    DWORD size = 0;
    const BYTE* data = nullptr;
    // Declared out here because data may point into it after the block that fills it has ended.
    std::vector<uint8_t> fileBytes;
    if (FAILED(GetTextureSourceData(texture, &size, &data, nullptr)) || !data || !size) {
        data = nullptr;
        size = 0;
        // Only the file this texture's own file loader read: never a name from the model.
        const std::string file = LoadedFileOf(texture);
        BYTE* read = nullptr;
        DWORD readSize = 0;
        char* reported = nullptr;
        if (!file.empty() && ReadWholeFile("", "", file, &read, &readSize, &reported) == 0 && read) {
            fileBytes.assign(read, read + readSize);
            data = fileBytes.data();
            size = readSize;
        }
        delete[] read;
        delete[] reported;
    }
    const ByteView source(data, size);
    std::vector<uint8_t> reencoded;
    // An empty source still goes to the re-encoder, which can work from the texture's own image.
    // An empty function or a false result clears the bytes, so partial output never reaches the
    // choice below.
    if (!reencoder || !reencoder(source, texture, quality, png, &reencoded)) reencoded.clear();
    std::vector<uint8_t> image = ChooseTextureImage(source, std::move(reencoded));
    // Sizes from 0x80000000 up would set the bit that marks a reference, and the entry would be
    // read as pointing at another one, so such an image gets no entry.
    if (image.empty() || image.size() >= kWq5TextureReference) return nullptr;
    auto entry = std::make_unique<TextureImageEntry>();
    entry->textureIndex = textureIndex;
    entry->size = static_cast<uint32_t>(image.size());
    entry->image = std::move(image);
    entry->name = name;
    return entry;
}

std::unique_ptr<TextureImageEntry> FindTextureImageEntry(uint16_t textureIndex, const std::string& name,
                                                         const TextureImageEntries& entries) {
    // The reference word holds 15 bits of position.
    for (size_t i = 0; i < entries.size() && i <= 0x7FFF; ++i) {
        if (entries[i]->name != name) continue;
        auto entry = std::make_unique<TextureImageEntry>();
        entry->textureIndex = textureIndex;
        // The low bits hold the position in entries, not the texture index: a match at position 3
        // gives 0x80000003. The image stays empty, so the entry adds just its own six bytes to the
        // table's payload.
        entry->size = kWq5TextureReference | static_cast<uint32_t>(i);
        entry->name = name;
        return entry;
    }
    return nullptr;
}

std::vector<uint8_t> TextureTableRecord(const TextureImageEntries& entries) {
    std::vector<uint8_t> out;
    if (entries.empty()) return out;
    // Two bytes of count, six per entry (index and size word), then the images. One image of 100
    // bytes and one reference give 2 + 12 + 100 = 114; the eight bytes of type and size are not
    // counted.
    uint64_t payload = 2 + 6 * uint64_t{entries.size()};
    for (const auto& e : entries)
        payload += e->image.size();
    AppendU32(out, kWq5RecordTextureTable);
    AppendU32(out, static_cast<uint32_t>(payload));
    uint8_t b[2];
    StoreU16(b, static_cast<uint16_t>(entries.size()));
    out.insert(out.end(), b, b + 2);
    for (const auto& e : entries) {
        StoreU16(b, e->textureIndex);
        out.insert(out.end(), b, b + 2);
        AppendU32(out, e->size);
    }
    for (const auto& e : entries)
        out.insert(out.end(), e->image.begin(), e->image.end());
    return out;
}

DWORD WriteContainerFile(const char* path, const BYTE* body, DWORD size, const FILETIME& saveTime) {
    if (!path || !body || size == 0 || size > 0xFFFFFFFFu - kObjectContainerHeaderSize) return 0;
    std::vector<uint8_t> packed(size_t{size} + size / 20 + 12);
    size_t packedSize = 0;
    z_stream z{};
    if (deflateInit(&z, 9) == Z_OK) {
        z.next_in = const_cast<Bytef*>(body);
        z.avail_in = size;
        z.next_out = packed.data();
        z.avail_out = static_cast<uInt>(packed.size());
        // The whole body is in one buffer, so a single call must finish the stream; any other
        // result leaves packedSize at 0 and the body is written raw.
        if (deflate(&z, Z_FINISH) == Z_STREAM_END) packedSize = z.total_out;
        deflateEnd(&z);
    }
    // A stream that could not be made, or is not smaller, leaves the body raw.
    const bool compressed = packedSize > 0 && packedSize < size;
    uint8_t header[kObjectContainerHeaderSize] = {};
    std::memcpy(header, kObjectContainerMagic, 4);
    StoreU32(header + 8, kObjectContainerHeaderSize);
    StoreU32(header + 12, compressed ? 1 : 0);
    // The size before compression plus the header: with a 40-byte header a body of 1000 bytes
    // gives 1040 here even if it is stored in 300.
    StoreU32(header + 16, size + static_cast<uint32_t>(kObjectContainerHeaderSize));
    StoreU32(header + 20, saveTime.dwLowDateTime);
    StoreU32(header + 24, saveTime.dwHighDateTime);
    const BYTE* payload = compressed ? packed.data() : body;
    const size_t payloadSize = compressed ? packedSize : size;
    if (!WriteReplacing(path, header, sizeof header, payload, payloadSize)) return 0;
    return static_cast<DWORD>(payloadSize);
}

HRESULT WriteObjectContainer(const char* path, const char* name, Object_* const* objects, UINT count,
                             BOOL merge, const BYTE* extraRecords, DWORD extraSize,
                             Wq5PreviewHolder* preview) {
    if (!path || (!objects && count) || (!extraRecords && extraSize)) return E_INVALIDARG;
    if (!StartedEngine()) return E_FAIL;
    // Objects whose models were created as-is are not written.
    std::vector<Object_*> kept;
    for (UINT i = 0; i < count; ++i) {
        Model_* model = nullptr;
        if (!objects[i] || FAILED(ObjectGetModel(objects[i], &model)) || !model) continue;
        // Starts as 1, so an object stays out unless the call clears the value.
        BYTE asIs = 1;
        ModelGetCreatedAsIs(model, &asIs);
        QVReleaseModel(&model);
        if (!asIs) kept.push_back(objects[i]);
    }
    if (kept.empty()) return E_ACCESSDENIED;
    // One model of everything; without geometry there is nothing to save.
    Model_* mergedModel = nullptr;
    const HRESULT mergedResult =
        MergeObjectsToModel(kept.data(), static_cast<UINT>(kept.size()), kWq5MergeSectionLimit,
                            kWq5MergeSectionLimit, &mergedModel, 0);
    if (FAILED(mergedResult)) return mergedResult;
    if (!mergedModel) return E_FAIL;
    ModelPtr model(mergedModel);
    // Centred on the origin.
    D3DXVECTOR3 minimum, maximum;
    if (FAILED(ModelGetBoundingBox(model.get(), &minimum, &maximum))) return E_FAIL;
    D3DXMATRIX centre;
    // Moves the middle of the box to 0 on each axis: x from 2 to 6 gives a shift of -4. The shift
    // is handed over as the object's matrix, and BuildExportModel applies an object's world matrix
    // to the vertices and points.
    D3DXMatrixTranslation(&centre, -(minimum.x + maximum.x) / 2, -(minimum.y + maximum.y) / 2,
                          -(minimum.z + maximum.z) / 2);
    Object_* placed = nullptr;
    if (FAILED(CreateObject(model.get(), &placed, &centre)) || !placed) return E_FAIL;
    ObjectPtr object(placed);
    // To 6. The record section: the animation, then the end record.
    ObjectBlockOptions options;
    KeyFrameAnimation_* animation = nullptr;
    if (SUCCEEDED(GetModelAnimation(model.get(), &animation)) && animation) {
        BYTE* block = nullptr;
        UINT blockSize = 0;
        if (SUCCEEDED(SerializeKeyFrameAnimationBlock(animation, model.get(), &block, &blockSize)) && block &&
            blockSize) {
            AppendU32(options.recordSection, kWq5RecordAnimation);
            AppendU32(options.recordSection, blockSize);
            options.recordSection.insert(options.recordSection.end(), block, block + blockSize);
        }
        delete[] block;
        ReleaseKeyFrameAnimation(&animation);
    }
    model.reset();
    FILETIME saveTime{};
    GetSystemTimeAsFileTime(&saveTime);
    // End record: type 0 and size 0, eight bytes in all. The texture entries are not known yet, so
    // it is cut off again further down.
    AppendU32(options.recordSection, 0);
    AppendU32(options.recordSection, 0);
    // Preview and block.
    options.preview = PreviewBytes(preview);
    options.name = name ? name : kDefaultObjectName;
    options.mergeMaterials = options.mergeTextureNames = merge != FALSE;
    options.writeTextureNames = true;
    // The names whose images stay lossless come from the object's materials; then the merged model
    // goes before the block is laid out, so that it and the export model are not held together
    // with the streams.
    const std::set<std::string> lossless = LosslessNames(object.get());
    std::unique_ptr<ExportModel> exported = BuildExportModel(object.get());
    object.reset();
    if (!exported) return E_FAIL;
    ObjectBlock block;
    if (!WriteObjectBlock(*exported, options, &block) || block.bytes.empty()) return E_FAIL;
    exported.reset();
    // Texture entries, by position in the name list.
    TextureImageEntries entries;
    // Entries store the position in this list, so i must fit 16 bits. Names skipped below leave
    // gaps in the indices and do not shift the ones that follow.
    for (size_t i = 0; i < block.textureNames.size() && i <= 0xFFFF; ++i) {
        const std::string trimmed = Trimmed(block.textureNames[i]);
        if (trimmed.empty()) continue;
        const auto index = static_cast<uint16_t>(i);
        // Looked up before loading, so a name that already has an entry costs neither a second
        // load nor a second image. A name that yielded no entry is tried again at its next
        // appearance.
        if (auto reference = FindTextureImageEntry(index, trimmed, entries)) {
            entries.push_back(std::move(reference));
            continue;
        }
        Texture_* texture = nullptr;
        if (FAILED(LoadTexture(trimmed.c_str(), nullptr, &texture)) || !texture) continue;
        BYTE noEmbed = 0;
        GetTextureNoEmbed(texture, &noEmbed);
        // The reference is still held here and has to be released by hand; further down
        // MakeTextureImageEntry takes it over, even when it returns null.
        if (noEmbed) {
            QVReleaseTexture(&texture);
            continue;
        }
        // The set holds upper-case trimmed names and the lookup is exact, so it finds a name just
        // when the block's list gives it in upper case. A hit asks for PNG instead of JPEG.
        if (auto entry =
                MakeTextureImageEntry(index, trimmed, texture, kWq5JpegQuality, lossless.count(trimmed) != 0))
            entries.push_back(std::move(entry));
    }
    // The texture table and the extra records replace the block's end record.
    const std::vector<uint8_t> table = TextureTableRecord(entries);
    std::vector<uint8_t>& body = block.bytes;
    const uint64_t grown = uint64_t{table.size()} + extraSize;
    // Added up in 64 bits before the body is touched, so that neither the size fields below nor
    // the cast passed to WriteContainerFile can lose bits.
    if (body.size() - kWq5EndRecordSize + grown + kWq5EndRecordSize >
        0xFFFFFFFFu - kObjectContainerHeaderSize)
        return E_FAIL;
    body.resize(body.size() - kWq5EndRecordSize);
    body.insert(body.end(), table.begin(), table.end());
    if (extraSize) body.insert(body.end(), extraRecords, extraRecords + extraSize);
    AppendU32(body, 0);
    AppendU32(body, 0);
    // Stored after the last append, since it is the final length of the block. The old end record
    // and the new one cancel out, so the count at offset 32 grows by the table and the extra
    // records alone: 122 and 50 bytes add 172.
    StoreU32(body.data() + 4, static_cast<uint32_t>(body.size()));
    StoreU32(body.data() + 32, LoadU32(body.data() + 32) + static_cast<uint32_t>(grown));
    if (WriteContainerFile(path, body.data(), static_cast<DWORD>(body.size()), saveTime) == 0) return E_FAIL;
    return S_OK;
}
