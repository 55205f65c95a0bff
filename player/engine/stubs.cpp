// Placeholders until each group of functions is written.
#include "player/engine/player_engine.h"

HRESULT RenderViewToBitmap(const RenderRequest*, UINT, Object_* const*, UINT, Light_* const*,
                           const PictureTarget*) {
    return E_NOTIMPL;
}
PictureTileRenderer* SetPictureTileRenderer(PictureTileRenderer*) {
    return nullptr;
}
void Base64Encode(const BYTE*, size_t, std::string&) {}
bool Base64Decode(const char*, BYTE** out, size_t* outLength) {
    if (out) *out = nullptr;
    if (outLength) *outLength = 0;
    return false;
}
HRESULT MakeHighlightMaterialRecord(Material_*, float, float, float, Material_**) {
    return E_NOTIMPL;
}
HRESULT ObjectFindMaterialById(Object_*, int32_t, Material_**, int32_t*) {
    return E_NOTIMPL;
}
HRESULT ObjectFindPartsBySubObject(Object_*, int32_t, UINT*, UINT**) {
    return E_NOTIMPL;
}
HRESULT CreateBackgroundProjectionMaterial(Object_*, View_*, TextureGroup*, Material_**) {
    return E_NOTIMPL;
}
HRESULT ObjectGetTriangle(Object_*, UINT, UINT, D3DXVECTOR3*, D3DXVECTOR2*, D3DXPLANE*) {
    return E_NOTIMPL;
}
HRESULT ReadObjectFileHeader(const char*, UINT*, ObjectFileEntry**) {
    return E_NOTIMPL;
}
HRESULT LoadJqoModelFromMemory(const BYTE*, DWORD, Model_**, BYTE) {
    return E_NOTIMPL;
}
HRESULT PickLocalisedName(const BYTE*, DWORD, const char*, bool, UINT, char**) {
    return E_NOTIMPL;
}
HRESULT ComputeNearFarPlanes(View_*, UINT, Object_* const*, float*, float*) {
    return E_NOTIMPL;
}
HRESULT ObjectsHaveTypedParts(UINT, Object_* const*, bool*) {
    return E_NOTIMPL;
}
bool GetImageEncoderList(ImageEncoderList*) {
    return false;
}
bool FindEncoderByExtension(const ImageEncoderList&, const char*, CLSID*) {
    return false;
}
void BuildEncoderFilter(const ImageEncoderList&, std::string*, char) {}
