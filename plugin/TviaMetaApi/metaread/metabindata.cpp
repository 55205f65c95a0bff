#include "plugin/TviaMetaApi/metaread/metabindata.h"

#include "platform/win32/files.h"
#include "platform/win32/objects.h"
#include "plugin/TviaCore/loader/mzcomdsp.h"
#include "plugin/TviaMetaApi/metaread/metatext.h"
#include "plugin/TviaMetaApi/metaread/metawalk.h"

#include <algorithm>
#include <array>
#include <vector>

namespace meta_detail {

namespace {

constexpr uint8_t kNotInAlphabet = 0xFF;

// The inverse of the alphabet for the 128 ASCII code units; everything else is foreign.
const std::array<uint8_t, 128>& Inverse() {
    static const std::array<uint8_t, 128> table = [] {
        std::array<uint8_t, 128> t{};
        t.fill(kNotInAlphabet);
        for (uint8_t v = 0; v < 64; ++v)
            t[static_cast<uint8_t>(kBinDataAlphabet[v])] = v;
        return t;
    }();
    return table;
}

} // namespace

std::u16string encodeBinData(const uint8_t* bytes, size_t n) {
    std::u16string text;
    text.reserve((8 * n + 5) / 6);
    uint32_t bits = 0;
    int held = 0;
    for (size_t i = 0; i < n; ++i) {
        bits = (bits << 8) | bytes[i];
        held += 8;
        while (held >= 6) {
            held -= 6;
            text.push_back(static_cast<char16_t>(kBinDataAlphabet[(bits >> held) & 0x3F]));
        }
        bits &= (1u << held) - 1;
    }
    if (held > 0) text.push_back(static_cast<char16_t>(kBinDataAlphabet[(bits << (6 - held)) & 0x3F]));
    return text;
}

size_t decodeBinData(std::u16string_view text, uint8_t* out, size_t capacity) {
    const auto& inverse = Inverse();
    size_t written = 0;
    uint32_t bits = 0;
    int held = 0;
    for (const char16_t c : text) {
        if (written == capacity) break;
        const uint8_t v = c < 128 ? inverse[c] : kNotInAlphabet;
        if (v == kNotInAlphabet) break;
        bits = (bits << 6) | v;
        held += 6;
        if (held >= 8) {
            held -= 8;
            out[written++] = static_cast<uint8_t>(bits >> held);
            bits &= (1u << held) - 1;
        }
    }
    return written;
}

} // namespace meta_detail

namespace {

// The DATA text, and SIZE.
bool DataText(const metaObjBinDataC& view, std::u16string_view* text, metaTreeApi** apiOut) {
    *text = {};
    metaTreeApi* api = view.getNode() ? getMetaTreeApi() : nullptr;
    *apiOut = api;
    if (!api) return false;
    metaTreePtrT data = view.findChild(kBinDataDataKey);
    metaTreePtrT value = data ? meta_detail::firstChild(api, data) : nullptr;
    const char16_t* chars = nullptr;
    int32_t length = 0;
    if (!value || api->nodeString(value, &chars, &length) != metaOk || !chars || length < 0) return false;
    *text = std::u16string_view(chars, static_cast<size_t>(length));
    return true;
}

// The SIZE bytes decoded; false when DATA gives fewer.
bool Decoded(const metaObjBinDataC& view, std::vector<uint8_t>* bytes) {
    const int32_t size = view.getSize();
    if (size <= 0) return false;
    std::u16string_view text;
    metaTreeApi* api = nullptr;
    DataText(view, &text, &api);
    // SIZE may state any amount; the buffer holds what the text can decode, 6 bits a character.
    bytes->assign(std::min(static_cast<size_t>(size), text.size() / 4 * 3 + text.size() % 4 * 3 / 4), 0);
    const size_t n = meta_detail::decodeBinData(text, bytes->data(), bytes->size());
    bytes->resize(n);
    return n == static_cast<size_t>(size);
}

} // namespace

void metaObjBinDataC::setData(const void* bytes, int32_t n, int32_t code) {
    metaTreeApi* api = getNode() ? getMetaTreeApi() : nullptr;
    if (!api) return;
    if (n < 0 || (n > 0 && !bytes)) n = 0;
    api->clearChildren(getNode());
    setCode(code);
    setSize(n);
    if (n == 0) return;
    const std::u16string text =
        meta_detail::encodeBinData(static_cast<const uint8_t*>(bytes), static_cast<size_t>(n));
    metaObjStrC(getChild(kBinDataDataKey), 0).setValue(meta_detail::toComString(text));
}

int32_t metaObjBinDataC::getData(void* buffer, int32_t capacity) const {
    const int32_t size = getSize();
    if (size <= 0 || capacity < size || !buffer) return -1;
    std::u16string_view text;
    metaTreeApi* api = nullptr;
    DataText(*this, &text, &api);
    return static_cast<int32_t>(
        meta_detail::decodeBinData(text, static_cast<uint8_t*>(buffer), static_cast<size_t>(size)));
}

int32_t metaObjBinDataC::getSize() const {
    metaTreePtrT member = getChild(kBinDataSizeKey);
    return member ? metaObjIntC(member, 0).getValue() : 0;
}

void metaObjBinDataC::setSize(int32_t size) {
    metaObjIntC(getChild(kBinDataSizeKey), 0).setValue(size);
}

void metaObjBinDataC::setCode(int32_t code) {
    metaObjIntC(getChild(kBinDataCodeKey), 0).setValue(code);
}

mzComStringC metaObjBinDataC::getDataText(int32_t& ok) const {
    ok = 0;
    metaTreePtrT member = getChild(kBinDataDataKey);
    return member ? metaObjStrC(member, 0).getValue(ok) : mzComStringC();
}

void metaObjBinDataC::setDataText(const mzComStringC& text) {
    if (metaTreePtrT member = getChild(kBinDataDataKey)) metaObjStrC(member, 0).setValue(text);
}

int32_t metaObjBinDataC::getDataAsString(mzComStringC& text) const {
    text = mzComStringC();
    if (getSize() <= 0) return 0;
    std::vector<uint8_t> bytes;
    Decoded(*this, &bytes);
    text = mzComStringC(reinterpret_cast<const char*>(bytes.data()), static_cast<int32_t>(bytes.size()));
    return static_cast<int32_t>(bytes.size());
}

int32_t metaObjBinDataC::loadFile(const mzComStringC& path) {
    if (!getNode()) return 0;
    const std::u16string p = path.toStdWString();
    HANDLE file = CreateFileW(p.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE) return 0;
    LARGE_INTEGER size{};
    std::vector<uint8_t> bytes;
    bool ok = GetFileSizeEx(file, &size) && size.QuadPart >= 0 && size.QuadPart <= kBinDataMaxFileBytes;
    if (ok) {
        bytes.resize(static_cast<size_t>(size.QuadPart));
        DWORD read = 0;
        ok = bytes.empty() ||
             (ReadFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &read, nullptr) &&
              read == bytes.size());
    }
    CloseHandle(file);
    // A short read keeps the old data: a part of the file is no copy of it.
    if (!ok) return 0;
    setData(bytes.data(), static_cast<int32_t>(bytes.size()), 0);
    return 1;
}

int32_t metaObjBinDataC::saveFile(const mzComStringC& path) const {
    std::vector<uint8_t> bytes;
    if (!Decoded(*this, &bytes)) return 0;
    const std::u16string p = path.toStdWString();
    HANDLE file =
        CreateFileW(p.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return 0;
    DWORD written = 0;
    const bool ok = WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) &&
                    written == bytes.size();
    CloseHandle(file);
    return ok ? 1 : 0;
}

mzComStringC meta_detail::frameworkDigest(const mzComStringC& text, int32_t length) {
    mzIDispatchC helper = mzIDispatchC::create(kBinDataDigestClass);
    mzComVariantArrayC arguments;
    arguments.append(mzComVariantC(text));
    arguments.append(mzComVariantC(kBinDataDigestAlphabet));
    arguments.append(mzComVariantC(length));
    mzComVariantC result;
    if (helper.invokeRaw(mzComStringC(kBinDataDigestMethod), arguments, result) != 0) return mzComStringC();
    mzComStringC digest;
    if (result.toString(digest) != 0) return mzComStringC();
    return digest;
}

mzComStringC metaObjBinDataC::getDataDigest() const {
    int32_t ok = 0;
    return meta_detail::frameworkDigest(getDataText(ok), kBinDataDigestLength);
}
