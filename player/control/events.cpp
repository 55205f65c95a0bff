/*
 * Sends the control's events to connected hosts as IDispatch::Invoke calls and describes those
 * events in a member table. A Fire_ method first tests whether its event may go out, then packs
 * its arguments into VARIANTs in reverse order and hands them to the common Fire with the event's
 * DISPID. Fire passes the one array to the sinks of point_ and afterwards clears it, so strings
 * and arrays built for a call end there. The DISPID written in a Fire_ method has to agree with
 * the number beside that event's name in the table, because the compiler links neither to the
 * other.
 */
#include "player/control/events.h"

#include "platform/com/safearray.h"
#include "platform/win32/locale.h"
#include "platform/win32/text.h"

#include <cstring>

namespace player {
namespace {

// The events' shape: only its member table is used (for the type information).
struct IWQ5PlayerEventsShape : IDispatch {
    // Parameter order and types here have to match what the corresponding Fire_ method packs,
    // since a host that reads the type information unpacks its arguments by it.
    virtual HRESULT STDMETHODCALLTYPE SubObjectPicked(LONG Index, BSTR LocalName, BSTR DatabaseName,
                                                      BSTR* DisplayName) = 0;
    virtual HRESULT STDMETHODCALLTYPE Click(LONG* SubAnimIndex) = 0;
    virtual HRESULT STDMETHODCALLTYPE AnimationDone() = 0;
    virtual HRESULT STDMETHODCALLTYPE AnimationStarted(LONG AnimationNo, BSTR Name, SHORT autoRepeat) = 0;
    virtual HRESULT STDMETHODCALLTYPE ObjectLoaded() = 0;
    virtual HRESULT STDMETHODCALLTYPE ThumbnailDone() = 0;
    virtual HRESULT STDMETHODCALLTYPE TextureChanged(LONG SubObjectIndex, LONG TextureIndex,
                                                     BSTR NewTextureName) = 0;
    virtual HRESULT STDMETHODCALLTYPE MaterialChanged(LONG SubObjectIndex, LONG MaterialIndex,
                                                      BSTR LoadingFileName) = 0;
    virtual HRESULT STDMETHODCALLTYPE ObjectMove(LONG objOrGrpID, LONG whichEvnt, FLOAT x, FLOAT y,
                                                 FLOAT z) = 0;
    virtual HRESULT STDMETHODCALLTYPE ObjectMoving(LONG objOrGrpID, FLOAT xMousePos, FLOAT yMousePos,
                                                   FLOAT zMousePos, FLOAT xCenterPos, FLOAT yCenterPos,
                                                   FLOAT zCenterPos) = 0;
    virtual HRESULT STDMETHODCALLTYPE MouseReleased(LONG event) = 0;
    virtual HRESULT STDMETHODCALLTYPE ClickWithKeys(LONG flags, LONG* SubAnimIndex) = 0;
    virtual HRESULT STDMETHODCALLTYPE MouseDown(LONG objID, LONG whichMouseButton, LONG flags) = 0;
    virtual HRESULT STDMETHODCALLTYPE ChunkDataAvailable(LONG objID, LONG chunkID, VARIANT chunkData,
                                                         LONG Length) = 0;
    virtual HRESULT STDMETHODCALLTYPE FileDropped(LONG x, LONG y, BSTR FileName) = 0;
    virtual HRESULT STDMETHODCALLTYPE MaterialDragMove(LONG flags, LONG matIndex, LONG texIndex,
                                                       LONG subObject, LONG objectNo, FLOAT worldX,
                                                       FLOAT worldY, FLOAT worldZ, FLOAT dcX, FLOAT dcY,
                                                       FLOAT texUproj, FLOAT texVproj, FLOAT u, FLOAT v) = 0;
    virtual HRESULT STDMETHODCALLTYPE ActivationStateChanged() = 0;
    virtual HRESULT STDMETHODCALLTYPE ProgressUpdate(LONG downloadID, LONG msgID, LONG phase, LONG percent,
                                                     LONG val1, LONG val2, BSTR message) = 0;
    virtual HRESULT STDMETHODCALLTYPE wq5ActiveXFirstTimeInit() = 0;
    virtual HRESULT STDMETHODCALLTYPE BitmapDone(LONG token, BSTR data) = 0;

protected:
    // Protected and not virtual: no one can delete through this interface, and a virtual
    // destructor would add entries to the vtable among the COM methods.
    ~IWQ5PlayerEventsShape() = default;
};

using E = platform::com::DispatchOf<IWQ5PlayerEventsShape>;
// The numbers are the DISPIDs that hosts bind to, so an existing one has to stay with its event. A
// new event needs a declaration in the shape, a row here and a Fire_ method that uses the same
// number.
const platform::com::DispatchMember kEventMembers[] = {
    E::Method<&IWQ5PlayerEventsShape::SubObjectPicked>(u"SubObjectPicked", 1),
    E::Method<&IWQ5PlayerEventsShape::Click>(u"Click", 2),
    E::Method<&IWQ5PlayerEventsShape::AnimationDone>(u"AnimationDone", 3),
    E::Method<&IWQ5PlayerEventsShape::AnimationStarted>(u"AnimationStarted", 4),
    E::Method<&IWQ5PlayerEventsShape::ObjectLoaded>(u"ObjectLoaded", 5),
    E::Method<&IWQ5PlayerEventsShape::ThumbnailDone>(u"ThumbnailDone", 6),
    E::Method<&IWQ5PlayerEventsShape::TextureChanged>(u"TextureChanged", 7),
    E::Method<&IWQ5PlayerEventsShape::MaterialChanged>(u"MaterialChanged", 8),
    E::Method<&IWQ5PlayerEventsShape::ObjectMove>(u"ObjectMove", 9),
    E::Method<&IWQ5PlayerEventsShape::ObjectMoving>(u"ObjectMoving", 10),
    E::Method<&IWQ5PlayerEventsShape::MouseReleased>(u"MouseReleased", 11),
    E::Method<&IWQ5PlayerEventsShape::ClickWithKeys>(u"ClickWithKeys", 12),
    E::Method<&IWQ5PlayerEventsShape::MouseDown>(u"MouseDown", 13),
    E::Method<&IWQ5PlayerEventsShape::ChunkDataAvailable>(u"ChunkDataAvailable", 14),
    E::Method<&IWQ5PlayerEventsShape::FileDropped>(u"FileDropped", 15),
    E::Method<&IWQ5PlayerEventsShape::MaterialDragMove>(u"MaterialDragMove", 16),
    E::Method<&IWQ5PlayerEventsShape::ActivationStateChanged>(u"ActivationStateChanged", 17),
    E::Method<&IWQ5PlayerEventsShape::ProgressUpdate>(u"ProgressUpdate", 18),
    E::Method<&IWQ5PlayerEventsShape::wq5ActiveXFirstTimeInit>(u"wq5ActiveXFirstTimeInit", 19),
    E::Method<&IWQ5PlayerEventsShape::BitmapDone>(u"BitmapDone", 20),
};

// Argument builders; each fills one VARIANT of the reversed array.
VARIANT Long(LONG value) {
    VARIANT v;
    VariantInit(&v);
    v.vt = VT_I4;
    v.lVal = value;
    return v;
}
VARIANT Float(float value) {
    VARIANT v;
    VariantInit(&v);
    v.vt = VT_R4;
    v.fltVal = value;
    return v;
}
// Converts by the calling thread's ANSI code page. The caller owns the returned BSTR and must free
// it or put it in a VARIANT that gets cleared.
BSTR AllocText(const std::string& text) {
    const std::u16string wide = platform::win32::CodePageToUtf16(CP_THREAD_ACP, text);
    // The explicit length keeps embedded NULs, and an empty text gives an allocated BSTR of length
    // zero, not a null pointer.
    return SysAllocStringLen(wide.c_str(), static_cast<UINT>(wide.size()));
}
// The VARIANT owns its string, so it must reach VariantClear; in the Fire_ methods that happens at
// the end of Fire.
VARIANT Text(const std::string& text) {
    VARIANT v;
    VariantInit(&v);
    v.vt = VT_BSTR;
    v.bstrVal = AllocText(text);
    return v;
}
// Lets the host write a result straight into the caller's variable, which has to stay alive until
// the event call returns. VariantClear does not free or change what a VT_BYREF variant points to.
VARIANT LongRef(LONG* value) {
    VARIANT v;
    VariantInit(&v);
    v.vt = VT_I4 | VT_BYREF;
    v.plVal = value;
    return v;
}

} // namespace

// Makes the file-local builder available to other code. The caller takes over the string and has
// to release it with VariantClear.
VARIANT TextVariant(const std::string& text) {
    return Text(text);
}

// Holds no allocation, so nothing leaks if the result is not cleared.
VARIANT LongVariant(LONG value) {
    return Long(value);
}

// Joins the interface id, its name and the member rows into the description of the event
// interface; the flag marks it as a dispatch interface.
const platform::com::DispatchTable kWQ5PlayerEventsTable(DIID__WQ5PlayerEvents, u"_WQ5PlayerEvents",
                                                         kEventMembers, TYPEFLAG_FDISPATCHABLE);

// Takes over the contents of args: whatever the variants own is freed on return, so a caller must
// not use or clear them again. Without arguments, args may be null because count is 0 and the loop
// below never reads it.
void CProxy_WQ5PlayerEvents::Fire(DISPID dispid, VARIANT* args, UINT count) {
    // All arguments are positional, with no named ones. IDispatch expects positional arguments
    // last to first, which is why the callers build their arrays backwards.
    DISPPARAMS params{args, nullptr, count, 0};
    point_.Fire<IDispatch>([&](IDispatch* sink) {
        // No result, exception details or argument error index is requested, and the HRESULT is
        // dropped, so the code that raised the event does not learn that a sink failed. Answers
        // come back only through by-reference arguments.
        sink->Invoke(dispid, IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_METHOD, &params, nullptr, nullptr,
                     nullptr);
    });
    // Has to follow the sink calls, which still read these strings and arrays. For a by-reference
    // argument this only resets the variant, so its target keeps the host's answer.
    for (UINT i = 0; i < count; ++i)
        VariantClear(&args[i]);
}

void CProxy_WQ5PlayerEvents::Fire_SubObjectPicked(LONG index, const std::string& localName,
                                                  const std::string& databaseName, std::string* displayName) {
    // This test comes before any argument is built: Fire is what frees them, so returning after a
    // Text call would leak its string.
    if (Silenced(wq5EvtSubObjectPicked)) return;
    // Starts with the caller's current name, or an empty text if displayName is null, so a host
    // that leaves the argument alone returns the same name.
    BSTR display = AllocText(displayName ? *displayName : std::string());
    VARIANT displayRef;
    VariantInit(&displayRef);
    // The host receives the address of display and may free that BSTR and store another, so
    // display must be read again after Fire and not through a saved copy of the pointer.
    displayRef.vt = VT_BSTR | VT_BYREF;
    displayRef.pbstrVal = &display;
    VARIANT args[] = {displayRef, Text(databaseName), Text(localName), Long(index)};
    Fire(1, args, 4);
    // A host may have left a null BSTR, which counts as an empty name. SysStringLen supplies the
    // length, so embedded NULs do not cut the text short.
    if (displayName)
        *displayName = display ? platform::win32::Utf16ToCodePage(
                                     CP_THREAD_ACP, std::u16string_view(display, SysStringLen(display)))
                               : std::string();
    // The clearing in Fire skips by-reference targets, so the string, whether ours or the host's
    // replacement, is freed here. A null pointer is allowed.
    SysFreeString(display);
}

void CProxy_WQ5PlayerEvents::Fire_Click(LONG* subAnimIndex) {
    if (Silenced(wq5EvtClick)) return;
    VARIANT args[] = {LongRef(subAnimIndex)};
    Fire(2, args, 1);
}

void CProxy_WQ5PlayerEvents::Fire_AnimationDone() {
    if (!Silenced(wq5EvtAnimationDone)) Fire(3, nullptr, 0);
}

void CProxy_WQ5PlayerEvents::Fire_AnimationStarted(LONG animationNo, const std::string& name,
                                                   bool autoRepeat) {
    if (Silenced(wq5EvtAnimationStarted)) return;
    // Built by hand because the event declares this parameter as SHORT, while Long would send a
    // VT_I4.
    VARIANT repeat;
    VariantInit(&repeat);
    repeat.vt = VT_I2;
    // Automation's true is -1 with all bits set, not 1.
    repeat.iVal = autoRepeat ? -1 : 0;
    VARIANT args[] = {repeat, Text(name), Long(animationNo)};
    Fire(4, args, 3);
}

void CProxy_WQ5PlayerEvents::Fire_ObjectLoaded() {
    if (!Silenced(wq5EvtObjectLoaded)) Fire(5, nullptr, 0);
}

void CProxy_WQ5PlayerEvents::Fire_ThumbnailDone() {
    if (!Silenced(wq5EvtThumbnailDone)) Fire(6, nullptr, 0);
}

void CProxy_WQ5PlayerEvents::Fire_TextureChanged(LONG subObjectIndex, LONG textureIndex,
                                                 const std::string& newTextureName) {
    if (Silenced(wq5EvtTextureChanged)) return;
    VARIANT args[] = {Text(newTextureName), Long(textureIndex), Long(subObjectIndex)};
    Fire(7, args, 3);
}

void CProxy_WQ5PlayerEvents::Fire_MaterialChanged(LONG subObjectIndex, LONG materialIndex,
                                                  const std::string& loadingFileName) {
    if (Silenced(wq5EvtMaterialChanged)) return;
    VARIANT args[] = {Text(loadingFileName), Long(materialIndex), Long(subObjectIndex)};
    Fire(8, args, 3);
}

void CProxy_WQ5PlayerEvents::Fire_ObjectMove(LONG objOrGrpID, LONG whichEvnt, float x, float y, float z) {
    if (Silenced(wq5EvtObjectMove)) return;
    // Reversed order in numbers: for (7, 1, 2.0, 3.0, 4.0) args[0] is z = 4.0, args[3] is
    // whichEvnt = 1 and args[4] is objOrGrpID = 7.
    VARIANT args[] = {Float(z), Float(y), Float(x), Long(whichEvnt), Long(objOrGrpID)};
    Fire(9, args, 5);
}

void CProxy_WQ5PlayerEvents::Fire_ObjectMoving(LONG objOrGrpID, float xMousePos, float yMousePos,
                                               float zMousePos, float xCenterPos, float yCenterPos,
                                               float zCenterPos) {
    if (Silenced(wq5EvtObjectMoving)) return;
    VARIANT args[] = {Float(zCenterPos), Float(yCenterPos), Float(xCenterPos), Float(zMousePos),
                      Float(yMousePos),  Float(xMousePos),  Long(objOrGrpID)};
    Fire(10, args, 7);
}

void CProxy_WQ5PlayerEvents::Fire_MouseReleased(LONG event) {
    if (Silenced(wq5EvtMouseReleased)) return;
    VARIANT args[] = {Long(event)};
    Fire(11, args, 1);
}

void CProxy_WQ5PlayerEvents::Fire_ClickWithKeys(LONG flags, LONG* subAnimIndex) {
    if (Silenced(wq5EvtClickWithKeys)) return;
    VARIANT args[] = {LongRef(subAnimIndex), Long(flags)};
    Fire(12, args, 2);
}

void CProxy_WQ5PlayerEvents::Fire_MouseDown(LONG objID, LONG whichMouseButton, LONG flags) {
    if (Silenced(wq5EvtMouseDown)) return;
    VARIANT args[] = {Long(flags), Long(whichMouseButton), Long(objID)};
    Fire(13, args, 3);
}

void CProxy_WQ5PlayerEvents::Fire_ChunkDataAvailable(LONG objID, LONG chunkID, const BYTE* chunkData,
                                                     LONG length) {
    if (Silenced(wq5EvtChunkDataAvailable)) return;
    // A negative length or a null pointer counts as no bytes: length -1 gives 0, and so does
    // length 5 with null data. This also keeps a negative value from turning into a huge ULONG.
    const ULONG count = length > 0 && chunkData ? static_cast<ULONG>(length) : 0;
    // Copies the bytes into an array of their own, so the host never sees the caller's buffer. A
    // count of 0 still makes a valid, empty array.
    SAFEARRAY* bytes = SafeArrayCreateVector(VT_UI1, 0, count);
    void* data = nullptr;
    if (bytes && count && SUCCEEDED(SafeArrayAccessData(bytes, &data))) {
        std::memcpy(data, chunkData, count);
        SafeArrayUnaccessData(bytes);
    }
    VARIANT chunk;
    VariantInit(&chunk);
    // If the array could not be created, the variant stays VT_EMPTY and the event still goes out.
    if (bytes) {
        chunk.vt = VT_ARRAY | VT_UI1;
        chunk.parray = bytes;
    }
    // The copy in args shares the array pointer with chunk, and Fire destroys the array through
    // that copy. Clearing chunk as well would free it twice.
    VARIANT args[] = {Long(length), chunk, Long(chunkID), Long(objID)};
    Fire(14, args, 4);
}

void CProxy_WQ5PlayerEvents::Fire_FileDropped(LONG x, LONG y, const std::string& fileName) {
    if (Silenced(wq5EvtFileDropped)) return;
    VARIANT args[] = {Text(fileName), Long(y), Long(x)};
    Fire(15, args, 3);
}

void CProxy_WQ5PlayerEvents::Fire_MaterialDragMove(LONG flags, LONG matIndex, LONG texIndex, LONG subObject,
                                                   LONG objectNo, float worldX, float worldY, float worldZ,
                                                   float dcX, float dcY, float texUproj, float texVproj,
                                                   float u, float v) {
    if (Silenced(wq5MaterialDragMove)) return;
    // The count passed to Fire has to equal the entries here: flags, the first parameter, sits in
    // args[13] of 14.
    VARIANT args[] = {Float(v),        Float(u),       Float(texVproj), Float(texUproj), Float(dcY),
                      Float(dcX),      Float(worldZ),  Float(worldY),   Float(worldX),   Long(objectNo),
                      Long(subObject), Long(texIndex), Long(matIndex),  Long(flags)};
    Fire(16, args, 14);
}

void CProxy_WQ5PlayerEvents::Fire_ActivationStateChanged() {
    if (!Silenced(wq5ActivationStateChanged)) Fire(17, nullptr, 0);
}

void CProxy_WQ5PlayerEvents::Fire_ProgressUpdate(LONG downloadID, LONG msgID, LONG phase, LONG percent,
                                                 LONG val1, LONG val2, const std::string& message) {
    // Not maskable: only a host that asked for programmatic progress display gets it.
    if (!(progressMode & wq5ProgressModeProgram)) return;
    VARIANT args[] = {Text(message), Long(val2),  Long(val1),      Long(percent),
                      Long(phase),   Long(msgID), Long(downloadID)};
    Fire(18, args, 7);
}

void CProxy_WQ5PlayerEvents::Fire_wq5ActiveXFirstTimeInit() {
    if (!Silenced(wq5ActivationStateChanged)) Fire(19, nullptr, 0);
}

// Fired whatever the mask says: the caller asked for the bitmap and waits for it.
void CProxy_WQ5PlayerEvents::Fire_BitmapDone(LONG token, const std::optional<std::string>& data) {
    // An empty string and a missing one differ here: empty data goes out as an allocated BSTR of
    // length zero, missing data as a null BSTR.
    VARIANT args[] = {Text(data.value_or(std::string())), Long(token)};
    if (!data) {
        // Frees the placeholder that Text allocated for the missing data before the pointer is
        // overwritten. The type stays VT_BSTR, and the later VariantClear accepts a null string.
        SysFreeString(args[0].bstrVal);
        args[0].bstrVal = nullptr;
    }
    Fire(20, args, 2);
}

} // namespace player
