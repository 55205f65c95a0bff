// Binary data held as text: the members "CODE" (a writer's code, 0 throughout the plug-in), "SIZE"
// (the number of bytes) and "DATA" (the bytes as text; absent when SIZE is 0). The bytes form one bit
// string, most significant bit of each byte first, cut into groups of 6 bits (the last one filled up
// with 0 bits at its low end); each group is one character of kBinDataAlphabet. n bytes give exactly
// ceil(8n / 6) characters: no padding, no line breaks. With this alphabet the text is the unpadded
// base64 form of the bytes.
#pragma once

#include "plugin/TviaMetaApi/metaread/metavalues.h"

#include <cstdint>
#include <string>
#include <string_view>

inline constexpr char kBinDataAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
inline constexpr char kBinDataCodeKey[] = "CODE";
inline constexpr char kBinDataSizeKey[] = "SIZE";
inline constexpr char kBinDataDataKey[] = "DATA";
// loadFile refuses larger files: SIZE is an int, and the text of more bytes would not fit in one.
inline constexpr int64_t kBinDataMaxFileBytes = int64_t(1) << 30;
// The framework object and method of getDataDigest.
inline constexpr char kBinDataDigestClass[] = "vuredoru.helpfu";
inline constexpr char kBinDataDigestMethod[] = "MD5Calculate";
inline constexpr char kBinDataDigestAlphabet[] = "abcdefghijklmnopqrstuvwxyz0123456789";
inline constexpr int32_t kBinDataDigestLength = 16;

namespace meta_detail {
// ceil(8n / 6) characters of the alphabet.
std::u16string encodeBinData(const uint8_t* bytes, size_t n);
// At most capacity bytes; decoding stops at the first character outside the alphabet. The number of
// whole bytes written.
size_t decodeBinData(std::u16string_view text, uint8_t* out, size_t capacity);
// "MD5Calculate" of a new "vuredoru.helpfu" over the text, with the alphabet and the length; empty
// when the object or the call fails or the answer is no text.
mzComStringC frameworkDigest(const mzComStringC& text, int32_t length);
} // namespace meta_detail

class metaObjBinDataC : public metaObjectC {
public:
    META_VIEW_CONSTRUCTORS(metaObjBinDataC, metaObjectC)

    // Replaces the node's children by CODE, SIZE and (for n > 0) DATA.
    void setData(const void* bytes, int32_t n, int32_t code);
    // -1 (buffer untouched) when SIZE <= 0 or capacity < SIZE; else the decoded bytes, at most SIZE.
    int32_t getData(void* buffer, int32_t capacity) const;
    int32_t getSize() const;
    void setSize(int32_t size);
    void setCode(int32_t code);
    mzComStringC getDataText(int32_t& ok) const;
    void setDataText(const mzComStringC& text);
    // The decoded bytes as 8-bit text; the number of bytes (0 and an empty text when SIZE <= 0).
    int32_t getDataAsString(mzComStringC& text) const;
    // The whole file as the data (code 0); 1 when every byte was read. A missing, unreadable or too
    // large file gives 0 and changes nothing.
    int32_t loadFile(const mzComStringC& path);
    // The decoded bytes into the file (created or truncated); 1 when all were written. Without data,
    // or with DATA that does not decode to SIZE bytes, 0 and no file.
    int32_t saveFile(const mzComStringC& path) const;
    // The framework's digest of the DATA text; empty when the call fails.
    mzComStringC getDataDigest() const;
};

// The target of a reference: its identity in memory, its pre-order position in the written form.
class mRefTargetPtrC : public metaObjBinDataC {
public:
    META_VIEW_CONSTRUCTORS(mRefTargetPtrC, metaObjBinDataC)
    static mzComStringC tag() { return mzComStringC("REFTRGPTR"); }
};
