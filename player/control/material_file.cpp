/*
 * Turns a material file into a MaterialRecord, trying the binary form first and an INI-style text
 * form second. LoadMaterialFile reads the bytes and acts on a three-way answer: Read succeeds,
 * Refused fails at once, and NotBinary sends the file name on to the text reader. In the binary
 * form, version 0 copies byte runs into a record image and then into fields, while version 1
 * passes a length-prefixed blob to the decoder. Both forms clear the record before anything else,
 * so a false result leaves it cleared.
 */
#include "player/control/material_file.h"

#include "platform/win32/files.h"
#include "platform/win32/profile.h"

#include <clocale>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <locale.h>
#include <vector>

namespace player {
namespace {

// Material files are small; a larger file is read no further than this (offsets beyond it are
// refused like offsets beyond the end).
constexpr DWORD kMaterialFileCap = 64u << 20;

// Does no bounds check: the caller has to make sure that offset + 4 lies within the bytes. The
// memcpy allows offsets that are not aligned to four.
uint32_t U32(std::span<const BYTE> bytes, size_t offset) {
    uint32_t value = 0;
    std::memcpy(&value, bytes.data() + offset, 4);
    return value;
}

// RecordFromImage copies whole layers by sizeof while stepping 108 bytes through the image, so a
// padded or extended TextureLayer would read into its neighbour.
static_assert(sizeof(TextureLayer) == 108, "a texture layer is one 108-byte block of the record image");

// The record image's fields into the record, by their offsets in the 32-bit layout.
void RecordFromImage(const BYTE* image, MaterialRecord* r) {
    const auto f32 = [image](size_t at) {
        float v;
        std::memcpy(&v, image + at, 4);
        return v;
    };
    const auto i32 = [image](size_t at) {
        int32_t v;
        std::memcpy(&v, image + at, 4);
        return v;
    };
    std::memcpy(&r->diffuse, image + 0, 16);
    std::memcpy(&r->ambient, image + 16, 16);
    std::memcpy(&r->specular, image + 32, 16);
    std::memcpy(&r->emissive, image + 48, 16);
    r->power = f32(64);
    r->reflectionStrength = f32(88);
    r->bumpStrength = f32(92);
    r->keepDiffuse = image[96];
    r->alphaTest = image[97];
    r->flag4 = image[98];
    r->hasSettingsBlock = image[99];
    r->bumpFromColor = image[100];
    for (int i = 0; i < kTextureLayerCount; ++i)
        r->hasLayer[i] = image[101 + i];
    r->additiveReflection = image[105];
    for (int i = 0; i < kSettingsValueCount; ++i)
        r->settings[i] = i32(108 + 4 * static_cast<size_t>(i));
    r->settingsExtra = i32(188);
    for (int i = 0; i < kTextureLayerCount; ++i)
        std::memcpy(&r->layers[i], image + 192 + 108 * static_cast<size_t>(i), sizeof(TextureLayer));
    r->extraFlag = image[624];
    r->reflectionOnly = image[625];
    r->transparencyOn = image[626];
    r->transparency = f32(628);
    r->layered = image[632];
    r->layeredModulate = image[633];
    r->layeredReflection = image[634];
    r->stateCleared = image[635];
    r->flag400000 = image[636];
    r->extraValue = i32(640);
    r->flag200000 = image[644];
    r->alphaMode = image[645];
}

// A name stored as a file offset (0: none); false when it does not end inside the file.
bool NameAt(std::span<const BYTE> file, uint32_t offset, char** name) {
    *name = nullptr;
    // Zero counts as success with a null name. Otherwise the new array belongs to the caller, who
    // frees it with delete[].
    if (offset == 0) return true;
    if (offset >= file.size()) return false;
    const BYTE* start = file.data() + offset;
    // The search stops at the end of the file, so an unterminated name is refused instead of being
    // read past the buffer.
    const void* end = std::memchr(start, 0, file.size() - offset);
    if (!end) return false;
    const size_t length = static_cast<const BYTE*>(end) - start;
    *name = new char[length + 1];
    std::memcpy(*name, start, length + 1);
    return true;
}

// A copied run of the file's record (from record byte `from`) into the image at `to`.
struct Run {
    uint16_t from, to, length;
};
// Image bytes that no run covers stay zero. The three runs from 136 fill image bytes 108 to 179,
// which are settings 0 to 17; later settings, settingsExtra and the four bytes from 632 (layered
// to stateCleared) are absent from the short record. The 324 bytes at 192 are three texture layers
// of 108.
constexpr Run kShortRuns[] = {{32, 0, 68},     {116, 88, 8},   {124, 96, 4},   {128, 100, 4},
                              {132, 105, 1},   {136, 108, 48}, {184, 156, 16}, {200, 172, 8},
                              {208, 192, 324}, {532, 624, 3},  {536, 628, 4}};
// Here the 80 bytes from 136 fill settings 0 to 19, settingsExtra follows, and the last run brings
// layered to stateCleared. Fields from image byte 636 on remain zero, as with the short record.
constexpr Run kLongRuns[] = {{32, 0, 68},   {116, 88, 8},   {124, 96, 4},  {128, 100, 4},
                             {132, 105, 1}, {136, 108, 80}, {216, 188, 4}, {220, 192, 324},
                             {544, 624, 3}, {548, 628, 4},  {552, 632, 4}};

BinaryMaterial ReadVersion0(std::span<const BYTE> file, MaterialRecord* record) {
    if (file.size() < 32) return BinaryMaterial::Refused;
    const uint32_t size = U32(file, 20);
    // An oversized value means "not this format", so the text reader still gets its turn, whereas
    // the refusals around it end the load.
    if (size > kMaterialRecordImageSize) return BinaryMaterial::NotBinary;
    // A record of another size cannot be mapped: it is refused rather than read as zeros.
    if (size != kMaterialFileRecordSizeShort && size != kMaterialFileRecordSizeLong)
        return BinaryMaterial::Refused;
    // Held in 64 bits so that the sum below cannot wrap: an offset of 0xFFFFFFFF would otherwise
    // come out small and pass the check.
    const uint64_t offset = U32(file, 28);
    if (offset + kMaterialFileRecordLead + size > file.size()) return BinaryMaterial::Refused;
    const BYTE* source = file.data() + offset;
    BYTE image[kMaterialRecordImageSize] = {};
    const std::span<const Run> runs = size == kMaterialFileRecordSizeShort ? std::span<const Run>(kShortRuns)
                                                                           : std::span<const Run>(kLongRuns);
    for (const Run& run : runs)
        std::memcpy(image + run.to, source + run.from, run.length);
    RecordFromImage(image, record);
    // The names stay in this local array until all three are read. On a failure the loop can then
    // free every entry, those not reached being null, without the record holding a freed pointer.
    char* names[3] = {};
    for (int i = 0; i < 3; ++i)
        if (!NameAt(file, U32(file, offset + 104 + 4 * static_cast<size_t>(i)), &names[i])) {
            for (char* name : names)
                delete[] name;
            ClearMaterialRecord(record);
            return BinaryMaterial::Refused;
        }
    // From here on the record holds the allocated names.
    record->colorTextureName = names[0];
    record->bumpTextureName = names[1];
    record->reflectionTextureName = names[2];
    return BinaryMaterial::Read;
}

// The word at 20 locates a four-byte length with the blob right behind it. With offset 28 and
// length 100 the file must have at least 132 bytes.
BinaryMaterial ReadVersion1(std::span<const BYTE> file, MaterialRecord* record) {
    if (file.size() < 28) return BinaryMaterial::Refused;
    if (U32(file, 24) == 0) return BinaryMaterial::NotBinary;
    const uint64_t offset = U32(file, 20);
    if (offset + 4 > file.size()) return BinaryMaterial::Refused;
    const uint64_t length = U32(file, offset);
    if (length == 0 || offset + 4 + length > file.size()) return BinaryMaterial::Refused;
    // The decoder writes straight into the record, so a failure part way is followed by clearing
    // it.
    if (FAILED(DecodeMaterialBlobInto(file.data() + offset + 4, static_cast<DWORD>(length), record))) {
        ClearMaterialRecord(record);
        return BinaryMaterial::Refused;
    }
    return BinaryMaterial::Read;
}

// A number as strtod reads it in the "C" number format (0 for no number).
double NumberC(const char* text) {
    // Made once and kept for the life of the process. Under a locale with a decimal comma, plain
    // strtod would stop at the point and read "0.4" as 0; that call serves just as the fallback
    // when newlocale fails.
    static locale_t c = newlocale(LC_NUMERIC_MASK, "C", nullptr);
    return c ? strtod_l(text, nullptr, c) : std::strtod(text, nullptr);
}

// The fallback stands in for a missing key, while a key present without a value gives an empty
// string. Callers tell the two apart. Values are cut at 255 characters.
std::string Profile(const char* section, const char* key, const char* fallback, const std::string& file) {
    char buffer[256] = {};
    GetPrivateProfileStringA(section, key, fallback, buffer, sizeof buffer, file.c_str());
    return buffer;
}

// Needs two commas, and leaves values untouched without them. The third part is all the remaining
// text, so anything after its number is left to the read function to ignore.
bool ParseThree(std::string_view text, double values[3], double (*read)(const std::string&)) {
    const size_t first = text.find(',');
    if (first == std::string_view::npos) return false;
    const size_t second = text.find(',', first + 1);
    if (second == std::string_view::npos) return false;
    values[0] = read(std::string(text.substr(0, first)));
    values[1] = read(std::string(text.substr(first + 1, second - first - 1)));
    values[2] = read(std::string(text.substr(second + 1)));
    return true;
}

// Text without three parts gives opaque black and false, so the colour is written either way.
// Alpha is 1 in both cases.
bool ParseColor(std::string_view text, D3DCOLORVALUE* colour, double (*read)(const std::string&),
                double scale) {
    double v[3] = {};
    const bool ok = ParseThree(text, v, read);
    if (!ok) v[0] = v[1] = v[2] = 0;
    *colour = {static_cast<float>(v[0] / scale), static_cast<float>(v[1] / scale),
               static_cast<float>(v[2] / scale), 1.0f};
    return ok;
}

D3DCOLORVALUE Scaled(const D3DCOLORVALUE& c, float k) {
    return {c.r * k, c.g * k, c.b * k, c.a * k};
}

} // namespace

bool ParseColorFloats(std::string_view text, D3DCOLORVALUE* colour) {
    return ParseColor(
        text, colour, [](const std::string& s) { return NumberC(s.c_str()); }, 1.0);
}

// Divides by 255 without clamping: "102,102,102" becomes 0.4 in each channel, and 510 would become
// 2.
bool ParseColorBytes(std::string_view text, D3DCOLORVALUE* colour) {
    return ParseColor(
        text, colour,
        [](const std::string& s) { return static_cast<double>(std::strtoul(s.c_str(), nullptr, 10)); },
        255.0);
}

BinaryMaterial ReadBinaryMaterial(std::span<const BYTE> file, MaterialRecord* record) {
    ClearMaterialRecord(record);
    if (file.size() <= 16 || std::memcmp(file.data(), kMaterialFileClassId, 16) != 0)
        return BinaryMaterial::NotBinary;
    // The class id matched but the version word is cut off, so this is a damaged binary file and
    // not a candidate for the text reader.
    if (file.size() < 20) return BinaryMaterial::Refused;
    switch (U32(file, 16)) {
    case 0:
        return ReadVersion0(file, record);
    case 1:
        return ReadVersion1(file, record);
    default:
        return BinaryMaterial::NotBinary;
    }
}

bool ReadTextMaterial(const std::string& file, MaterialRecord* record) {
    ClearMaterialRecord(record);
    // The Name key of the Material section names the section that holds all the other values.
    const std::string section = Profile("Material", "Name", "", file);
    if (section.empty()) return false;
    const char* s = section.c_str();
    const std::string kd = Profile(s, "kdiffus", "0.4", file), ka = Profile(s, "kambient", "0.4", file);
    // Empty only when the key is there without a value, since a missing key yields "0.4". The
    // other numbers have no such check and read as 0 when empty.
    if (kd.empty() || ka.empty()) return false;
    const float kdiffus = static_cast<float>(NumberC(kd.c_str()));
    const float kambient = static_cast<float>(NumberC(ka.c_str()));
    const float kspiegel = static_cast<float>(NumberC(Profile(s, "kspiegel", "0.4", file).c_str()));
    const float alpha = static_cast<float>(NumberC(Profile(s, "alpha", "0.4", file).c_str()));
    const float oe = static_cast<float>(NumberC(Profile(s, "Oe", "30.0", file).c_str()));
    const uint32_t bits =
        static_cast<uint32_t>(std::strtoul(Profile(s, "Bits", "", file).c_str(), nullptr, 10));
    D3DCOLORVALUE base{}, specular{};
    const std::string diffuseText = Profile(s, "RGBDiffus", "0.4,0.4,0.4", file);
    // A missing RGBDiffus yields its default, so RGBDiffus255 is consulted only when RGBDiffus is
    // present but empty.
    if (diffuseText.empty())
        ParseColorBytes(Profile(s, "RGBDiffus255", "102,102,102", file), &base);
    else
        ParseColorFloats(diffuseText, &base);
    ParseColorFloats(Profile(s, "RGBSpiegel", "0.5,0.5,0.5", file), &specular);

    record->diffuse = Scaled(base, kdiffus);
    record->ambient = Scaled(base, kambient);
    record->specular = Scaled(specular, kspiegel);
    // Emission takes the base colour before the kdiffus scaling.
    if (bits & 4) record->emissive = base;
    // Has to follow the scaling above, which multiplies alpha too and would leave 0.4 for a
    // kdiffus of 0.4. An alpha of 0 is taken as fully opaque.
    record->diffuse.a = alpha == 0 ? 1.0f : alpha;
    // The default Oe of 30 gives a power of 900; values up to 1 give 5.
    record->power = oe > 1 ? oe * oe : 5.0f;
    record->alphaTest = (bits & 2) ? 1 : 0;
    record->keepDiffuse = (bits & 8) ? 1 : 0;
    record->flag4 = (bits & 16) ? 1 : 0;
    record->reflectionOnly = (bits & 32) ? 1 : 0;
    record->hasSettingsBlock = 1;
    for (int i = 6; i <= 13; ++i) // the integers at bytes 132 to 160 of the record image
        record->settings[i] = 1;
    return true;
}

bool LoadMaterialFile(const std::string& file, MaterialRecord* record) {
    std::vector<BYTE> bytes;
    HANDLE h = CreateFileA(file.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (h == INVALID_HANDLE_VALUE) {
        ClearMaterialRecord(record);
        return false;
    }
    const DWORD size = GetFileSize(h, nullptr);
    // An unknown size becomes an empty buffer, which ReadBinaryMaterial reports as NotBinary, so
    // the text reader is still tried.
    bytes.resize(size == INVALID_FILE_SIZE ? 0 : std::min(size, kMaterialFileCap));
    DWORD got = 0;
    if (!bytes.empty() && !ReadFile(h, bytes.data(), static_cast<DWORD>(bytes.size()), &got, nullptr))
        got = 0;
    CloseHandle(h);
    // Shrinks to the bytes actually read, because the binary readers check their offsets against
    // this size.
    bytes.resize(got);
    switch (ReadBinaryMaterial(bytes, record)) {
    case BinaryMaterial::Read:
        return true;
    case BinaryMaterial::Refused:
        return false;
    case BinaryMaterial::NotBinary:
        break;
    }
    return ReadTextMaterial(file, record);
}

// Keeps the texture's bare file name and looks for it beside the material: "mats/a.mat" with
// "C:\tex\wood.bmp" gives "mats/wood.bmp". A material path without a separator gives the bare
// name.
std::string MaterialTexturePath(const std::string& materialFile, const std::string& textureName) {
    const auto lastSeparator = [](const std::string& text) {
        const size_t slash = text.rfind('/');
        // A backslash counts as separator only in text that has no forward slash.
        return slash != std::string::npos ? slash : text.rfind('\\');
    };
    const size_t t = lastSeparator(textureName);
    const std::string fileName = t == std::string::npos ? textureName : textureName.substr(t + 1);
    const size_t m = lastSeparator(materialFile);
    if (m == std::string::npos) return fileName;
    return materialFile.substr(0, m) + "/" + fileName;
}

} // namespace player
