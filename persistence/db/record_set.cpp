/*
 * Opens DAO record sets, turns field values into plain types and back, and stores byte blocks and
 * pictures in the blob format. Opening by query or by table goes through TryOpen, and the opened
 * flag keeps its result, which decides whether Close and the end tests reach the base class. The
 * getters check the variant's type tag before they read its value. Pictures use the blob format
 * both ways, with a memory stream between GDI+ and the encoded bytes.
 */
#include "persistence/db/record_set.h"

#include "engine/scene/imaging/image_codecs.h"
#include "persistence/db/blob.h"
#include "platform/base/utf.h"
#include "platform/com/hglobal.h"
#include "platform/com/stream.h"
#include "platform/win32/guid.h"

#include <bit>
#include <cstring>
#include <limits>
#include <memory>
#include <vector>

namespace {

constexpr int kSnapshot = 4;
constexpr int kDynaset = 2;
constexpr int kTable = 1;
constexpr int kReadOnlyForwardOnly = 260;
constexpr int kForwardOnly = 256;

// Runs an open; a DAO error is dropped (its message read and discarded) and answers false.
template <typename F> bool TryOpen(F&& open) {
    try {
        open();
        return true;
    } catch (CDaoException* e) {
        char message[2000];
        e->GetErrorMessage(message, sizeof message);
        // MFC exceptions are caught by pointer and belong to the handler, so without Delete a
        // failed open would leak the object.
        e->Delete();
        return false;
    }
}

// The returned pointer goes into the variant's own array and is valid only while that variant
// lives, so callers keep the variant in scope until decoding is done. Any other type or a
// multi-dimensional array gives null and size 0.
const uint8_t* ArrayBytes(const VARIANT& v, size_t* size) {
    *size = 0;
    if (v.vt != (VT_ARRAY | VT_UI1) || !v.parray || v.parray->cDims != 1) return nullptr;
    *size = v.parray->rgsabound[0].cElements;
    return static_cast<const uint8_t*>(v.parray->pvData);
}

struct ReleaseStream {
    void operator()(IStream* stream) const { stream->Release(); }
};

// Deleter for a pointer from GlobalLock. It unlocks through the handle, which is what GlobalUnlock
// takes, and does not free the block.
struct UnlockBlock {
    HGLOBAL block;
    void operator()(void*) const { GlobalUnlock(block); }
};

} // namespace

CQDBRecordSet::CQDBRecordSet(CDaoDatabase* database) : CDaoRecordset(database) {}

CQDBRecordSet::CQDBRecordSet(CDaoDatabase* database, LPCSTR sql, bool readOnly) : CDaoRecordset(database) {
    Open(sql, readOnly);
}

CQDBRecordSet::~CQDBRecordSet() {
    Close();
}

bool CQDBRecordSet::Open(LPCSTR sql, bool readOnly) {
    // Cleared first because TryOpen catches only DAO exceptions: if anything else is thrown, the
    // flag already says closed.
    opened = false;
    opened = TryOpen([&] {
        CDaoRecordset::Open(readOnly ? kSnapshot : kDynaset, sql, readOnly ? kReadOnlyForwardOnly : 0);
    });
    return opened;
}

bool CQDBRecordSet::OpenTable(LPCSTR tableName) {
    opened = false;
    opened = TryOpen([&] { CDaoRecordset::Open(kTable, tableName, kForwardOnly); });
    return opened;
}

bool CQDBRecordSet::Reopen(LPCSTR sql, bool readOnly) {
    // Close has to come first, since Open resets the flag without closing the set it stood for.
    Close();
    return Open(sql, readOnly);
}

bool CQDBRecordSet::ReopenTable(LPCSTR tableName) {
    Close();
    return OpenTable(tableName);
}

void CQDBRecordSet::Close() {
    if (!opened) return;
    // Cleared before the base call, so if closing throws, a later Close, such as the destructor's,
    // does nothing.
    opened = false;
    CDaoRecordset::Close();
}

bool CQDBRecordSet::IsOpen() const {
    return opened && CDaoRecordset::IsOpen();
}

bool CQDBRecordSet::IsEOFOrClosed() const {
    // A set that failed to open counts as finished, so a query loop runs zero times and DAO is
    // never asked about a closed set.
    return !opened || IsEOF();
}

bool CQDBRecordSet::HasCurrentRecord() const {
    // A query set starts on its first row, so right after opening this tells whether anything
    // matched; once the loop has moved past the last row it turns false.
    return IsOpen() && (GetType() == kTable || !IsEOF());
}

LONG CQDBRecordSet::GetFieldLong(int index) {
    const COleVariant v = GetFieldValue(index);
    if (v.vt == VT_I4) return v.lVal;
    // Values above 2147483647 come out negative: 4294967295 gives -1. Other types, 16-bit integers
    // and NULL included, end in the 0 below, which a caller cannot tell from a stored 0.
    if (v.vt == VT_UI4) return static_cast<LONG>(v.ulVal);
    return 0;
}

double CQDBRecordSet::GetFieldDouble(int index, bool nanIfMissing) {
    const COleVariant v = GetFieldValue(index);
    if (v.vt == VT_R8) return v.dblVal;
    // A quiet NaN, which callers must test with isnan because it equals nothing, itself included.
    // A single-precision value (VT_R4) counts as missing here too.
    return nanIfMissing ? std::bit_cast<double>(uint64_t{0xFFF8000000000000}) : 0.0;
}

float CQDBRecordSet::GetFieldFloat(int index, bool nanIfMissing) {
    const COleVariant v = GetFieldValue(index);
    if (v.vt == VT_R4) return v.fltVal;
    return nanIfMissing ? std::bit_cast<float>(uint32_t{0xFFC00000}) : 0.0f;
}

bool CQDBRecordSet::GetFieldString(int index, CString& text) {
    try {
        const COleVariant v = GetFieldValue(index);
        if (v.vt == VT_BSTR) {
            // The BSTR carries single-byte text, so its length is taken in bytes: for "abc"
            // SysStringByteLen gives 3, while SysStringLen would give 1.
            text = CString(reinterpret_cast<const char*>(v.bstrVal),
                           static_cast<int>(SysStringByteLen(v.bstrVal)));
            return true;
        }
    } catch (CDaoException* e) {
        e->Delete();
    }
    text.Empty();
    return false;
}

bool CQDBRecordSet::GetFieldGUID(int index, GUID& guid) {
    guid = GUID{};
    CString text;
    if (!GetFieldString(index, text) || text.IsEmpty()) return true;
    const std::string_view view(static_cast<LPCSTR>(text), static_cast<size_t>(text.GetLength()));
    if (view.size() > 64 || !platform::win32::ParseGuid(view, &guid)) {
        guid = GUID{};
        return false;
    }
    return true;
}

bool CQDBRecordSet::GetFieldBlob(int index, uint8_t*& data, uint32_t& size) {
    data = nullptr;
    size = 0;
    const COleVariant v = GetFieldValue(index);
    size_t valueSize = 0;
    const uint8_t* value = ArrayBytes(v, &valueSize);
    const platform::base::ByteView view(value, valueSize);
    size_t length = 0;
    if (!value || !persistence::db::BlobDataLength(view, &length)) return false;
    // Decoded straight into the block handed out.
    std::unique_ptr<uint8_t[]> block(new uint8_t[length]);
    if (!persistence::db::DecodeBlobInto(view, block.get(), length)) return false;
    // Ownership passes on only after decoding has succeeded. On the earlier returns the smart
    // pointer frees the block and the caller keeps the null and 0 set at the start.
    data = block.release();
    size = static_cast<uint32_t>(length);
    return true;
}

Gdiplus::Bitmap* CQDBRecordSet::GetFieldImage(int index) {
    const COleVariant v = GetFieldValue(index);
    size_t valueSize = 0;
    const uint8_t* value = ArrayBytes(v, &valueSize);
    const platform::base::ByteView view(value, valueSize);
    size_t length = 0;
    if (!value || !persistence::db::BlobDataLength(view, &length)) return nullptr;
    // Decoded straight into the block the stream reads.
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, length);
    if (!block) return nullptr;
    void* target = GlobalLock(block);
    const bool decoded =
        target && persistence::db::DecodeBlobInto(view, static_cast<uint8_t*>(target), length);
    if (target) GlobalUnlock(block);
    if (!decoded) {
        GlobalFree(block);
        return nullptr;
    }
    IStream* raw = nullptr;
    // TRUE makes the stream the owner of the block, which it frees on its last release. Until this
    // call succeeds, each failure path has to free the block itself.
    if (FAILED(CreateStreamOnHGlobal(block, TRUE, &raw))) {
        GlobalFree(block);
        return nullptr;
    }
    const std::unique_ptr<IStream, ReleaseStream> stream(raw);
    ULARGE_INTEGER streamSize{};
    streamSize.QuadPart = length;
    // GlobalAlloc may round the block up, and a new stream takes its size from the block; this
    // trims it to the decoded length so no stray bytes follow the picture.
    stream->SetSize(streamSize);
    Gdiplus::Bitmap* bitmap = Gdiplus::Bitmap::FromStream(stream.get(), FALSE);
    // FromStream can return an object even when the data could not be decoded, so the status has
    // to be checked as well as the pointer.
    if (bitmap && bitmap->GetLastStatus() != Gdiplus::Ok) {
        delete bitmap;
        return nullptr;
    }
    return bitmap;
}

// Like the other setters, this changes only the record being edited: the caller calls AddNew or
// Edit before it and Update after it, or the value is not stored.
bool CQDBRecordSet::SetFieldLong(LPCSTR name, LONG value) {
    SetFieldValue(name, COleVariant(value));
    return true;
}

bool CQDBRecordSet::SetFieldDouble(LPCSTR name, double value) {
    SetFieldValue(name, COleVariant(value));
    return true;
}

bool CQDBRecordSet::SetFieldFloat(LPCSTR name, float value) {
    SetFieldValue(name, COleVariant(value));
    return true;
}

bool CQDBRecordSet::SetFieldString(LPCSTR name, LPCSTR text) {
    try {
        // VT_BSTRT builds a BSTR of single-byte text, the form GetFieldString reads back. A null
        // text is stored as an empty one.
        SetFieldValue(name, COleVariant(text ? text : "", VT_BSTRT));
        return true;
    } catch (CDaoException* e) {
        e->Delete();
        return false;
    }
}

bool CQDBRecordSet::SetFieldGUID(LPCSTR name, const GUID& guid) {
    return SetFieldString(name, platform::win32::GuidToString(guid).c_str());
}

bool CQDBRecordSet::SetFieldBlob(LPCSTR name, const uint8_t* data, uint32_t size) {
    const std::vector<uint8_t> value = persistence::db::EncodeBlob(data, size);
    COleVariant v;
    v.vt = VT_ARRAY | VT_UI1;
    v.parray = SafeArrayCreateVector(VT_UI1, 0, static_cast<ULONG>(value.size()));
    if (!v.parray) {
        // The type tag was set before the array existed; resetting it keeps the variant's
        // destructor from clearing an array that was never made.
        v.vt = VT_EMPTY;
        throw std::bad_alloc();
    }
    std::memcpy(v.parray->pvData, value.data(), value.size());
    SetFieldValue(name, v);
    return true;
}

bool CQDBRecordSet::SetFieldImage(LPCSTR name, Gdiplus::Bitmap* bitmap, int format) {
    if (!bitmap || (format != 0 && format != 1)) return false;
    CLSID encoder{};
    if (!Gdiplus::CqpImageEncoders().GetCodecByMimeType(format == 0 ? "image/png" : "image/jpeg", &encoder))
        return false;
    IStream* raw = nullptr;
    if (FAILED(CreateStreamOnHGlobal(nullptr, TRUE, &raw))) return false;
    const std::unique_ptr<IStream, ReleaseStream> stream(raw);
    if (bitmap->Save(stream.get(), &encoder, nullptr) != Gdiplus::Ok) return false;
    LARGE_INTEGER zero{};
    ULARGE_INTEGER end{};
    HGLOBAL block = nullptr;
    // The end position is the number of bytes written. The block behind the stream may be larger,
    // so its own size would not do, and SetFieldBlob takes a 32-bit size, hence the upper limit.
    if (FAILED(stream->Seek(zero, STREAM_SEEK_END, &end)) ||
        FAILED(GetHGlobalFromStream(stream.get(), &block)) ||
        end.QuadPart > std::numeric_limits<uint32_t>::max())
        return false;
    // Declared after the stream and so destroyed before it: the block is unlocked before the
    // stream's release frees it.
    const std::unique_ptr<void, UnlockBlock> bytes(GlobalLock(block), UnlockBlock{block});
    return bytes &&
           SetFieldBlob(name, static_cast<const uint8_t*>(bytes.get()), static_cast<uint32_t>(end.QuadPart));
}

std::pair<size_t, WCHAR*> AnsiToWide(const char* text) {
    if (!text || !*text) return {0, nullptr};
    const std::u16string wide = platform::base::Utf8ToUtf16(text);
    auto* out = new WCHAR[wide.size() + 1];
    std::memcpy(out, wide.data(), wide.size() * sizeof(WCHAR));
    out[wide.size()] = 0;
    return {wide.size(), out};
}

std::string JetLiteral(const char* text) {
    std::string out = "\"";
    for (const char* p = text ? text : ""; *p; ++p) {
        // A quote inside the text is doubled so it does not end the literal: a"b becomes "a""b".
        // Null gives the empty literal "".
        if (*p == '"') out += '"';
        out += *p;
    }
    return out + "\"";
}
