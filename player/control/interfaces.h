// The viewer control's automation contract: the ids of its type library, interfaces and classes,
// the enumerations its members take, and the two dual interfaces IWQ5Player2 and IWQ5Player, both
// declared from the one member table (members.inc).
#pragma once

#include "platform/com/dispatch.h"
#include "platform/com/oleembed.h"
// IWQ5ObjectConstructor with its ids: the constructor object lives with the control's services.
#include "player/services/object_constructor.h"

// {BF3CD101-6278-11D2-9EA3-00A0C9251384}
inline constexpr GUID LIBID_WQ5Player{
    0xBF3CD101, 0x6278, 0x11D2, {0x9E, 0xA3, 0x00, 0xA0, 0xC9, 0x25, 0x13, 0x84}};
// The control, WQ5Player.3DView.2.
// {B1953AD6-C50E-11D3-B020-00A0C9251384}
inline constexpr CLSID CLSID_WQ5Player{
    0xB1953AD6, 0xC50E, 0x11D3, {0xB0, 0x20, 0x00, 0xA0, 0xC9, 0x25, 0x13, 0x84}};
// {B1953AD8-C50E-11D3-B020-00A0C9251384}
inline constexpr IID IID_IWQ5Player2{
    0xB1953AD8, 0xC50E, 0x11D3, {0xB0, 0x20, 0x00, 0xA0, 0xC9, 0x25, 0x13, 0x84}};
// {BF3CD10E-6278-11D2-9EA3-00A0C9251384}
inline constexpr IID IID_IWQ5Player{
    0xBF3CD10E, 0x6278, 0x11D2, {0x9E, 0xA3, 0x00, 0xA0, 0xC9, 0x25, 0x13, 0x84}};
// The events interface _WQ5PlayerEvents.
// {4E4AFB87-CC0D-11D2-AD31-00A0C9251384}
inline constexpr IID DIID__WQ5PlayerEvents{
    0x4E4AFB87, 0xCC0D, 0x11D2, {0xAD, 0x31, 0x00, 0xA0, 0xC9, 0x25, 0x13, 0x84}};
// {EB49CA65-BFD3-44E3-B7B6-95E9BB62BCFA}
inline constexpr IID IID_IWQ5Material{
    0xEB49CA65, 0xBFD3, 0x44E3, {0xB7, 0xB6, 0x95, 0xE9, 0xBB, 0x62, 0xBC, 0xFA}};
// {C10FC16A-C5A6-41FA-846B-F99BDA10B3C8}
inline constexpr IID IID_IWQ5Label{
    0xC10FC16A, 0xC5A6, 0x41FA, {0x84, 0x6B, 0xF9, 0x9B, 0xDA, 0x10, 0xB3, 0xC8}};
// {4E103723-FE35-4FA2-B661-44813C743099}
inline constexpr CLSID CLSID_WQ5Material{
    0x4E103723, 0xFE35, 0x4FA2, {0xB6, 0x61, 0x44, 0x81, 0x3C, 0x74, 0x30, 0x99}};
// {23B76015-C991-45ED-AD0C-D146ABB74CE8}
inline constexpr CLSID CLSID_WQ5Label{
    0x23B76015, 0xC991, 0x45ED, {0xAD, 0x0C, 0xD1, 0x46, 0xAB, 0xB7, 0x4C, 0xE8}};

// The enumerations of the type library; the values are the contract.
enum wq5Appearance : LONG {
    wq5AppearanceFlat = 0,
    wq5Appearance3D = 1,
};
// With LONG as the fixed base, a cast from any LONG is a valid value of the enumeration, so code
// that switches on one needs a path for numbers not listed.
enum wq5BackStyle : LONG {
    wq5BackStyleTransparent = 0,
    wq5BackStyleOpaque = 1,
};
enum wq5BorderStyle : LONG {
    wq5BorderStyleNone = 0,
    wq5BorderStyleSingle = 1,
};
// The value reaches the HTML copy as its `form`, which is compared only with 0: plain may ask for
// an address, and any other number behaves like Outlook.
enum wq5HtmlType : LONG {
    wq5HtmlPlain = 0,
    wq5HtmlOutlook = 1,
};
// Bits to combine: objects with textures is 3. Disabled has no bit, so test it by comparing with
// 0, not with a mask.
enum wq5DragDropFlags : LONG {
    wq5DragDropDisabled = 0,
    wq5DragDropObjects = 1,
    wq5DragDropTextures = 2,
    wq5DragDropMaterials = 4,
};
// Lies just above the five bits the display modes occupy (the highest mode is 23), so the two sets
// of numbers do not overlap.
enum wq5DisplayFlags : LONG {
    wq5DispFlagAlltrans = 32,
};
// Numbers with a partial bit pattern. From 4 to 7, adding 1 gives NOTRANS and adding 2 gives
// WITHBACKFACE; adding 16 gives the ALL form, so 23 is 16 + 4 + 2 + 1. The pattern does not hold
// for 1 to 3, which are separate modes, and 17 to 19 are not defined.
enum wq5DisplayMode : LONG {
    wq5DispWIRE = 0,
    wq5DispFLAT = 1,
    wq5DispFTEX = 2,
    wq5DispGTEX = 3,
    wq5DispHIDDENWIRE = 4,
    wq5DispHIDDENWIRE_NOTRANS = 5,
    wq5DispHIDDENWIRE_WITHBACKFACE = 6,
    wq5DispHIDDENWIRE_WITHBACKFACE_NOTRANS = 7,
    wq5DispWIRE_ALL = 16,
    wq5DispHIDDENWIRE_ALL = 20,
    wq5DispHIDDENWIRE_ALL_NOTRANS = 21,
    wq5DispHIDDENWIRE_ALL_WITHBACKFACE = 22,
    wq5DispHIDDENWIRE_ALL_WITHBACKFACE_NOTRANS = 23,
};
enum wq5BitmapQuality : LONG {
    wq5BmpQualityLow = 0,
    wq5BmpQualityMedium = 1,
    wq5BmpQualityHigh = 2,
    wq5BmpQualityVeryHigh = 3,
};
// One bit per entry, twenty in all, so the full set is 0xFFFFF. The last four lie above bit 15 and
// would be lost in a 16-bit integer.
enum wq5MenuItems : LONG {
    wq5MenuItemShowAll = 0x1,
    wq5MenuItemLoadObject = 0x2,
    wq5MenuItemSaveBitmap = 0x4,
    wq5MenuItemSaveObject = 0x8,
    wq5MenuItemRaytrace = 0x10,
    wq5MenuItemAnimations = 0x20,
    wq5MenuItemBackground = 0x40,
    wq5MenuItemDisplayMode = 0x80,
    wq5MenuItemFilter = 0x100,
    wq5MenuItemHideControls = 0x200,
    wq5MenuItemKeepSpin = 0x400,
    wq5MenuItemSettings = 0x800,
    wq5MenuItemTogglePreview = 0x1000,
    wq5MenuItemToggleWalkthrough = 0x2000,
    wq5MenuItemUse3DHardware = 0x4000,
    wq5MenuItemPointOfView = 0x8000,
    wq5MenuItemDisplayLightSet = 0x10000,
    wq5MenuItemDisplayShadows = 0x20000,
    wq5MenuItemDisplayAmbientShadows = 0x40000,
    wq5MenuItemDisplayReflections = 0x80000,
};
// The values are not contiguous: External is 0x100, so a mode cannot index a table without a
// check.
enum wq5BackPicModes : LONG {
    wq5BackPicModeConstant = 0,
    wq5BackPicModeOnce = 1,
    wq5BackPicModeRepeated = 2,
    wq5BackPicModeExternal = 0x100,
};
// Bits to combine: a textured, two-sided material is 0x11.
enum wq5MaterialFlags : LONG {
    wq5MatFlagIsTextured = 0x1,
    wq5MatFlagIsTexMask = 0x2,
    wq5MatFlagIsLight = 0x4,
    wq5MatFlagMixTexCol = 0x8,
    wq5MatFlagTwoSided = 0x10,
    wq5MatFlagIsTexRefl = 0x20,
    wq5MatFlagIsSpec = 0x40,
};
// A contiguous list from 0 to 36, not the system's cursor ids (IDC_ARROW is 32512, ARROW here is
// 3), so a value needs mapping before LoadCursor. Inserting an entry anywhere but at the end would
// renumber the ones behind it.
enum wq5CursorTypes : LONG {
    wq5CursorNone = 0,
    wq5CursorContext = 1,
    wq5CursorAPPSTARTING = 2,
    wq5CursorARROW = 3,
    wq5CursorCROSS = 4,
    wq5CursorHAND = 5,
    wq5CursorHELP = 6,
    wq5CursorIBEAM = 7,
    wq5CursorNO = 8,
    wq5CursorSIZEALL = 9,
    wq5CursorSIZENESW = 10,
    wq5CursorSIZENS = 11,
    wq5CursorSIZENWSE = 12,
    wq5CursorSIZEWE = 13,
    wq5CursorUPARROW = 14,
    wq5CursorWAIT = 15,
    wq5CursorLink = 16,
    wq5CursorROT = 17,
    wq5CursorZOOM = 18,
    wq5CursorPAN = 19,
    wq5CursorAUTOANIM = 20,
    wq5CursorFlyDOWN = 21,
    wq5CursorFlyLEFT = 22,
    wq5CursorFlyLEFTUP = 23,
    wq5CursorFlyNOMOVE = 24,
    wq5CursorFlyRIGHT = 25,
    wq5CursorFlyRIGHTUP = 26,
    wq5CursorFlyTURNLEFT = 27,
    wq5CursorFlyTURNRIGHT = 28,
    wq5CursorFlyUP = 29,
    wq5CursorFlyLIFTUP = 30,
    wq5CursorFlyLIFTDOWN = 31,
    wq5CursorAim = 32,
    wq5CursorGrab = 33,
    wq5CursorGrabed = 34,
    wq5CursorColorize = 35,
    wq5CursorErase = 36,
};
// Bits to combine: movement with the Y coordinate kept is 0x1 + 0x4 = 0x5.
enum wq5MoveFlags : LONG {
    wq5MvMayMove = 0x1,
    wq5MvKeepX = 0x2,
    wq5MvKeepY = 0x4,
    wq5MvKeepZ = 0x8,
    wq5MvInhibit3D = 0x10,
    wq5MvEventStartStop = 0x20,
    wq5MvEventMove = 0x40,
    wq5MvCheckCollisions = 0x80,
    wq5MvNoCursor = 0x100,
    wq5MvSnapTarget = 0x200,
    wq5MvMaySnap = 0x400,
    wq5MvOnlyInsideWindow = 0x800,
};
// A sequence, unlike the move flags above: 3 is DragCanceled and not a mix of 1 and 2, so compare
// for equality.
enum wq5MvEvTypes : LONG {
    wq5MvEvObjStart = 0,
    wq5MvEvObjEnd = 1,
    wq5MvEvObjDropped = 2,
    wq5MvEvDragCanceled = 3,
    wq5MvEvObjChanged = 4,
};
enum wq5UserMovementTypes : LONG {
    wq5UmvRotate = 0x1,
    wq5UmvPan = 0x2,
    wq5UmvZoom = 0x4,
    wq5UmvWalk = 0x8,
};
enum wq5CoordinateTypes : LONG {
    wq5CoordsModell = 0,
    wq5CoordsGroup = 1,
    wq5CoordsWorld = 2,
};
// The first eight run round the compass in eighth turns, so the opposite of d is (d + 4) % 8:
// LeftForward, 1, gives RightBack, 5. The two lift values lie outside the ring and must be handled
// before such arithmetic.
enum wq5WalkThroughDirection : LONG {
    wq5WalkLeft = 0,
    wq5WalkLeftForward = 1,
    wq5WalkForward = 2,
    wq5WalkRightForward = 3,
    wq5WalkRight = 4,
    wq5WalkRightBack = 5,
    wq5WalkBack = 6,
    wq5WalkLeftBack = 7,
    wq5WalkLiftUp = 8,
    wq5WalkLiftDown = 9,
};
// Not the MK_ masks of mouse messages, where Shift is 4 and Control is 8; a message's wParam must
// be translated bit by bit. Menu has no left and right bits.
enum wq5KeyState : LONG {
    wq5KeyShift = 0x1,
    wq5KeyControl = 0x2,
    wq5KeyMenu = 0x4,
    wq5KeyLShift = 0x8,
    wq5KeyRShift = 0x10,
    wq5KeyLControl = 0x20,
    wq5KeyRControl = 0x40,
};
// One bit per event with a gap at 0x200, so the full mask is 0x7FDFF and not 0x7FFFF. The last
// three names lack the Evt prefix but belong to the same mask.
enum wq5EventTypes : LONG {
    wq5EvtSubObjectPicked = 0x1,
    wq5EvtClick = 0x2,
    wq5EvtAnimationDone = 0x4,
    wq5EvtAnimationStarted = 0x8,
    wq5EvtObjectLoaded = 0x10,
    wq5EvtThumbnailDone = 0x20,
    wq5EvtTextureChanged = 0x40,
    wq5EvtMaterialChanged = 0x80,
    wq5EvtObjectMove = 0x100,
    wq5EvtObjectMoving = 0x400,
    wq5EvtMouseReleased = 0x800,
    wq5EvtClickWithKeys = 0x1000,
    wq5EvtMouseDown = 0x2000,
    wq5EvtChunkDataAvailable = 0x4000,
    wq5EvtFileDropped = 0x8000,
    wq5MaterialDragMove = 0x10000,
    wq5ActivationStateChanged = 0x20000,
    wq5BitmapDone = 0x40000,
};
enum wq5TextureUsage : LONG {
    wq5TexTexture = 0,
    wq5TexReflection = 1,
    wq5TexBumpmap = 2,
};
// The same numbers as Direct3D 9's D3DTEXTUREFILTERTYPE.
enum wq5TexMinMagFilterMode : LONG {
    wq5TexMinMagNone = 0,
    wq5TexMinMagPoint = 1,
    wq5TexMinMagLinear = 2,
    wq5TexMinMagAnisotropic = 3,
};
enum wq5SnapGhostDisplay : LONG {
    wq5SnapedAsGhosts = 0,
    wq5OriginalAsGhosts = 1,
    wq5SnappedOnly = 2,
};
enum wq5ProgressMode : LONG {
    wq5ProgressModeAuto = 0x1,
    wq5ProgressModeInternal = 0x2,
    wq5ProgressModeBrowser = 0x4,
    wq5ProgressModeProgram = 0x8,
};

// The objects some members hand out; their own members come with the objects.
struct IWQ5Material : IDispatch {
protected:
    // Protected, so nobody can delete through an interface pointer instead of calling Release, and
    // not virtual, because a virtual destructor would add entries to the vtable.
    ~IWQ5Material() = default;
};
WQ5_COM_INTERFACE(IWQ5Material, IDispatch, IID_IWQ5Material);
struct IWQ5Label : IDispatch {
protected:
    ~IWQ5Label() = default;
};
WQ5_COM_INTERFACE(IWQ5Label, IDispatch, IID_IWQ5Label);

#define WQ5_RESULT platform::com::kDispatchResult
#define WQ5_NO_RESULT platform::com::kDispatchNone

// 319 slots: IDispatch's 7, then every member of the table.
struct IWQ5Player2 : IDispatch {
// Each table row becomes one pure virtual method; only `function` and `params` are used here. Row
// order is therefore the vtable layout: a row inserted in the middle shifts every later slot and
// breaks clients compiled against the old order.
#define WQ5_BOTH(kind, name, function, dispid, dispidV1, result, params, extras)                             \
    virtual HRESULT STDMETHODCALLTYPE function params = 0;
// Rows for this interface alone expand like shared ones, in their place among them.
#define WQ5_ONLY2 WQ5_BOTH
#include "player/control/members.inc"
#undef WQ5_ONLY2
#undef WQ5_BOTH

protected:
    ~IWQ5Player2() = default;
};
WQ5_COM_INTERFACE(IWQ5Player2, IDispatch, IID_IWQ5Player2);

// 120 slots: IDispatch's 7, then the members the table marks as shared, in the same order.
struct IWQ5Player : IDispatch {
// Same expansion as above, so a shared member has the same signature in both interfaces, and a
// class deriving from both implements it with one function.
#define WQ5_BOTH(kind, name, function, dispid, dispidV1, result, params, extras)                             \
    virtual HRESULT STDMETHODCALLTYPE function params = 0;
// Rows marked for the newer interface expand to nothing, so the shared ones close up: a member's
// slot here can be lower than in IWQ5Player2, and the two pointers are not interchangeable.
#define WQ5_ONLY2(...)
#include "player/control/members.inc"
#undef WQ5_ONLY2
#undef WQ5_BOTH

protected:
    ~IWQ5Player() = default;
};
WQ5_COM_INTERFACE(IWQ5Player, IDispatch, IID_IWQ5Player);
