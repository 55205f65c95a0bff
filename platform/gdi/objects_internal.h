// The GDI object table shared by the folder's sources.
#pragma once

#include "platform/gdi/font.h"

#include <memory>
#include <mutex>
#include <vector>

namespace platform::gdi::detail {

struct Object {
    explicit Object(DWORD t) : type(t) {}
    virtual ~Object() = default;
    DWORD type;  // OBJ_*
    bool stock = false;
    UINT selections = 0;  // DCs that have it selected
};

struct BitmapObject : Object {
    BitmapObject() : Object(OBJ_BITMAP) {}
    LONG width = 0;
    LONG height = 0;  // rows, positive
    WORD bitCount = 32;
    bool dib = false;
    bool topDown = false;  // DIB sections only; device-dependent bitmaps are stored top-down
    size_t stride = 0;
    std::unique_ptr<BYTE[]> storage;
    std::vector<RGBQUAD> palette;
    bool bitfields = false;
    DWORD masks[3] = {};
    BITMAPINFOHEADER header{};  // as given to CreateDIBSection

    BYTE* Row(LONG y) const {
        const LONG stored = (dib && !topDown) ? height - 1 - y : y;
        return storage.get() + static_cast<size_t>(stored) * stride;
    }
};

struct FontObject : Object {
    FontObject() : Object(OBJ_FONT) {}
    ~FontObject() override;
    LOGFONTW logW{};
    LOGFONTA logA{};
    ResolvedFont resolved;
    FT_FaceRec_* face = nullptr;
    bool faceTried = false;
    std::mutex faceMutex;
};

struct DcObject : Object {
    explicit DcObject(bool isMemory) : Object(isMemory ? OBJ_MEMDC : OBJ_DC), memory(isMemory) {}
    bool memory;
    HBITMAP bitmap = nullptr;
    HFONT font = nullptr;
    int stretchMode = BLACKONWHITE;
};

// Every table access holds this lock; GDI calls are serialised as a whole.
std::recursive_mutex& TableMutex();
void* Register(std::unique_ptr<Object> object);
Object* Find(const void* handle);
template <class T>
T* FindAs(const void* handle, DWORD type) {
    Object* o = Find(handle);
    return o && o->type == type ? static_cast<T*>(o) : nullptr;
}
inline DcObject* FindDc(const void* handle) {
    Object* o = Find(handle);
    return o && (o->type == OBJ_DC || o->type == OBJ_MEMDC) ? static_cast<DcObject*>(o) : nullptr;
}

// Fonts are made in font.cpp. rawA, when given, is kept as GetObjectA's answer.
HFONT MakeFont(const LOGFONTW& lf, const LOGFONTA* rawA, bool stock);
HFONT StockFont(int index);
HFONT DefaultFont();

}  // namespace platform::gdi::detail
