// CPreviewCtrl, the viewer control (coclass WQ5Player): both dispatch interfaces over one set of
// members, the control bases of the framework, and the process-wide state its instances share.
#pragma once

#include "engine/render/engine_api.h"
#include "engine/render/light_buffer_options.h"
#include "engine/render/texture_group.h"
#include "platform/atl/control.h"
#include "platform/gdiplus/gdiplus.h"
#include "player/control/caches.h"
#include "player/control/context_menu.h"
#include "player/control/dispatch.h"
#include "player/control/events.h"
#include "player/control/file_gate.h"
#include "player/control/host.h"
#include "player/control/moving.h"
#include "player/control/navigation.h"
#include "player/control/objects.h"
#include "player/control/progress.h"
#include "player/control/services.h"
#include "player/control/strings.h"
#include "player/control/view.h"
#include "player/control/walk.h"

#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

class BackBuffer_;
class View_;
struct RenderRequest;
struct ViewDesc;
class Texture_;
class Model_;
class ModelConstructor_;
class KeyFrameAnimation_;
struct AnimationClip;
struct ModelDataRecord;
struct MaterialRecord;

namespace player {

// Bit 4 of Lights: the objects' own model lights light the scene.
inline constexpr LONG kObjectLightsBit = 0x10;
// The light-set word of an object stream's light options: the current light set and the two
// shadow switches.
inline constexpr int32_t kStreamLightSetMask = 0x3;
inline constexpr int32_t kStreamAutoShadows = 0x4;
inline constexpr int32_t kStreamSecondShadowFlag = 0x8;

struct LoadRecord;
struct BitmapRequest;
class CAsyncDownload;
class CP3DReadIncrementalCodec;

// A new empty file of that prefix in the temporary folder; empty when none could be made.
std::string NewTemporaryFile(const char* prefix);
class LoadSink;
class ControlDownloads;
struct ControlDownloadsDeleter {
    void operator()(ControlDownloads* downloads) const;
};
struct LoadRecordDeleter {
    void operator()(LoadRecord* load) const;
};

// The process-wide state of the control's instances.
struct ControlGlobals {
    LONG instances = 0;              // live controls
    ULONG_PTR gdiplusToken = 0;      // GDI+ started by the first control; 0 when not running
    LONG engineUsers = 0;            // controls that started the engine and still count on it
    bool holdsColladaLoader = false; // a control created the engine's COLLADA loader
    LONG multiSampleRequest = 0;     // the MultiSample request of any control; 0 when none was made
    std::string engineError;         // why the engine did not start; empty when it did
};
// What GetVersion of the host interface reports.
inline constexpr LONG kHostInterfaceVersion[4] = {2, 0, 0, 82};
// The default light rig: the camera-frame position (right, up, forward) and grey level of each
// of the four lights the Lights bits 0 to 3 switch.
struct RigLight {
    float x, y, z, level;
};
inline constexpr RigLight kDefaultRig[4] = {{1.3322f, -1.4963f, -1.7990f, 1.0f},
                                            {2.5569f, -0.2715f, -0.7990f, 0.8f},
                                            {-0.9659f, 1.8625f, -3.0981f, 0.6f},
                                            {-1.0796f, -0.7968f, 2.6981f, 0.6f}};
ControlGlobals& Globals();
// The module's global light intensity (0.8 at start): every control's frames and shadow
// calculations scale their lights by it.
float& GlobalIntensity();
// What the module gives back when it unloads: the COLLADA loader a control made and the engine
// start the last control left.
void ReleaseModuleEngine();

// The engine's start-up block for a control: the second flag byte set, and the sample count of
// the multisample request (at most 16, none below 2), else 9 with antialiasing, else none.
EngineStartParams EngineStartParamsFor(LONG multiSampleRequest, bool antialiasing);
// The sample count of the same rule.
LONG EffectiveSampleCount(LONG multiSampleRequest, bool antialiasing);
// The render mode word the renderer gets for a display mode (its low 5 bits).
LONG RenderModeWord(LONG displayMode);

// The properties a host persists (property bag, stream, storage and an object tag's params), in
// their order.
extern const std::span<const platform::atl::PropertyEntry> kPersistedProperties;

// One record of the texture index a document's storage keeps for the object: the texture index
// and the texture's cache name (NUL-terminated within 260 bytes).
inline constexpr size_t kStoredTextureRecordSize = 264;
struct StoredTexture {
    uint32_t index = 0;
    std::string name;
};
// The records of an index stream's bytes; a record whose name does not end inside its field and a
// cut last record are left out.
std::vector<StoredTexture> ReadStoredTextureIndex(std::span<const BYTE> bytes);
// The file name the automatic saving gives an object address: its last component with the
// characters no file name holds replaced by "_", a device name prefixed with "_", and "object"
// when nothing is left, so it always names a file inside the object folder.
std::string AutoSaveFileName(const std::string& objectUrl);

// Reads the sub-animations of the object's model into the record (count, range over all clips,
// frame rate); false when the object has no model or the model no animation.
bool SetUpAnimationRecord(Object_* object, AnimationState& state);

// An object's model, held while its clips are read; null when the object has no model.
struct ModelRef {
    Model_* model = nullptr;
    explicit ModelRef(Object_* object);
    ~ModelRef();
    ModelRef(const ModelRef&) = delete;
    ModelRef& operator=(const ModelRef&) = delete;
    const KeyFrameAnimation_* Animation() const;
    // The model's sub-animations; null without a model or an animation.
    const std::vector<AnimationClip>* Clips() const;
};

// The tooltip's size for a text: measured in the default GUI font from 80 pixels wide, broken at
// words unless the text breaks its own lines.
SIZE MeasureToolTipText(const std::string& text);

// The paint of the small windows that draw themselves (the tooltip, the timer buttons): the
// client area's background by `background`, then the window's text in the default GUI font and
// textColour, transparent, inside the client area less `inset` on every side.
void PaintWindowText(HWND w, const std::function<void(HDC, const RECT&)>& background, COLORREF textColour,
                     int inset, UINT flags);

// The material's texture field of a usage (0 main, 1 reflection, 2 bump); null for another usage.
Texture_** TextureSlotOfUsage(Material_* material, int usage);
// Sets the texture of a usage (0 main, 1 reflection, 2 bump; null removes it) on the material
// itself; the white override under a main texture follows.
void SetMaterialTextureOfUsage(Material_* material, int usage, Texture_* texture);

class CPreviewCtrl final : public platform::atl::Delegating<platform::atl::ControlCore, PlayerMembers> {
public:
    CPreviewCtrl();
    ~CPreviewCtrl() override;

    // IPersistStorage::Load: the properties from "Contents", then the object (inline data, or the
    // object's file with its textures) and the background picture stored with the document.
    using ControlCore::Load;
    HRESULT STDMETHODCALLTYPE Load(IStorage* storage) override;
    // IPersistStreamInit on the control's own stream (control_stream.h): version 2 brings the
    // object as inline data.
    HRESULT STDMETHODCALLTYPE Load(LPSTREAM stream) override;
    HRESULT STDMETHODCALLTYPE Save(LPSTREAM stream, BOOL clearDirty) override;
    HRESULT STDMETHODCALLTYPE GetSizeMax(ULARGE_INTEGER* size) override;
    // IPersistStorage::Save: "Contents" and, with SaveFilesWithDocument, the object ("WQ5" or
    // "Object" with "Textures"), and "BackPicture". Every element is written under a new name
    // first and renamed over the old one only when all are complete, so a failed save leaves the
    // document as it was.
    HRESULT STDMETHODCALLTYPE Save(IStorage* storage, BOOL sameAsLoad) override;
    // IPersistPropertyBag::Save: the properties the persist test lets through.
    HRESULT STDMETHODCALLTYPE Save(IPropertyBag* bag, BOOL clearDirty, BOOL saveAll) override;
    // The persist test: whether the property of this dispid differs from its default and is
    // written.
    bool IsPropertyNonDefault(DISPID dispid);
    // The control state record: the coclass identifier and a version-2 control stream with the
    // kept source of the main object; null and 0 when none is kept. The buffer is the caller's
    // (CoTaskMemFree).
    HRESULT GetControlState(BYTE** data, ULONG* size);
    // Sets the ObjectURL text without unloading or loading anything.
    void SetObjectURLText(const std::string& url) { objectUrl_ = url; }
    // Message 1102: the update notice in a Yes/No box; Yes opens the new version's page.
    void ShowUpdateNotice();
    // The daily update check after a download ended (with `check`), when the "UpdateCheck"
    // setting is on and the download received data at `lastDataTick`, less than 100 s ago.
    void CheckForUpdate(bool check, DWORD lastDataTick);
    // A download of the update check (kind 10 or 11) from `address`.
    void StartUpdateDownload(int kind, const std::string& address);
    // CopyHtmlCode asks for the object's address with this when set (tests; the address dialog).
    void SetHtmlAddressPrompt(std::function<bool(HWND, std::string&)> prompt) {
        htmlAddressPrompt_ = std::move(prompt);
    }
    // Saves a downloaded object into the ObjectPath folder when the AutoSave setting asks for it;
    // whether a save was attempted.
    bool AutoSaveObject(const std::string& address);

    // The two upper-case letters of the user interface language ("XX" when unknown).
    const std::string& Language() const { return language_; }

    // Starts the engine for this control (once): one more engine user, the engine's search
    // folders cleared and, unless quiet, a COLLADA loader registered. False when the engine did
    // not start (the reason is in Globals().engineError).
    bool EnsureEngineStarted(bool quiet);
    bool NoDirect3D() const { return noDirect3D_; }
    void SetAntialiasing(bool on) { antialiasing_ = on; }
    bool Antialiasing() const { return antialiasing_; }
    bool SaveFilesWithDocument() const { return saveFilesWithDocument_; }
    const std::string& ObjectFolder() const { return objectFolder_; }

    // The label creator is not offered by this control: success without an object.
    HRESULT STDMETHODCALLTYPE CreateLabel(IWQ5Label** result) override;

    // The control's start-up for members that need it running: its window and the engine; false
    // when either is missing.
    bool StartUp();
    // Unloads everything the control shows, the object table included; the control stays usable.
    void UnloadAll();
    // Makes the view (the window work calls it): takes the pending viewing over, else phi 225
    // and psi 30 degrees.
    void CreateView(const ViewDescription& view);
    bool ViewExists() const { return viewExists_; }
    const ViewDescription& View() const { return view_; }
    const PendingViewing* Pending() const { return pending_.get(); }
    ObjectTable& Objects() { return objects_; }
    CProxy_WQ5PlayerEvents& Events() { return events_; }
    LONG RenderMode() const { return renderMode_; }
    LONG DrawingSuspended() const { return drawingSuspended_; }
    bool UserInterfaceDead() const { return uiDead_; }
    bool LoadPending() const { return loadPending_; }
    bool MultiSampleWanted() const { return multiSampleWanted_; }
    const std::string& TexturePath() const { return texturePath_; }
    HCURSOR ModuleCursor(int cursorType) const {
        const int index = cursorType - kFirstModuleCursor;
        return index >= 0 && index < kModuleCursorCount ? cursors_[index] : nullptr;
    }
    // Whether an object download still fills the entry (DeleteAllObjects keeps it); the loading
    // work answers for its downloads.
    bool EntryBeingLoaded(int32_t id) const { return false; }
    // Starts the download of the stored object URL into the entry.
    void StartObjectLoad(int32_t entry);
    // The pending ObjectURL load: a new entry for it and its download started.
    void StartPendingLoad();
    // Ends the start-up wait of DelayBeforeLoad early (its timer killed); nothing without one.
    void EndLoadDelay();
    // The pending load once the control has started and while no object is displayed; 1 always.
    int StartPendingObjectDownload();
    bool DownloadsRunning() const;
    // Message 1099 restarts a download at its next address; true when handled.
    bool OnDownloadMessage(UINT message, LPARAM lParam);
    // Whether the load's bytes were refused or found damaged.
    bool LoadFailed(const LoadRecord* load) const;
    void SetLoadFailed(LoadRecord* load, bool failed);
    bool OwnsLoad(const LoadRecord* load) const;
    // Starts the download of the stored background picture URL (loading work).
    void StartBackPictureLoad() { LoadBackgroundPicture(); }
    // An object-stream record of a host object; index is the object's place in the host list.
    // The host's record keeps the click-animation table; the other records are the object-stream
    // work's.
    void HandleChunk(const ModelDataRecord& record, int32_t index);
    // The click-animation word of the host part under the pointer; -1 for none.
    int32_t ClickAnimationUnderPointer();
    // The shadow calculation (shadows.cpp): the scene's shadows computed anew (with update, the
    // shadows that exist are kept); false when the control window is gone afterwards.
    bool CalculateShadows(bool update);

    // Control bars, download panel and display helpers (control_bars.cpp).
    // Creates the child windows once per window (the horizontal scroll bar's existence is the test).
    void CreateChildControls(const RECT& rect);
    // Places the children for the client rectangle and computes the 3D area.
    void LayoutControlBars(const RECT& client);
    void UpdateScrollBars();
    // Shows or hides the animation buttons and slider for the current object.
    void UpdateAnimationControls();
    // The shown animation controls set to the current object's animation: the slider enabled at
    // its time, play and stop as it plays or not.
    void SyncAnimationControls();
    // Command 32779: HideControls to its opposite through its own put.
    void ToggleControlBars();
    // The download panel (also the idle panel while nothing is loaded) into the context.
    void DrawIdlePanel(HDC dc, const RECT& bounds);
    // After the smoothing setting changed (effective sample counts before and after).
    void ShowSmoothingNotice(LONG oldSamples, LONG newSamples, bool quiet);
    // Whether the current object has an animation.
    bool CurrentObjectAnimated();
    HRESULT STDMETHODCALLTYPE Draw(DWORD aspect, LONG index, void* aspectInfo, DVTARGETDEVICE* targetDevice,
                                   HDC targetDC, HDC drawDC, LPCRECTL bounds, LPCRECTL metafileBounds,
                                   ViewContinueProc continueFunction, ULONG_PTR continueValue) override;
    HRESULT STDMETHODCALLTYPE AllowMagnifier(VARIANT_BOOL enableIt) override;
    HRESULT STDMETHODCALLTYPE AllowMouseWheel(VARIANT_BOOL enableIt) override;
    bool MagnifierAllowed() const { return magnifierAllowed_; }
    bool MouseWheelAllowed() const { return mouseWheelAllowed_; }
    // The child windows (null when not made).
    struct ChildWindows {
        HWND horizontal = nullptr, vertical = nullptr;
        HWND zoomIn = nullptr, fit = nullptr, zoomOut = nullptr;
        HWND startAnimation = nullptr, stopAnimation = nullptr, slider = nullptr;
        HWND link = nullptr, progress = nullptr, status = nullptr, cancel = nullptr;
    };
    const ChildWindows& Children() const { return children_; }
    const RECT& PanelRect() const { return panelRect_; }
    bool PanelNarrow() const { return panelNarrow_; }
    bool PanelFull() const { return panelFull_; }
    bool PanelShown() const { return panelShown_; }
    // Whether the last panel painting drew the information text.
    bool PanelInformationDrawn() const { return panelInformationDrawn_; }
    static constexpr WORD kCommandToggleControlBars = 32779, kCommandCancel = 58009;
    // One step of a timer button's action: 1 zoom in, 2 zoom out, 3 fit the view.
    void RepeatCommand(int action);

    // Shadows (shadows.cpp).
    // The engine's progress callback: true lets it go on, false cancels.
    static bool ShadowProgress(float fraction, void* context);
    HRESULT STDMETHODCALLTYPE SetShowShadows(VARIANT_BOOL showShadows,
                                             VARIANT_BOOL showAmbientShadows) override;
    HRESULT STDMETHODCALLTYPE CanShowShadows(VARIANT_BOOL* result) override;
    HRESULT STDMETHODCALLTYPE HasCalculatedShadows(VARIANT_BOOL* result) override;
    HRESULT STDMETHODCALLTYPE HasShadowPlanes(VARIANT_BOOL* result) override;
    // The shadow status set up anew ("Calculating shadows", "(%d%%)").
    void InitShadowStatus();
    // Whether a light of the scene casts shadows and the scene has shadow planes.
    bool CanCalculateShadows(bool force);
    bool LongOperationRunning() const { return longOperation_; }
    // Tests stand in for a long calculation with this.
    void SetLongOperationRunning(bool running) { longOperation_ = running; }
    const StatusRecord& ShadowStatus() const { return shadowStatus_; }
    // The engine's shadow settings every calculation copies.
    LightBufOptions& ShadowSettings() { return shadowSettings_; }
    // The clock of the progress throttle; tests give their own.
    void SetShadowTickSource(std::function<DWORD()> ticks) { shadowTicks_ = std::move(ticks); }
    // The time the progress callback took and its calls, summed over the control's calculations
    // (the benchmark compares them with the calculation).
    double ShadowProgressSeconds() const { return shadowProgressSeconds_; }
    uint64_t ShadowProgressCalls() const { return shadowProgressCalls_; }

    // Light sets, the light mask and the shadow and reflection switches (lights.cpp).
    HRESULT STDMETHODCALLTYPE SelectLightSet(LONG setNo) override;
    HRESULT STDMETHODCALLTYPE get_Lights(LONG* result) override;
    HRESULT STDMETHODCALLTYPE put_Lights(LONG value) override;
    HRESULT STDMETHODCALLTYPE SetShowReflections(VARIANT_BOOL showReflections) override;
    HRESULT STDMETHODCALLTYPE SetAutoShadowUpdate(VARIANT_BOOL doAutoShadowUpdate) override;
    HRESULT STDMETHODCALLTYPE RemoveShadows() override;
    // Whether the shadows can follow the lights: shadows switched on (or force), a light that casts
    // shadows (with Lights bit 4 also an object's own light) and a scene with typed parts.
    bool ShadowsApply(bool force);
    bool ShowingReflections() const { return showReflections_; }
    // The shadow-recalculation request of the automatic update.
    bool ShadowRecalculationRequested() const { return shadowsDirty_; }
    size_t CurrentLightSet() const { return lightSetIndex_; }

    // Materials and textures of the current object (materials.cpp) and the material objects.
    HRESULT STDMETHODCALLTYPE GetMaterialCount(LONG* result) override;
    HRESULT STDMETHODCALLTYPE GetMaterial(LONG Index, LONG* colDifuse, LONG* colSpecular, FLOAT* alpha,
                                          FLOAT* coDifuse, FLOAT* coAmbient, FLOAT* coSpecular, LONG* flags,
                                          VARIANT_BOOL* result) override;
    HRESULT STDMETHODCALLTYPE GetMaterialAsString(LONG Index, BSTR* result) override;
    HRESULT STDMETHODCALLTYPE GetSubsetCount(LONG* result) override;
    HRESULT STDMETHODCALLTYPE GetMaterialIndexFromSubsetIndex(LONG subsetIndex, LONG* result) override;
    HRESULT STDMETHODCALLTYPE GetTextureIndexFromSubsetIndex(LONG subsetIndex, LONG* result) override;
    HRESULT STDMETHODCALLTYPE GetTextureCount(LONG* result) override;
    HRESULT STDMETHODCALLTYPE GetTexture(LONG Index, BSTR* result) override;
    HRESULT STDMETHODCALLTYPE GetTextureEx(LONG Index, LONG usage, BSTR* result) override;
    HRESULT STDMETHODCALLTYPE CreateSearchToken(LONG Index, LONG usage, LONG* result) override;
    HRESULT STDMETHODCALLTYPE TextureIndexFromSearchToken(LONG token, LONG* result) override;
    HRESULT STDMETHODCALLTYPE TextureUsageFromSearchToken(LONG token, LONG* result) override;
    HRESULT STDMETHODCALLTYPE FindTexture(BSTR subString, LONG startToken, VARIANT_BOOL caseSensitive,
                                          LONG* result) override;
    HRESULT STDMETHODCALLTYPE AddTexturePath(BSTR texPath, VARIANT_BOOL* result) override;
    HRESULT STDMETHODCALLTYPE ReplaceMaterial(LONG Index, LONG colDifuse, LONG colSpecular, FLOAT alpha,
                                              FLOAT coDifuse, FLOAT coAmbient, FLOAT coSpecular, LONG flags,
                                              VARIANT_BOOL* result) override;
    HRESULT STDMETHODCALLTYPE ReplaceMaterialEx(LONG Index, LONG colDifuse, LONG colSpecular, FLOAT alpha,
                                                FLOAT coDifuse, FLOAT coAmbient, FLOAT coSpecular, LONG flags,
                                                FLOAT refractionCoef, VARIANT_BOOL* result) override;
    HRESULT STDMETHODCALLTYPE ReplaceTexture(LONG Index, BSTR TextureName, VARIANT_BOOL* result) override;
    HRESULT STDMETHODCALLTYPE ReplaceTextureEx(LONG Index, LONG usage, BSTR TextureName,
                                               VARIANT_BOOL* result) override;
    HRESULT STDMETHODCALLTYPE SimpleMaterial(FLOAT alpha, FLOAT red, FLOAT green, FLOAT blue,
                                             VARIANT_BOOL doubleSided, IWQ5Material** result) override;
    HRESULT STDMETHODCALLTYPE CreateMaterial(BSTR qpmURL, IWQ5Material** result) override;
    HRESULT STDMETHODCALLTYPE CreateMaterial2(FLOAT difAlpha, FLOAT difRed, FLOAT difGreen, FLOAT difBlue,
                                              FLOAT ambRed, FLOAT ambGreen, FLOAT ambBlue, FLOAT specRed,
                                              FLOAT specGreen, FLOAT specBlue, FLOAT emmisRed,
                                              FLOAT emmisGreen, FLOAT emmisBlue, FLOAT specPower,
                                              BSTR texName, VARIANT_BOOL doubleSided,
                                              IWQ5Material** result) override;
    HRESULT STDMETHODCALLTYPE DefaultTexturedMaterial(BSTR textureURL, VARIANT_BOOL doubleSided,
                                                      IWQ5Material** result) override;
    HRESULT STDMETHODCALLTYPE NoMaterial(IWQ5Material** result) override;
    HRESULT STDMETHODCALLTYPE SetTexMinMagFilter(wq5TexMinMagFilterMode minFilter,
                                                 wq5TexMinMagFilterMode maxFilter) override;
    HRESULT STDMETHODCALLTYPE SaveTextureToLocalFile(BSTR textureURL, BSTR localFile,
                                                     VARIANT_BOOL* result) override;
    // The engine object of the current entry; null without one.
    Object_* CurrentEngineObject();
    // Whether the 3D data of the main object has arrived (the members that need it answer their
    // empty value before).
    bool MainObjectLoaded() const { return objectsReady_ || objectDisplayed_; }
    // A material by the slot notation: below -1 part (-index - 2), else the first part with that
    // material index (slot receives that part). The material has a reference; it may be null for
    // an empty slot.
    HRESULT FindSlotMaterial(Object_* object, LONG index, Material_** material, int32_t* slot);
    // The texture of a usage (0 main, 1 reflection, 2 bump) on the material of part -index - 2, or
    // for index 0 and above on every part with that texture index (each its own copy); false when
    // nothing changed.
    bool ReplaceObjectTexture(Object_* object, LONG index, Texture_* texture, int usage);
    // The colour texture of the first part with that texture index (a reference); null for none.
    Texture_* ObjectTextureByIndex(Object_* object, LONG index);
    // The named texture (cached, a local file, else downloaded when asked, with the fallback also
    // from the host's texture prefix) onto the entry's parts; false unless it was put in place at
    // once.
    bool ReplaceEntryTextureOfUsage(int32_t entry, LONG index, int usage, const std::string& name,
                                    bool startDownload, bool prefixFallback);
    const std::vector<std::string>& ExtraTexturePaths() const { return extraTexturePaths_; }
    static constexpr size_t kExtraTexturePathLimit = 32;

    // The material drag's report (material_drag.cpp): the pick at the client point and, on a hit,
    // MaterialDragMove with the part's indexes, the world point on the picked triangle and its
    // texture coordinates (the projection values are the point's coordinates along the
    // triangle's two edges). False when nothing was hit or the triangle cannot be had.
    bool MaterialDragAt(POINT client, LONG flags, bool opaqueOnly);
    // The scene pick at a client point over the render list (material_drag.cpp), shared by the
    // material drag and the drop target: `opaqueOnly` leaves the transparent parts out. False when
    // there is nothing to pick or the pick fails; otherwise the hit flag, the render-list index,
    // the part, the triangle and the picked material (a reference the caller releases; may be null).
    bool PickAtClient(POINT client, bool opaqueOnly, BYTE* hit, int32_t* object, int32_t* part, int32_t* face,
                      Material_** material);
    bool FireMaterialDragMove(POINT client, Object_* object, int32_t part, int32_t face, LONG flags);

    // Drag and drop into the control (drop_target.cpp): files from other programs, the script's
    // drag-in of a new object and the material-drag mode.
    HRESULT STDMETHODCALLTYPE get_DragDropEnabled(LONG* result) override;
    HRESULT STDMETHODCALLTYPE put_DragDropEnabled(LONG value) override;
    HRESULT STDMETHODCALLTYPE DragAndDropObject(BSTR url, LONG moveFlags, LONG* result) override;
    HRESULT STDMETHODCALLTYPE DragAndDropObjectWithDefault(BSTR url, LONG moveFlags, LONG DefaultObjectID,
                                                           LONG* result) override;
    HRESULT STDMETHODCALLTYPE DragAndDropTexture(BSTR url) override;
    HRESULT STDMETHODCALLTYPE DragAndDropMaterialFromURL(BSTR url) override;
    HRESULT STDMETHODCALLTYPE DragAndDropMaterial(LONG colDifuse, LONG colSpecular, FLOAT alpha,
                                                  FLOAT coDifuse, FLOAT coAmbient, FLOAT coSpecular,
                                                  LONG flags, FLOAT refractionCoef) override;
    HRESULT STDMETHODCALLTYPE MaterialDragMode(VARIANT_BOOL enter, LONG flags) override;
    HRESULT STDMETHODCALLTYPE FireMaterialDrag(LONG flags, FLOAT x, FLOAT y, FLOAT z,
                                               VARIANT_BOOL coordsAreWC, LONG ignoreObject,
                                               VARIANT_BOOL ignoreTransp) override;
    // Whether a file of the current drop's kind can be dropped at the client point: the pick
    // there (transparent parts only with Ctrl), the picked texture (a reference the caller
    // releases; may be null), the render-list index and the texture index in the slot notation.
    bool DropHitTest(POINT client, bool ctrlDown, Texture_** texture, int32_t* objectIndex,
                     LONG* textureIndex);
    // Ends a script's drag-in: the dragged entry's wanted and visible flags become `flags`, the
    // highlights go, the moving list is released and the capture the drag-in took is given back.
    // Nothing without a dragged entry. Called while the mouse still moves the drag-in's record, it
    // ends that drag as a release does: placed where the mouse left it, or cancelled with flags 0.
    void EndDragIn(LONG flags);
    // The mouse while the material-drag mode is on: the pick at the point and MaterialDragMove with
    // the buttons (bit 1 left, bit 2 right down).
    void MaterialDragMouse(LONG buttons, POINT client);
    bool MaterialDragModeOn() const { return materialDragMode_; }
    // The window's mouse messages while the material-drag mode is on (a press as buttons 1, a
    // release ends the capture); other messages pass.
    void MaterialDragMessage(UINT message, LPARAM lParam);
    // The world point for a client point on the plane through the view target facing the eye,
    // kept as the drag position; false without a view.
    bool ComputeDragPosition(POINT client, bool noPick);
    const D3DXVECTOR3& DragPosition() const { return dragPosition_; }
    // The script drag-in's start placement and the engine objects moving with it (one reference
    // each), read by the mouse handling while the user moves the new object.
    struct DragInState {
        D3DXMATRIX startPlacement;
        std::vector<Object_*> moving;
        // Whether the drag-in took the control's capture (rather than finding it held already).
        bool tookCapture = false;
        DragInState() = default;
        DragInState(const DragInState&) = delete;
        DragInState& operator=(const DragInState&) = delete;
        ~DragInState();
    };
    const DragInState* DragIn() const { return dragIn_.get(); }

    // Texture transformations and material loading (texture_transforms.cpp).
    HRESULT STDMETHODCALLTYPE ObjectSetTextureTransformation(LONG objectID, LONG matIndex, LONG whichTexture,
                                                             FLOAT scaleX, FLOAT scaleY, FLOAT transformX,
                                                             FLOAT transformY, FLOAT rotateAngle,
                                                             VARIANT_BOOL* result) override;
    HRESULT STDMETHODCALLTYPE ObjectSetTextureTransformationWithPivot(
        LONG objectID, LONG matIndex, LONG whichTexture, FLOAT scaleX, FLOAT scaleY, FLOAT translateX,
        FLOAT translateY, FLOAT rotateAngle, FLOAT pivotX, FLOAT pivotY, VARIANT_BOOL* result) override;
    HRESULT STDMETHODCALLTYPE ObjectTransformTextureWithPivot(LONG objectID, LONG matIndex, LONG whichTexture,
                                                              FLOAT scaleX, FLOAT scaleY, FLOAT translateX,
                                                              FLOAT translateY, FLOAT rotateAngle,
                                                              FLOAT pivotX, FLOAT pivotY,
                                                              VARIANT_BOOL* result) override;
    HRESULT STDMETHODCALLTYPE ObjectGetTextureTransformation(LONG objectID, LONG matIndex, LONG whichTexture,
                                                             FLOAT* scaleX, FLOAT* scaleY, FLOAT* transformX,
                                                             FLOAT* transformY, FLOAT* rotateAngle,
                                                             VARIANT_BOOL* result) override;
    HRESULT STDMETHODCALLTYPE ObjectGetTextureTransformationAsString(LONG objectID, LONG matIndex,
                                                                     LONG whichTexture,
                                                                     BSTR* result) override;
    HRESULT STDMETHODCALLTYPE ObjectGetTextureMatrix(LONG objectID, LONG matIndex, LONG whichTexture,
                                                     BSTR* result) override;
    HRESULT STDMETHODCALLTYPE ObjectSetTextureMatrix(LONG objectID, LONG matIndex, LONG whichTexture,
                                                     BSTR matrix, VARIANT_BOOL* result) override;
    HRESULT STDMETHODCALLTYPE LoadMaterial(LONG Index, BSTR MaterialFile, VARIANT_BOOL* result) override;
    // The texture matrix of a usage of the entry's material (slot notation); identity when the
    // material has no layer for it. False for a missing entry, material or usage.
    bool EntryLayerMatrix(LONG objectID, LONG matIndex, LONG usage, Object_** object, Material_** material,
                          D3DXMATRIX* matrix);
    // A copy of the material with the texture matrix of the usage takes its place on the object.
    bool ReplaceLayerMatrix(Object_* object, Material_* old, LONG usage, const D3DXMATRIX& matrix);
    bool SetEntryTextureTransformation(LONG entry, LONG matIndex, LONG usage, float scaleX, float scaleY,
                                       float translateX, float translateY, float rotateAngle, float pivotX,
                                       float pivotY, bool withPivot);
    // The material in place of the slot's (slot notation) on the entry's object.
    bool ApplyMaterialToEntry(int32_t entry, LONG index, Material_* material);
    // A material file read and put onto the slot; with a source address the material is cached
    // under it. Its textures are looked for next to the file.
    bool ApplyMaterialFileToEntry(int32_t entry, LONG index, const std::string& file,
                                  const std::string& sourceUrl);
    // The record's texture names and the attached model's become the files of those names next to
    // the material file (a name whose file is not there is dropped; the textures' are returned with
    // their usage, main 0, reflection 1, bump 2).
    std::vector<std::pair<int, std::string>> ResolveMaterialFileTextures(MaterialRecord& record,
                                                                         const std::string& file);
    // The textures a downloaded material file names but its local copy lacks, fetched from beside
    // the file's own address into the material (kind 7), each usage the material has no texture
    // for yet.
    void FetchMaterialFileTextures(Material_* material, const std::string& materialUrl,
                                   const std::vector<std::pair<int, std::string>>& missing);
    // A finished download of kind 8 (the material file's values into the material) or 7 (the
    // texture into the material).
    void CompleteMaterialObject(CAsyncDownload* download, const std::string& file);

    // The panel's children hidden (something is shown now); the progress bar at the percentage.
    void HidePanel();
    // The children laid out again for the client rectangle when the window exists.
    void RelayOut();
    void UpdatePanelProgress(LONG percent);

    // The window's part (window.cpp).
    // Renders the scene into the control window through the engine.
    void RenderFrame(HDC dc);
    // Drawing into another context (printing.cpp): a printer, a metafile or a context without a
    // window. The picture needs stretching and large bitmaps, else the page says it cannot print;
    // it is rendered at 1 / scale of the bounds' pixels each way and stretched over them (the
    // control's own printing 2, a container drawing into its target context 4).
    void DrawForPrinting(HDC dc, const RECT& bounds, int scale);
    static constexpr int kOwnPrintScale = 2, kContainerPrintScale = 4;
    // The pixel size of the last printed picture (0 x 0 before any).
    SIZE PrintedPictureSize() const { return printedPicture_; }
    static bool CanPrintPicture(HDC dc);
    bool Printing() const { return printing_; }
    // The magnifier (magnifier.cpp): a lens over the scene around the pointer, the scene under it
    // enlarged by the zoom (2 after construction).
    HRESULT STDMETHODCALLTYPE ShowMagnifier(VARIANT_BOOL showIt) override;
    HRESULT STDMETHODCALLTYPE IsShowingMagnifier(VARIANT_BOOL* res) override;
    HRESULT STDMETHODCALLTYPE SetMagnifierZoom(FLOAT newZoom) override;
    HRESULT STDMETHODCALLTYPE GetMagnifierZoom(FLOAT* result) override;
    // Adds the lens's geometry: a disc of radius 1 about the origin in the x-y plane, 72
    // triangles (centre, rim point, next rim point 5 degrees on), the picture's centre at the disc's.
    static HRESULT BuildDiscModel(ModelConstructor_* constructor);
    // Whether the last frame left something out (a light that did not fit, an object drawn with
    // features dropped); the window is told with message 1101 when a frame becomes degraded.
    bool LastFrameDegraded() const { return lastFrameDegraded_; }
    static constexpr UINT kMessageDegradedDisplay = 1101;
    // Message 1101's notice (dialog 1310): once per control, while the setting asks for it.
    void ShowDegradedNotice();
    bool DegradedNoticeShown() const { return degradedNoticeShown_; }
    // Runs a modal dialog or box with the container's modeless user interface disabled meanwhile;
    // it is enabled again on every way out, a throw included.
    INT_PTR RunModal(const std::function<INT_PTR()>& dialog);
    // The 3D area: the client rectangle less the scroll bars that are shown.
    void SetViewArea(const RECT& client);
    // A new back buffer for the window and the view's vertical extent brought to its aspect.
    void ResizeView(const RECT& client);
    // The box of the host's objects; false when they have none.
    bool ComputeHostSceneBounds();
    // The light list for the next frame, when it is empty: a light set, else the default rig.
    void BuildLights();
    void ReleaseLights();
    // The background: BackColor unless a host gave one; its textures and group released.
    void ResetBackground();
    void ReleaseBackgroundGroup();
    // Whether a host object has a part of the special material kinds.
    bool ComputeSpecialMaterial() const;
    // What SetObjectsEx does for new host objects: the lighting set up again and each object's
    // stream records and animation taken.
    void ApplyHostObjectRecords();
    // Unless the host gave lights of its own, each shown object's model lights follow bit 4 of
    // Lights.
    void ApplyModelLightSwitches();
    const std::vector<Light_*>& LightList() const { return lights_; }
    const std::vector<Object_*>& HostObjects() const { return hostObjects_; }
    bool SpecialMaterial() const { return specialMaterial_; }
    // What a complete object stream brought besides its objects.
    const std::vector<Light_*>& ObjectLights() const { return objectLights_; }
    bool LightsFromObjects() const { return lightsFromObjects_; }
    bool AutoShadowUpdate() const { return autoShadowUpdate_; }
    bool SecondShadowFlag() const { return secondShadowFlag_; }
    const std::vector<OverlayItem>& StreamOverlays(int which) const { return streamOverlayItems_[which & 1]; }
    const std::vector<HostOverlay>& Overlays() const { return overlays_; }
    std::vector<Object_*> PicturePlaneObjects() const {
        std::vector<Object_*> objects;
        for (const PicturePlane& plane : picturePlanes_)
            objects.push_back(plane.object);
        return objects;
    }
    // Releases the host object list.
    void ReleaseHostObjects();
    BackBuffer_* WindowBackBuffer() const { return backBuffer_; }
    View_* EngineView() const { return engineView_; }
    bool ObjectsReady() const { return objectsReady_; }
    size_t HostRecordCount() const { return hostRecords_.size(); }
    bool Started() const { return started_; }
    LONG LightsMask() const { return lightsMask_; }
    void SetLightsMask(LONG mask) { lightsMask_ = mask; }

    // Keyboard navigation and view fitting (keys.cpp).
    // WM_KEYDOWN: true when the key is one of the control's. Every key lets a load waiting after
    // its preview go on and hides the tooltip.
    bool KeyDown(UINT key);
    // Keys 0 to 5: -1 all lights on or off, 0 to 3 one rig light, 4 the objects' own lights.
    void ToggleLights(int which);
    // Fits the view to the scene; reset starts from the initial viewing.
    void FitView(bool reset);
    // After every change of the view.
    void NotifyViewChanged();
    HRESULT STDMETHODCALLTYPE ShowAll() override;
    // Moves eye and target across the view by fractions of the view window.
    void PanView(float dx, float dy);
    // Scales the view window by the factor (below 1 zooms in); with a point (client pixels) that
    // point stays under the pointer.
    void ZoomView(float factor, bool notify, const POINT* point);
    HRESULT STDMETHODCALLTYPE SetCursorMode(wq5CursorTypes newCursorMode) override;
    // Sets the cursor the mode and the navigation state ask for; false when none was set. With
    // insideKnown the caller found the pointer inside the client area.
    bool ChooseCursor(bool insideKnown);
    // Writes each host overlay's rectangle for a client of width x height (0: the client size),
    // supersampled s times (s below 2 counts as 1).
    void LayoutOverlays(int supersampling, int width, int height);

    // Walk-through steering (walk.cpp): the pointer's zone sets the cursor; with move, one step
    // of the zone's walk over the time since the last step.
    void SteerWalk(POINT point, bool move);
    int WalkZoneShown() const { return walkZone_; }
    // The near and far distances that hold the scene after a camera move.
    void UpdateClipPlanes();
    ClipDistances ClipPlanes() const { return clipDistances_; }
    // The wq5KeyState bits of the keys held now.
    LONG GetModifierKeys() const;
    // The pointer in screen coordinates. Both follow the host's input hook when one is set.
    void GetPointerPosition(POINT* point) const;
    // Whether the key is held now (the input hook's key state when one is set).
    bool KeyHeld(int virtualKey) const;
    // Tells the input hook the cursor the control sets (a cursor type or a system cursor).
    void TellHookCursor(LONG cursor) const;
    bool PaintRecorded() const { return paintRecorded_; }
    // The mouse capture of the navigation; ending it posts the capture-ended message.
    void BeginMouseCapture();
    void EndMouseCapture();
    bool MouseCaptured() const { return mouseCaptured_; }

    // Moving objects with the mouse (moving.cpp).
    HRESULT STDMETHODCALLTYPE ObjectMayMove(LONG objOrGrpID, LONG flags, VARIANT_BOOL* result) override;
    HRESULT STDMETHODCALLTYPE ObjectLastMoveDidSnap(LONG Index, LONG* result) override;
    HRESULT STDMETHODCALLTYPE ObjectDrop(VARIANT_BOOL animated, FLOAT minDropHeight, VARIANT_BOOL dropsDown,
                                         VARIANT_BOOL* result) override;
    // The window's mouse messages for object drags; true when the message belonged to a drag
    // (pending, starting, moving or ending), which then is answered 0.
    bool OnMoveMouseMessage(UINT message, WPARAM wParam, LPARAM lParam);
    // Starts moving the record from the world point grab: it leaves the shown objects, its
    // engine objects (every object below a group) are listed with their world matrices, and
    // ObjectMove(start) fires when the record asks for it. insertedByDrop: the record came by
    // drag and drop and loses its engine object when the drag is cancelled.
    void BeginObjectDrag(int32_t record, const D3DXVECTOR3& grab, bool insertedByDrop = false);
    // One mouse move of the drag in progress (client coordinates).
    void ContinueObjectDrag(POINT client);
    // Ends the drag in progress at the client point: committed, or cancelled when the point lies
    // beyond 5 % outside the window; ObjectMove(end or cancelled) fires when asked for.
    void FinishObjectDrag(POINT client);
    // Ends a drag in progress where the objects are now (ObjectDrop and grouping changes).
    void EndObjectDrag();
    bool ObjectDragging() const { return objects_.dragged >= 0; }
    const MoveState& Move() const { return move_; }
    static constexpr UINT kMessageCaptureEnded = 1278;

    // Mouse, wheel, touch and timer input (mouse_input.cpp), after the object drags saw the
    // message (objectDrag: they took it). True when the message was taken, result its answer.
    bool OnInputMessage(UINT message, WPARAM wParam, LPARAM lParam, bool objectDrag, LRESULT& result);
    const NavigationState& Navigation() const { return nav_; }
    float MagnifierZoom() const { return magnifierZoom_; }
    // Brings the engine view up to date when it changed (or always with force); false before the
    // view exists or when the engine view could not be updated.
    bool ApplyViewIfChanged(bool force);
    // Moves the target onto the surface under the window's centre, keeping the apparent size,
    // when that surface is within 0.3 scene diagonals of the camera.
    void PullTargetToSurface();
    // Scales the view window about its centre so the projected boxes of the objects fill it
    // (nothing after an explicit viewing).
    void FitViewToScene();
    // The host objects' boxes projected by the engine view: the extremes of their corners in
    // normalised device coordinates; false when no corner projected. Corners behind the camera
    // count only with behindCamera (their mirrored coordinates still bound the scene's extent).
    bool ProjectObjectBoxes(bool behindCamera, float& x0, float& x1, float& y0, float& y1) const;

    // Progress and status display (progress.cpp).
    HRESULT STDMETHODCALLTYPE SetProgressDisplayMode(LONG mode) override;
    // The host's progress callback with its user data; null removes it.
    void SetProgressCallback(void* userData, HostProgressCallback callback);
    // Sets the record up: its operation, the title and progress format from the string table.
    void InitStatus(StatusRecord& record, UINT formatString, UINT titleString, LONG identifier);
    // The operation starts: ProgressUpdate phase 0 and a repaint with erasing.
    void ShowStatus(StatusRecord& record);
    void ShowStatusText(StatusRecord& record, const std::string& text);
    // Shows the percentage and keeps the window alive; false once the operation was cancelled.
    bool UpdateProgress(StatusRecord& record, LONG percent, LONG value1, LONG value2, bool pump = true);
    void RemoveStatus(StatusRecord& record, bool finished);
    const StatusRecord* CurrentStatus() const { return currentStatus_; }
    // An error message box: the string with the argument in its text placeholder, the control's
    // caption, the container's modeless dialogs disabled meanwhile; nothing while the host's
    // input hook is set.
    void ShowError(unsigned stringNumber, const std::string& argument);
    // A message box owned by the control window, else by the window of the in-place site.
    int ShowMessageBox(const std::string& text, const std::string& caption, UINT type);
    HWND MessageBoxOwner();

    // The properties and the object table members.
    HRESULT STDMETHODCALLTYPE get_Appearance(wq5Appearance* result) override;
    HRESULT STDMETHODCALLTYPE put_Appearance(wq5Appearance value) override;
    HRESULT STDMETHODCALLTYPE put_BackColor(OLE_COLOR value) override;
    HRESULT STDMETHODCALLTYPE get_BackColor(OLE_COLOR* result) override;
    HRESULT STDMETHODCALLTYPE get_BackStyle(wq5BackStyle* result) override;
    HRESULT STDMETHODCALLTYPE put_BackStyle(wq5BackStyle value) override;
    HRESULT STDMETHODCALLTYPE get_BorderStyle(wq5BorderStyle* result) override;
    HRESULT STDMETHODCALLTYPE put_BorderStyle(wq5BorderStyle value) override;
    HRESULT STDMETHODCALLTYPE get_Enabled(VARIANT_BOOL* result) override;
    HRESULT STDMETHODCALLTYPE put_Enabled(VARIANT_BOOL value) override;
    HRESULT STDMETHODCALLTYPE get_TexturePath(BSTR* result) override;
    HRESULT STDMETHODCALLTYPE put_TexturePath(BSTR value) override;
    HRESULT STDMETHODCALLTYPE get_VisuDLL(BSTR* result) override;
    HRESULT STDMETHODCALLTYPE put_VisuDLL(BSTR value) override;
    HRESULT STDMETHODCALLTYPE get_DisplayMode(wq5DisplayMode* result) override;
    HRESULT STDMETHODCALLTYPE put_DisplayMode(wq5DisplayMode value) override;
    HRESULT STDMETHODCALLTYPE get_VRDeviceAvailable(VARIANT_BOOL* result) override;
    HRESULT STDMETHODCALLTYPE get_ButtonRayTraceEnabled(VARIANT_BOOL* result) override;
    HRESULT STDMETHODCALLTYPE put_ButtonRayTraceEnabled(VARIANT_BOOL value) override;
    HRESULT STDMETHODCALLTYPE get_ButtonVREnabled(VARIANT_BOOL* result) override;
    HRESULT STDMETHODCALLTYPE put_ButtonVREnabled(VARIANT_BOOL value) override;
    HRESULT STDMETHODCALLTYPE get_ObjectHasAnimation(VARIANT_BOOL* result) override;
    HRESULT STDMETHODCALLTYPE get_CurrentTime(FLOAT* result) override;
    HRESULT STDMETHODCALLTYPE put_CurrentTime(FLOAT value) override;
    HRESULT STDMETHODCALLTYPE get_ObjectURL(BSTR* result) override;
    HRESULT STDMETHODCALLTYPE put_ObjectURL(BSTR value) override;
    HRESULT STDMETHODCALLTYPE get_TextureBaseURL(BSTR* result) override;
    HRESULT STDMETHODCALLTYPE put_TextureBaseURL(BSTR value) override;
    HRESULT STDMETHODCALLTYPE get_AnimPlaying(VARIANT_BOOL* result) override;
    HRESULT STDMETHODCALLTYPE put_AnimPlaying(VARIANT_BOOL value) override;
    HRESULT STDMETHODCALLTYPE get_ObjectUID(BSTR* result) override;
    HRESULT STDMETHODCALLTYPE put_ObjectUID(BSTR value) override;
    HRESULT STDMETHODCALLTYPE get_Phi(FLOAT* result) override;
    HRESULT STDMETHODCALLTYPE put_Phi(FLOAT value) override;
    HRESULT STDMETHODCALLTYPE get_Psi(FLOAT* result) override;
    HRESULT STDMETHODCALLTYPE put_Psi(FLOAT value) override;
    HRESULT STDMETHODCALLTYPE get_LoadObjectMenuEnabled(VARIANT_BOOL* result) override;
    HRESULT STDMETHODCALLTYPE put_LoadObjectMenuEnabled(VARIANT_BOOL value) override;
    HRESULT STDMETHODCALLTYPE get_PopupMenuEnabled(VARIANT_BOOL* result) override;
    HRESULT STDMETHODCALLTYPE put_PopupMenuEnabled(VARIANT_BOOL value) override;
    HRESULT STDMETHODCALLTYPE get_HideControls(VARIANT_BOOL* result) override;
    HRESULT STDMETHODCALLTYPE put_HideControls(VARIANT_BOOL value) override;
    HRESULT STDMETHODCALLTYPE get_HideScrollBars(VARIANT_BOOL* result) override;
    HRESULT STDMETHODCALLTYPE put_HideScrollBars(VARIANT_BOOL value) override;
    HRESULT STDMETHODCALLTYPE get_BackPictureURL(BSTR* result) override;
    HRESULT STDMETHODCALLTYPE put_BackPictureURL(BSTR value) override;
    HRESULT STDMETHODCALLTYPE get_Zoom(FLOAT* result) override;
    HRESULT STDMETHODCALLTYPE put_Zoom(FLOAT value) override;
    HRESULT STDMETHODCALLTYPE get_PanX(FLOAT* result) override;
    HRESULT STDMETHODCALLTYPE put_PanX(FLOAT value) override;
    HRESULT STDMETHODCALLTYPE get_PanY(FLOAT* result) override;
    HRESULT STDMETHODCALLTYPE put_PanY(FLOAT value) override;
    HRESULT STDMETHODCALLTYPE get_SaveFilesWithDocument(VARIANT_BOOL* result) override;
    HRESULT STDMETHODCALLTYPE put_SaveFilesWithDocument(VARIANT_BOOL value) override;
    HRESULT STDMETHODCALLTYPE get_Language(BSTR* result) override;
    HRESULT STDMETHODCALLTYPE put_Language(BSTR value) override;
    HRESULT STDMETHODCALLTYPE get_TooltipTimeout(LONG* result) override;
    HRESULT STDMETHODCALLTYPE put_TooltipTimeout(LONG value) override;
    HRESULT STDMETHODCALLTYPE get_LocalSaveAllowed(VARIANT_BOOL* result) override;
    HRESULT STDMETHODCALLTYPE put_LocalSaveAllowed(VARIANT_BOOL value) override;
    HRESULT STDMETHODCALLTYPE get_Filter(VARIANT_BOOL* result) override;
    HRESULT STDMETHODCALLTYPE put_Filter(VARIANT_BOOL value) override;
    HRESULT STDMETHODCALLTYPE get_FlatTexturePath(VARIANT_BOOL* result) override;
    HRESULT STDMETHODCALLTYPE put_FlatTexturePath(VARIANT_BOOL value) override;
    HRESULT STDMETHODCALLTYPE get_AnimateOnClick(VARIANT_BOOL* result) override;
    HRESULT STDMETHODCALLTYPE put_AnimateOnClick(VARIANT_BOOL value) override;
    HRESULT STDMETHODCALLTYPE get_HasThumbnail(VARIANT_BOOL* result) override;
    HRESULT STDMETHODCALLTYPE get_KeepSpinning(VARIANT_BOOL* result) override;
    HRESULT STDMETHODCALLTYPE put_KeepSpinning(VARIANT_BOOL value) override;
    HRESULT STDMETHODCALLTYPE get_SpinPhi(FLOAT* result) override;
    HRESULT STDMETHODCALLTYPE put_SpinPhi(FLOAT value) override;
    HRESULT STDMETHODCALLTYPE get_SpinPsi(FLOAT* result) override;
    HRESULT STDMETHODCALLTYPE put_SpinPsi(FLOAT value) override;
    HRESULT STDMETHODCALLTYPE get_EnabledMenus(LONG* result) override;
    HRESULT STDMETHODCALLTYPE put_EnabledMenus(LONG value) override;
    HRESULT STDMETHODCALLTYPE get_BackPicMode(wq5BackPicModes* result) override;
    HRESULT STDMETHODCALLTYPE put_BackPicMode(wq5BackPicModes value) override;
    HRESULT STDMETHODCALLTYPE get_DelayBeforeLoad(LONG* result) override;
    HRESULT STDMETHODCALLTYPE put_DelayBeforeLoad(LONG value) override;
    HRESULT STDMETHODCALLTYPE get_DelayAfterPreview(LONG* result) override;
    HRESULT STDMETHODCALLTYPE put_DelayAfterPreview(LONG value) override;
    HRESULT STDMETHODCALLTYPE get_MenuNameForPreview(BSTR* result) override;
    HRESULT STDMETHODCALLTYPE put_MenuNameForPreview(BSTR value) override;
    HRESULT STDMETHODCALLTYPE get_MenuNameFor3D(BSTR* result) override;
    HRESULT STDMETHODCALLTYPE put_MenuNameFor3D(BSTR value) override;
    HRESULT STDMETHODCALLTYPE get_AnimSpeed(FLOAT* result) override;
    HRESULT STDMETHODCALLTYPE put_AnimSpeed(FLOAT value) override;
    HRESULT STDMETHODCALLTYPE get_Walkthrough(VARIANT_BOOL* result) override;
    HRESULT STDMETHODCALLTYPE put_Walkthrough(VARIANT_BOOL value) override;
    HRESULT STDMETHODCALLTYPE get_IncrementalDisplay(VARIANT_BOOL* result) override;
    HRESULT STDMETHODCALLTYPE put_IncrementalDisplay(VARIANT_BOOL value) override;
    HRESULT STDMETHODCALLTYPE get_PreviewMode(LONG* result) override;
    HRESULT STDMETHODCALLTYPE put_PreviewMode(LONG value) override;
    HRESULT STDMETHODCALLTYPE get_BackPicOffsetX(LONG* result) override;
    HRESULT STDMETHODCALLTYPE put_BackPicOffsetX(LONG value) override;
    HRESULT STDMETHODCALLTYPE get_BackPicOffsetY(LONG* result) override;
    HRESULT STDMETHODCALLTYPE put_BackPicOffsetY(LONG value) override;
    HRESULT STDMETHODCALLTYPE AddObject(BSTR urlOrFile, LONG* result) override;
    HRESULT STDMETHODCALLTYPE EnableUpdate(VARIANT_BOOL updateEnabled) override;
    HRESULT STDMETHODCALLTYPE DisableUserMovements(LONG newMask, LONG* result) override;
    HRESULT STDMETHODCALLTYPE DisableEvents(LONG eventMask) override;
    HRESULT STDMETHODCALLTYPE GetDisabledEvents(LONG* result) override;
    HRESULT STDMETHODCALLTYPE get_MultiSample(LONG* result) override;
    HRESULT STDMETHODCALLTYPE put_MultiSample(LONG value) override;
    HRESULT STDMETHODCALLTYPE DeleteAllObjects() override;
    HRESULT STDMETHODCALLTYPE DeleteGroupWithObjects(LONG groupID, VARIANT_BOOL* result) override;
    // Object and group operations (object_ops.cpp).
    HRESULT STDMETHODCALLTYPE NewGroup(LONG* result) override;
    HRESULT STDMETHODCALLTYPE ObjectIsGroup(LONG grpID, VARIANT_BOOL* result) override;
    HRESULT STDMETHODCALLTYPE ObjectGetParent(LONG objOrGrpID, LONG* result) override;
    HRESULT STDMETHODCALLTYPE ObjectGetChildCount(LONG grpID, LONG* result) override;
    HRESULT STDMETHODCALLTYPE ObjectGetChild(LONG objOrGrpID, LONG Index, LONG* result) override;
    HRESULT STDMETHODCALLTYPE ObjectAddChild(LONG objOrGrpID, LONG idOfChild, LONG* result) override;
    HRESULT STDMETHODCALLTYPE ObjectAddChildKeepPos(LONG objOrGrpID, LONG idOfChild, LONG* result) override;
    HRESULT STDMETHODCALLTYPE ObjectRemoveChild(LONG objOrGrpID, LONG Index, VARIANT_BOOL* result) override;
    HRESULT STDMETHODCALLTYPE ObjectRemoveChildKeepPos(LONG objOrGrpID, LONG Index,
                                                       VARIANT_BOOL* result) override;
    HRESULT STDMETHODCALLTYPE ObjectClone(LONG objOrGroupID, LONG* result) override;
    HRESULT STDMETHODCALLTYPE ObjectDelete(VARIANT_BOOL* result) override;
    HRESULT STDMETHODCALLTYPE ObjectForceLoad(LONG objOrGrpID, VARIANT_BOOL* result) override;
    HRESULT STDMETHODCALLTYPE ObjectShow(VARIANT_BOOL displayObject, VARIANT_BOOL* result) override;
    HRESULT STDMETHODCALLTYPE ObjectIsLoaded(LONG objID, VARIANT_BOOL* result) override;
    HRESULT STDMETHODCALLTYPE ObjectIsLoadedWithTextures(LONG objID, VARIANT_BOOL* result) override;
    HRESULT STDMETHODCALLTYPE ObjectSwitchLight(VARIANT_BOOL lightsOn, VARIANT_BOOL* result) override;
    HRESULT STDMETHODCALLTYPE ObjectSetHighlightedSubObject(LONG SubObjectIndex,
                                                            VARIANT_BOOL* result) override;
    HRESULT STDMETHODCALLTYPE ObjectRotate(FLOAT axisVectorX, FLOAT axisVectorY, FLOAT axisVectorZ,
                                           FLOAT angle, VARIANT_BOOL* result) override;
    HRESULT STDMETHODCALLTYPE ObjectTurn(FLOAT axisVectorX, FLOAT axisVectorY, FLOAT axisVectorZ, FLOAT angle,
                                         VARIANT_BOOL* result) override;
    HRESULT STDMETHODCALLTYPE ObjectTranslate(FLOAT x, FLOAT y, FLOAT z, VARIANT_BOOL* result) override;
    HRESULT STDMETHODCALLTYPE ObjectTranslate2(FLOAT x, FLOAT y, FLOAT z, VARIANT_BOOL* result) override;
    HRESULT STDMETHODCALLTYPE ObjectScale(FLOAT scaleX, FLOAT scaleY, FLOAT scaleZ,
                                          VARIANT_BOOL* result) override;
    HRESULT STDMETHODCALLTYPE ObjectResetPosition(VARIANT_BOOL* result) override;
    HRESULT STDMETHODCALLTYPE ObjectPositionRelativeToObject(LONG objID, LONG relativeToObj,
                                                             VARIANT_BOOL* result) override;
    HRESULT STDMETHODCALLTYPE ObjectGetCurPos(LONG objOrGrpID, FLOAT* x, FLOAT* y, FLOAT* z,
                                              VARIANT_BOOL* result) override;
    HRESULT STDMETHODCALLTYPE ObjectGetCurPosX(LONG objOrGrpID, FLOAT* result) override;
    HRESULT STDMETHODCALLTYPE ObjectGetCurPosY(LONG objOrGrpID, FLOAT* result) override;
    HRESULT STDMETHODCALLTYPE ObjectGetCurPosZ(LONG objOrGrpID, FLOAT* result) override;
    HRESULT STDMETHODCALLTYPE ObjectGetRealPos(LONG objOrGrpID, FLOAT* x, FLOAT* y, FLOAT* z,
                                               VARIANT_BOOL* result) override;
    HRESULT STDMETHODCALLTYPE ObjectGetRealPosX(LONG objOrGrpID, FLOAT* result) override;
    HRESULT STDMETHODCALLTYPE ObjectGetRealPosY(LONG objOrGrpID, FLOAT* result) override;
    HRESULT STDMETHODCALLTYPE ObjectGetRealPosZ(LONG objOrGrpID, FLOAT* result) override;
    HRESULT STDMETHODCALLTYPE ObjectGetExtend(VARIANT_BOOL scaled, FLOAT* dx, FLOAT* dy, FLOAT* dz,
                                              VARIANT_BOOL* result) override;
    HRESULT STDMETHODCALLTYPE ObjectGetExtendX(VARIANT_BOOL scaled, FLOAT* result) override;
    HRESULT STDMETHODCALLTYPE ObjectGetExtendY(VARIANT_BOOL scaled, FLOAT* result) override;
    HRESULT STDMETHODCALLTYPE ObjectGetExtendZ(VARIANT_BOOL scaled, FLOAT* result) override;
    HRESULT STDMETHODCALLTYPE ObjectGetPositionAsString(LONG objOrGroupID, BSTR* result) override;
    HRESULT STDMETHODCALLTYPE ObjectGetRealPositionAsString(LONG objOrGroupID, BSTR* result) override;
    HRESULT STDMETHODCALLTYPE ObjectSetPositionFromString(LONG objOrGroupID, BSTR position,
                                                          VARIANT_BOOL* result) override;
    HRESULT STDMETHODCALLTYPE ObjectSetUserData(LONG objOrGroupID, BSTR userData) override;
    HRESULT STDMETHODCALLTYPE ObjectGetUserData(LONG objOrGroupID, BSTR* result) override;
    HRESULT STDMETHODCALLTYPE NumberOfPredefinedViewings(LONG* result) override;
    HRESULT STDMETHODCALLTYPE NameOfPredefinedViewing(LONG viewingID, BSTR Language, BSTR* result) override;
    HRESULT STDMETHODCALLTYPE IsShowingShadows(VARIANT_BOOL* result) override;
    HRESULT STDMETHODCALLTYPE IsShowingAmbientShadows(VARIANT_BOOL* result) override;
    HRESULT STDMETHODCALLTYPE ReCalcShadows() override;
    HRESULT STDMETHODCALLTYPE IsShowingReflections(VARIANT_BOOL* result) override;
    HRESULT STDMETHODCALLTYPE PickIgnoreTranspByDefault(VARIANT_BOOL invert) override;
    // After a record's placement changed: the engine objects at and below it placed by their world
    // matrices, the render list marked stale and, for a shown record, a redraw unless drawing is
    // suspended.
    void RefreshPlacement(int32_t id);
    // How LoadEntryObject ended.
    enum class EntryLoad { Loaded, Downloading, Refused, Failed };
    // The engine object of an object record that has none: from the object cache under its
    // address, else from the local file it names (through the file gate when asked for a script:
    // Refused then, before anything is opened), else a download of kind 9 into the record. The
    // record's address is freed in every case but Refused.
    EntryLoad LoadEntryObject(int32_t id, bool forScript);
    // Grouping while a record is being moved (the moving work fills them, moving_hooks.cpp until
    // then): a child was added to or removed from a group while objects_.dragged >= 0.
    void OnChildAddedWhileMoving(int32_t group, int32_t child);
    void OnChildRemovedWhileMoving(int32_t group, int32_t child);
    // The object operations' own steps (object_ops.cpp): a child joins a group (its placement
    // kept, or recomputed so that its world placement stays) and leaves it; -1 / FALSE when refused.
    int32_t AddChildToGroup(int32_t group, int32_t child, bool keepWorld);
    HRESULT RemoveChildFromGroup(int32_t group, LONG index, bool keepWorld, VARIANT_BOOL* result);
    ObjectEntry* CurrentRecord();
    // The current record's placement changed and refreshed: E_FAIL without a current record.
    HRESULT ChangeCurrentPlacement(VARIANT_BOOL* result, const std::function<void(D3DXMATRIX&)>& change);
    // Whether a load for the entry is still registered and the entry not complete with its
    // textures (always while one is registered with modeZero); loading.cpp.
    bool EntryStillLoading(int32_t id, bool modeZero) const;
    // The snap areas of a record's engine object (logical subset type 0x3000), once it is loaded.
    void BuildEntrySnapAreas(int32_t id);
    // Gives the highlighted slots their materials back and forgets the highlight.
    void ReleaseHighlight();
    // A download of kind 9 (an additional object) of the address into the entry.
    void StartEntryDownload(int32_t entry, const std::string& address);

    // Loading objects (loading.cpp).
    HRESULT STDMETHODCALLTYPE LoadObject(BSTR FileName, VARIANT_BOOL* result) override;
    HRESULT STDMETHODCALLTYPE ConfigureCache(LONG cachedObjects, LONG cachedTextures,
                                             LONG cachedBackgroundPictures, VARIANT_BOOL* result) override;
    HRESULT STDMETHODCALLTYPE ConfigureCache2(LONG cachedObjects, LONG cachedTextures, LONG cachedMaterials,
                                              LONG cachedBackgroundPictures, VARIANT_BOOL* result) override;
    HRESULT STDMETHODCALLTYPE SetObjectLoadedMode(LONG mode) override;
    // A load of an object into an entry (-1: a new one) from an address; fed with its bytes as they
    // arrive and ended with the download's outcome. The control owns the record.
    LoadRecord* BeginLoad(int32_t entry, const std::string& address, bool mainObject);
    // Keeps loads let go of meanwhile (an event handler unloads or reloads) alive until it ends.
    class FeedScope {
    public:
        explicit FeedScope(CPreviewCtrl& control);
        ~FeedScope();
        FeedScope(const FeedScope&) = delete;
        FeedScope& operator=(const FeedScope&) = delete;

    private:
        CPreviewCtrl& control_;
    };
    std::vector<std::unique_ptr<LoadRecord, LoadRecordDeleter>>::iterator FindLoad(const LoadRecord* load);
    void DropLoad(std::vector<std::unique_ptr<LoadRecord, LoadRecordDeleter>>::iterator it);
    std::vector<std::unique_ptr<LoadRecord, LoadRecordDeleter>>::iterator FindEntryLoad(int32_t id);
    void DropEntryLoads(int32_t id);
    int32_t LoadEntry(const LoadRecord* load) const;
    // The record is freed: its downloads and loads end, so that none fills the record that reuses
    // its index.
    void ForgetEntryDownloads(int32_t id);
    // Drops the main object's kept data (nothing is saved until another main object arrives).
    void ForgetKeptObject();
    // False when the bytes are no object or are damaged (the caller aborts the download).
    bool OnLoadComplete(LoadRecord* load, std::span<const BYTE> bytes, size_t total);
    // The download ended; the record goes unless its reader waits after the preview.
    // False when the load failed (cut short, damaged, not a model).
    bool OnDownloadFinished(LoadRecord* load, bool success);
    // Lets the main load leave the wait after its preview for a PreviewMode reason (2: the
    // automatic switch once DelayAfterPreview has passed).
    void ContinueAfterPreview(LONG reason);
    // The PreviewMode bit of the user's input: a key or a press ends the wait after the preview.
    static constexpr LONG kPreviewOnInput = 1;
    // Timer 55 serves two waits that never overlap: DelayBeforeLoad at start-up, before the main
    // load exists, and DelayAfterPreview, while that load waits after its preview.
    static constexpr UINT kTimerPreviewDelay = 55;
    static constexpr UINT kTimerDelayBeforeLoad = 55;
    // The delayed update's timer: its first tick tells the host the control is up.
    static constexpr UINT kTimerDelayedUpdate = 58;
    bool LoadDelayed() const { return loadDelayed_; }
    // A local object file into an entry (-1: a new one); the entry, -1 on failure. An additional
    // object (not the main one) leaves the main object's kept data alone.
    int32_t LoadLocalObjectFile(const std::string& file, int32_t entry, const std::string& sourceName,
                                bool mainObject = true);
    // A finished file download, used by the download's kind (none: the main object from a local
    // file); localFile is null when the download produced nothing. The file stays the caller's.
    void TakeDownloadedFile(CAsyncDownload* download, const char* localFile, const std::string& url,
                            bool notifyByTimer);
    // The first running download of a kind, or null.
    const CAsyncDownload* FindRunningDownload(int kind) const;
    // The update notice message 1102 shows; empty when there is none.
    const std::string& UpdateNoticeText() const { return updateNotice_; }
    // The temporary copy of the current object's download; deleted when it is replaced.
    const std::string& CurrentObjectCopy() const { return currentObjectCopy_; }
    static constexpr size_t kObjectUrlLimit = 2047;
    static constexpr UINT kMsgUpdateNotice = 1102;
    // The object part of the stream persistence: a 32-bit length and the kept object bytes.
    HRESULT SaveObjectToStream(IStream* stream);
    HRESULT LoadObjectFromStream(IStream* stream);
    // Complete object data as the inline object "wq5-inl:last" of a new entry.
    HRESULT LoadInlineObject(std::vector<BYTE>&& bytes);
    // The host's objects as a container with the control's records (click table, viewings)
    // appended; false when nothing was written or the file gate refused the file.
    bool WriteObjectFileWithRecords(const std::string& file, const std::string& sourceName,
                                    bool combineTextures);
    // The kept source of the main object (the bytes SaveObjectToStream writes after the length),
    // dated to the container's save time; false without kept bytes, when refused or on failure
    // (no file then).
    bool SaveSourceObjectFile(const std::string& file);
    // The records WriteObjectFileWithRecords appends: type, length, data each.
    std::vector<BYTE> SaveRecords();
    // The bytes the main object's load has taken so far; 0 without one.
    size_t MainLoadReceived() const;
    // The reader state of a load (0 header ... 5 waiting after the preview ... 11 done).
    int LoadState(const LoadRecord* load) const;
    // The clock of the preview delay; tests give their own.
    void SetTickSource(std::function<DWORD()> ticks) { tickSource_ = std::move(ticks); }
    DWORD Now() const;
    bool PreviewDisplayed() const { return previewDisplayed_; }
    bool ObjectDisplayed() const { return objectDisplayed_; }
    const std::vector<Texture_*>& EntryTextures(int32_t entry) const;
    const std::vector<int32_t>* EntryClickTable(int32_t entry) const;
    const ViewingSetRef& CurrentViewings() const { return currentViewings_; }
    int ViewingNotifications() const { return viewingNotifications_; }
    const std::vector<std::vector<Light_*>>& LightSets() const { return lightSets_; }
    // Texture files tried for a name, in order (tests watch the search).
    void SetTextureProbe(std::function<void(const std::string&)> probe) { textureProbe_ = std::move(probe); }
    // The names of the texture downloads asked for (the download machinery takes them).
    const std::vector<std::string>& TextureDownloadNames() const { return textureDownloads_; }
    // Finds a texture for an entry: cached, a local candidate, else a download is asked for.
    // A texture by name from the cache or a local candidate, else null (and, with a texture base
    // address, a download for the entry's texture `textureIndex` and its sharers is started).
    Texture_* ResolveTexture(int32_t entry, const std::string& name, const std::string& baseDirectory,
                             int textureIndex = -1, const std::vector<uint16_t>& sharers = {});
    // A picture file, expanded first when compressed, entered in the texture cache under `name`;
    // null when it does not load. The cache holds the reference.
    Texture_* LoadTextureFileExpanded(const std::string& name, const std::string& file);
    // The texture of a file (or the cached one of `name`) becomes the entry's texture `index`.
    bool ReplaceEntryTextureByName(int textureIndex, int32_t entry, const std::string& file,
                                   const std::string& name);
    // Records the texture in the entry's texture list at the index and makes it the texture of
    // that index on the entry's object (a group's: on each child's).
    void StoreEntryTexture(int32_t entry, Texture_* texture, int index);
    // The side data of a complete object stream: its light sets (unless the control has some),
    // its light options with the current set and the shadow switches, and whether its objects
    // bring lights of their own.
    void TakeStreamLights(CP3DReadIncrementalCodec& decoder);
    // The background pictures an object's record named that did not load when the record came:
    // the stream's own pictures of those names, once it is complete.
    void TakePendingBackgroundPictures(CP3DReadIncrementalCodec& decoder);
    std::vector<std::pair<size_t, std::string>> pendingBackgroundPictures_; // place in the list, name
    // The lights the decoded objects hold for their models' light slots become the control's
    // object lights; the objects then light the scene with them.
    void TakeObjectLights(const std::vector<Object_*>& objects);
    // The stream's two lists of background overlays: placed by the overlay layout, drawn by the
    // background description behind (first list) and before (second) the scene.
    void TakeBackgroundOverlays(CP3DReadIncrementalCodec& decoder);
    // Points the background description at the stream's overlay items (after it was replaced).
    void AttachStreamOverlays();
    void ReleaseStreamOverlays();
    // The stream's picture planes: a 1 x 1 square each, placed, scaled and turned as the record
    // says, with its material; a plane that shows the background gets the picture behind it.
    void TakePicturePlanes(CP3DReadIncrementalCodec& decoder);
    Object_* MakePicturePlaneObject(Material_* material, const D3DXMATRIX& world);
    void ReleasePicturePlanes();
    // The planes that show the background get a material projecting the background picture
    // behind them for the current view.
    void RefreshPicturePlanes();
    // Everything of the above, at unload.
    void ReleaseStreamSideData();
    // Only the record in the entry's texture list.
    void RecordEntryTexture(int32_t entry, Texture_* texture, int index);
    // A download of kind 5 for the entry's texture and the indices sharing it, over the candidates.
    void StartTextureDownload(int32_t entry, const std::string& name,
                              const std::vector<std::string>& candidates, int textureIndex,
                              const std::vector<uint16_t>& sharers);

    // The background picture (background_picture.cpp). LoadBackgroundPicture shows the picture
    // BackPictureURL names from the picture cache, else downloads it (kind 2) over its candidates.
    void LoadBackgroundPicture();
    // The candidate addresses of a background picture name, in order.
    std::vector<std::string> BackgroundPictureCandidates(const std::string& name) const;
    // The preview pictures become the background (picture-display mode 1 or 2); with `cache` the
    // first is entered in the picture cache under BackPictureURL.
    void ShowPreviewPictures(bool cache);
    // A picture file becomes the only preview picture and is shown (and cached); false when it
    // does not load.
    bool LoadBackgroundPictureFile(const std::string& file);
    // A downloaded background picture (kind 2): it becomes BackPictureURL's picture.
    void TakeBackgroundPictureFile(const std::string& file, const std::string& url);
    // Starts the kind-2 download over the candidates; a running one is superseded (kind 12).
    void StartBackgroundDownload(const std::vector<std::string>& candidates);
    const std::vector<Texture_*>& PreviewPictures() const { return previewPictures_; }
    const BackgroundDesc& Background() const { return background_.desc; }
    LONG PictureDisplayMode() const { return pictureMode_; }

    // Picking, viewings and text outputs (picking.cpp, text_outputs.cpp).
    HRESULT STDMETHODCALLTYPE GetPickInfo(FLOAT x, FLOAT y, LONG* objOrGrpID, LONG* SubObjIdx, LONG* Cookie,
                                          VARIANT_BOOL* result) override;
    HRESULT STDMETHODCALLTYPE GetLastPickedPosition(wq5CoordinateTypes whichCoordinateSystem, FLOAT* x,
                                                    FLOAT* y, FLOAT* z) override;
    HRESULT STDMETHODCALLTYPE GetLastPickedPositionX(wq5CoordinateTypes whichCoordinateSystem,
                                                     FLOAT* result) override;
    HRESULT STDMETHODCALLTYPE GetLastPickedPositionY(wq5CoordinateTypes whichCoordinateSystem,
                                                     FLOAT* result) override;
    HRESULT STDMETHODCALLTYPE GetLastPickedPositionZ(wq5CoordinateTypes whichCoordinateSystem,
                                                     FLOAT* result) override;
    HRESULT STDMETHODCALLTYPE GetViewing3D(FLOAT* VRPx, FLOAT* VRPy, FLOAT* VRPz, FLOAT* EyeX, FLOAT* EyeY,
                                           FLOAT* EyeZ, FLOAT* tanViewAngleHalf,
                                           VARIANT_BOOL* result) override;
    HRESULT STDMETHODCALLTYPE GetViewing3DEx(FLOAT* VRPx, FLOAT* VRPy, FLOAT* VRPz, FLOAT* EyeX, FLOAT* EyeY,
                                             FLOAT* EyeZ, FLOAT* tanViewAngleHalf, VARIANT_BOOL* parallel,
                                             VARIANT_BOOL* result) override;
    HRESULT STDMETHODCALLTYPE GetViewing3DExAsString(BSTR* result) override;
    // The whole viewing from a reference point, an eye and the tangent of half the view angle;
    // SetViewing3D always projects in perspective, SetViewing3DEx needs the window.
    HRESULT STDMETHODCALLTYPE SetViewing3D(FLOAT VRPx, FLOAT VRPy, FLOAT VRPz, FLOAT EyeX, FLOAT EyeY,
                                           FLOAT EyeZ, FLOAT tanViewAngleHalf, VARIANT_BOOL* result) override;
    HRESULT STDMETHODCALLTYPE SetViewing3DEx(FLOAT VRPx, FLOAT VRPy, FLOAT VRPz, FLOAT EyeX, FLOAT EyeY,
                                             FLOAT EyeZ, FLOAT tanViewAngleHalf, VARIANT_BOOL parallel,
                                             VARIANT_BOOL* result) override;
    HRESULT STDMETHODCALLTYPE GetPredefinedViewing(LONG viewingID, FLOAT* VRPx, FLOAT* VRPy, FLOAT* VRPz,
                                                   FLOAT* EyeX, FLOAT* EyeY, FLOAT* EyeZ,
                                                   FLOAT* tanViewAngleHalf, VARIANT_BOOL* parallel,
                                                   VARIANT_BOOL* result) override;
    HRESULT STDMETHODCALLTYPE GetPredefinedViewingAsString(LONG viewingID, BSTR* result) override;
    HRESULT STDMETHODCALLTYPE GetAnimationParameters(FLOAT* Length, FLOAT* FramesPerSecond,
                                                     LONG* SubAnimCount, VARIANT_BOOL* result) override;
    HRESULT STDMETHODCALLTYPE GetAnimationParametersAsString(BSTR* result) override;
    HRESULT STDMETHODCALLTYPE GetSubAnimationInfoAsString(LONG Index, BSTR* result) override;
    // Keeps the subobject under the pointer (client point) current; the last picked point follows.
    void TrackPointer(POINT client);
    // The predefined viewing list from the viewing set the object brought, once after loading.
    void BuildPredefinedViewings();
    // Sets the whole viewing; with keep, an explicit viewing already set only gets its up vector.
    bool SetViewing(const D3DXVECTOR3& target, const D3DXVECTOR3& camera, float tangent, bool keep);
    const D3DXVECTOR3& LastPickedPoint() const { return lastPicked_; }
    void SetLastPickedPoint(const D3DXVECTOR3& point) { lastPicked_ = point; }
    const std::vector<HostViewing>& PredefinedViewingList() const { return viewings_; }
    void SetViewingSet(ViewingSetRef set) { currentViewings_ = std::move(set); }

    // Animation, bounds, intensity, snap and cache members (animation_bounds_settings.cpp).
    HRESULT STDMETHODCALLTYPE StopAnimation() override;
    HRESULT STDMETHODCALLTYPE GetSubAnimationInfo(LONG Index, BSTR* Name, FLOAT* StartTime, FLOAT* EndTime,
                                                  VARIANT_BOOL* result) override;
    HRESULT STDMETHODCALLTYPE StartSubAnimation(LONG Index, VARIANT_BOOL repeat,
                                                VARIANT_BOOL* result) override;
    HRESULT STDMETHODCALLTYPE GetSceneBBox(FLOAT* xMin, FLOAT* xMax, FLOAT* yMin, FLOAT* yMax, FLOAT* zMin,
                                           FLOAT* zMax) override;
    HRESULT STDMETHODCALLTYPE GetSceneBBoxAsString(BSTR* result) override;
    HRESULT STDMETHODCALLTYPE ObjectGetBBox(LONG objectID, FLOAT* xMin, FLOAT* xMax, FLOAT* yMin, FLOAT* yMax,
                                            FLOAT* zMin, FLOAT* zMax, VARIANT_BOOL* result) override;
    HRESULT STDMETHODCALLTYPE ObjectGetBBoxAsString(LONG objectID, BSTR* result) override;
    HRESULT STDMETHODCALLTYPE ObjectGetBBoxEdge(LONG obj, LONG which, FLOAT* x, FLOAT* y, FLOAT* z,
                                                VARIANT_BOOL* result) override;
    HRESULT STDMETHODCALLTYPE ObjectGetBBoxEdgeAsString(LONG obj, LONG which, BSTR* result) override;
    HRESULT STDMETHODCALLTYPE SetGlobalIntensity(FLOAT globalIntensity, VARIANT_BOOL* result) override;
    HRESULT STDMETHODCALLTYPE GetGlobalIntensity(FLOAT* result) override;
    HRESULT STDMETHODCALLTYPE SetGlobalSnapParameters(VARIANT_BOOL SnapOnPoints, VARIANT_BOOL SnapOnEdges,
                                                      VARIANT_BOOL SnapOnAreas, VARIANT_BOOL SnapOnMagnets,
                                                      VARIANT_BOOL snapExactObjects, VARIANT_BOOL snapBBoxes,
                                                      VARIANT_BOOL turnBackToWall, FLOAT MaxRotAngle,
                                                      FLOAT MaxSnapDist, FLOAT MaxBBVolIntersect,
                                                      wq5SnapGhostDisplay ghostMode,
                                                      FLOAT ghostTransparency) override;
    HRESULT STDMETHODCALLTYPE FlushCaches(VARIANT_BOOL flushObjectCache, VARIANT_BOOL flushTextureCache,
                                          VARIANT_BOOL flushMaterialCache,
                                          VARIANT_BOOL flushBackPicCache) override;
    HRESULT STDMETHODCALLTYPE OneTimeRaytrace() override { return S_OK; }
    HRESULT STDMETHODCALLTYPE GetObjectDistance(LONG objA, LONG objB, FLOAT dirX, FLOAT dirY, FLOAT dirZ,
                                                FLOAT* result) override;
    // The animation record of an entry after its object was created or replaced.
    void SetupObjectAnimation(int32_t entry);
    // The same set-up for any record, also a host object's (animation.cpp): the record from the
    // object's model, then the animation controls and the has-animation flag of the current object.
    void SetupObjectAnimation(Object_* object, AnimationState& record);
    // Starts sub-animation `sub` of the entry's object; false when it has none of that number.
    bool StartEntrySubAnimation(int32_t entry, LONG sub, bool repeat);
    // The start of a sub-animation on an animation record (animation.cpp): the clip's range from
    // now, the buttons when it is the current object's (index: the entry, or the render-list part
    // without a table), AnimationStarted with that index current.
    bool StartRecordSubAnimation(Object_* object, AnimationState& state, int32_t index, LONG sub,
                                 bool repeat);
    const SnapParameters& Snap() const { return snap_; }
    // The remaining view, interface and state members (view_state_members.cpp).
    HRESULT STDMETHODCALLTYPE get_VRPx(FLOAT* result) override;
    HRESULT STDMETHODCALLTYPE put_VRPx(FLOAT value) override;
    HRESULT STDMETHODCALLTYPE get_VRPy(FLOAT* result) override;
    HRESULT STDMETHODCALLTYPE put_VRPy(FLOAT value) override;
    HRESULT STDMETHODCALLTYPE get_VRPz(FLOAT* result) override;
    HRESULT STDMETHODCALLTYPE put_VRPz(FLOAT value) override;
    HRESULT STDMETHODCALLTYPE get_EyeX(FLOAT* result) override;
    HRESULT STDMETHODCALLTYPE put_EyeX(FLOAT value) override;
    HRESULT STDMETHODCALLTYPE get_EyeY(FLOAT* result) override;
    HRESULT STDMETHODCALLTYPE put_EyeY(FLOAT value) override;
    HRESULT STDMETHODCALLTYPE get_EyeZ(FLOAT* result) override;
    HRESULT STDMETHODCALLTYPE put_EyeZ(FLOAT value) override;
    HRESULT STDMETHODCALLTYPE get_InhibitLocalTextures(VARIANT_BOOL* result) override;
    HRESULT STDMETHODCALLTYPE put_InhibitLocalTextures(VARIANT_BOOL value) override;
    HRESULT STDMETHODCALLTYPE get_LastPickedTexture(LONG* result) override;
    HRESULT STDMETHODCALLTYPE get_LastPickedMaterial(LONG* result) override;
    HRESULT STDMETHODCALLTYPE get_EventObject(LONG* result) override;
    HRESULT STDMETHODCALLTYPE get_CurrentObject(LONG* result) override;
    HRESULT STDMETHODCALLTYPE put_CurrentObject(LONG value) override;
    HRESULT STDMETHODCALLTYPE Refresh() override;
    HRESULT STDMETHODCALLTYPE SetPhiPsiRanges(FLOAT minPhi, FLOAT maxPhi, FLOAT minPsi,
                                              FLOAT maxPsi) override;
    HRESULT STDMETHODCALLTYPE WalkThroughStep(wq5WalkThroughDirection dir, FLOAT howFar,
                                              VARIANT_BOOL* result) override;
    HRESULT STDMETHODCALLTYPE RegisterChunkNotify(LONG chunkID, VARIANT_BOOL wantNotification,
                                                  VARIANT_BOOL* result) override;
    HRESULT STDMETHODCALLTYPE SetZoomRange(FLOAT minZoom, FLOAT maxZoom) override;
    HRESULT STDMETHODCALLTYPE VersionString(BSTR* result) override;
    HRESULT STDMETHODCALLTYPE SetCustomCursor(LONG hCursor) override;
    HRESULT STDMETHODCALLTYPE isActive(LONG flags, VARIANT_BOOL* result) override;
    HRESULT STDMETHODCALLTYPE SetPredefinedViewing(LONG viewingID, VARIANT_BOOL* result) override;
    HRESULT STDMETHODCALLTYPE SaveJQOObject(BSTR ObjectFileName, BSTR logicalObjectName, BSTR TextureBasePath,
                                            VARIANT_BOOL* result) override;
    HRESULT STDMETHODCALLTYPE SaveJQOObject2(BSTR ObjectFileName, BSTR logicalObjectName,
                                             BSTR TextureBasePath, VARIANT_BOOL combineTextures,
                                             VARIANT_BOOL* result) override;
    // The predefined viewing's eye, reference point, up vector and window become the view.
    void ApplyPredefinedViewing(int32_t viewingId);
    // Whether ChunkDataAvailable reports chunks of this type.
    bool ChunkTypeNotified(int32_t chunkId) const;
    struct ZoomLimits {
        bool on = false;
        float minimum = 0, maximum = 0;
    };
    const ZoomLimits& ZoomRange() const { return zoomLimits_; }
    const AngleLimits& AngleRanges() const { return view_.limits; }
    HCURSOR CustomCursor() const { return customCursor_; }
    LONG CursorMode() const { return cursorMode_; }
    // The picked part's texture and material index, kept by the pointer's pick.
    void SetLastPickedIndexes(LONG texture, LONG material) {
        lastPickedTexture_ = texture;
        lastPickedMaterial_ = material;
    }

    // Snapping switch and settings, collisions and magnets (snapping.cpp).
    HRESULT STDMETHODCALLTYPE EnableSnap(VARIANT_BOOL snapEnabled) override;
    HRESULT STDMETHODCALLTYPE GetSnapAngle(FLOAT* result) override;
    HRESULT STDMETHODCALLTYPE SetSnapDistance(LONG dist, VARIANT_BOOL* result) override;
    HRESULT STDMETHODCALLTYPE SetSnapAngle(FLOAT angle, VARIANT_BOOL* result) override;
    HRESULT STDMETHODCALLTYPE GetSnapDistance(LONG* result) override;
    HRESULT STDMETHODCALLTYPE GetCollidingObjects(LONG objOrGroupID, VARIANT* result) override;
    HRESULT STDMETHODCALLTYPE GetCollidingObjectsAsString(LONG objOrGroupID, BSTR* result) override;
    HRESULT STDMETHODCALLTYPE GetCollidingObjectsDirected(LONG objOrGroupID, FLOAT dirX, FLOAT dirY,
                                                          FLOAT dirZ, VARIANT* result) override;
    HRESULT STDMETHODCALLTYPE GetCollidingObjectsDirectedAsString(LONG objOrGroupID, FLOAT dirX, FLOAT dirY,
                                                                  FLOAT dirZ, BSTR* result) override;
    HRESULT STDMETHODCALLTYPE GetMagnetsAsString(LONG objIndex, LONG magnetType, BSTR* result) override;
    // The ids of the entries whose engine objects the entry's (a group's: its visible loaded
    // descendants') touch, along direction or, without one, towards each other's box centre;
    // ascending, each once. Empty for an id that names no entry (false then).
    bool FindCollidingObjects(int32_t id, const D3DXVECTOR3* direction, std::vector<int32_t>* ids);
    // The collision members' common work, with or without a direction.
    HRESULT GetCollidingObjectsAlong(LONG id, const D3DXVECTOR3* direction, VARIANT* result);
    HRESULT GetCollidingObjectsTextAlong(LONG id, const D3DXVECTOR3* direction, BSTR* result);
    bool AnimationsRunning() const { return animationsRunning_; }

    // Animations of the render list (animation.cpp). Each drawn part has an animation record:
    // its object-table entry's, or for a host's object a record of its own.
    AnimationState* PartAnimation(size_t part);
    // The index of the first render-list part whose record has an animation; -1 when none.
    int32_t FirstAnimatedPart();
    // The render-list part showing the entry's object; -1 when it is not drawn.
    int32_t PartOfEntry(int32_t entry);
    // Plays the part's whole animation (false when it has none) or stops it (false only for an
    // index outside the render list), with the buttons, events and notification that follow.
    bool StartPartAnimation(int32_t part);
    bool StopPartAnimation(int32_t part);
    // One step of the running animations at the control's clock: the times move on, a finished
    // one stops (or restarts with repeat) and the slider follows the current object.
    void StepAnimations();
    // Automatic rotation (SpinPhi, SpinPsi; not while walking): the angles the speeds reached
    // since the count started, which the first step starts.
    void StepRotation();
    bool Rotating() const;
    // The records' times given to their engine objects before a frame.
    void ApplyAnimationTimes();
    // The play and stop buttons as a playing (or stopped) animation of the current object shows
    // them.
    void SetAnimationButtons(bool playing);
    // The slider at the current object's place in its animation.
    void UpdateAnimationSlider();
    HRESULT STDMETHODCALLTYPE StartAnimation() override;
    // The tooltip (tooltip.cpp): the hover text beside the pointer in a popup of its own.
    // Shows it when there is hover text and the pointer is over the control's client area.
    void ShowToolTip();
    // Hides it and forgets the hover text and its place.
    void HideToolTip();
    // After the subobject under the pointer changed: the tooltip comes after TooltipTimeout
    // milliseconds (at once when one was shown), never with -1.
    void StartToolTipTimer(bool tooltipWasShown);
    bool ToolTipShown() const { return tooltipShown_; }
    HWND ToolTipWindow() const { return tooltipWindow_; }
    static constexpr UINT_PTR kTimerToolTip = 33;
    // While a script's drag-in move runs the pointer tracking stands still.
    bool DragInActive() const { return dragInActive_; }
    static constexpr UINT_PTR kTimerRepaint = 50;
    static constexpr UINT kRepaintPeriod = 5;
    static constexpr WORD kCommandWholeAnimation = 28000, kLastAnimationCommand = 28256;

    // Folders, thumbnails, context callbacks and small services (further_members.cpp).
    HRESULT STDMETHODCALLTYPE BrowseForTexturePath() override;
    HRESULT STDMETHODCALLTYPE DisableBackgroundLogo(LONG value) override;
    HRESULT STDMETHODCALLTYPE DisplayThumbnail(BSTR FileName, VARIANT_BOOL* pVal) override;
    // IWQ5ContextCallbacks.
    void SetContextCallbacks(void* userData, ContextMenuCallback menu, ContextCommandCallback command);
    bool HasControlState() const { return !keptSource_.empty() || !keptBody_.empty(); }
    // The commands 40000 to 40256 go to the host's command callback; true when it handled one.
    bool ForwardContextCommand(WORD code, WORD command, HWND control);
    // The document's folder from the container's moniker (else the current directory).
    void ReadDocumentFolder();
    // The page's address: the display name of the container's moniker, empty when there is none.
    std::string PageAddress();
    // A relative name (no scheme, no root, no drive) resolved against the page's address as a
    // browser resolves it; anything else, or any name without a page, as it is.
    std::string ResolvedAgainstPage(const std::string& address);
    // Whether a download may read this address for the page: a local file (a "file:" address or a
    // path) passes the file gate for reading; other addresses pass.
    HRESULT DownloadAddressAccess(const std::string& address);
    const std::string& DocumentFolder() const { return documentFolder_; }
    void SetHideScrollBars(bool hide);
    bool LogoDisabled() const { return logoOff_; }
    // Whether a thumbnail thread is still running; WaitForThumbnail lets it end.
    bool ThumbnailThreadRunning() const;
    void WaitForThumbnail();
    // Message 1100: the finished read's picture becomes the preview picture.
    void TakeThumbnail();
    // Waits for a running read and drops what it made.
    void EndThumbnail();
    static constexpr UINT kMessageThumbnailDone = 1100;
    // The folder dialog the members use; tests replace it (false: cancelled).
    using FolderBrowser = std::function<bool(HWND owner, const std::string& title, std::string& path)>;
    void SetFolderBrowser(FolderBrowser browser) { folderBrowser_ = std::move(browser); }

    // Saving objects and pictures (save_members.cpp).
    HRESULT STDMETHODCALLTYPE SaveMiniBitmap(BSTR FileName, VARIANT_BOOL* result) override;
    HRESULT STDMETHODCALLTYPE SaveObject(BSTR ObjectFileName, VARIANT_BOOL useWq5Format, BSTR TextureBasePath,
                                         VARIANT_BOOL* result) override;
    // The control's save operation: one of the three writers; false when nothing was written.
    bool SaveObjectFile(const std::string& target, const std::string& typeName, bool allowOwnFormat,
                        const std::string& textureFolder, const std::string& logicalName,
                        bool combineTextures, bool noOverwrite);
    // IPersistStorage::InitNew: the document folder, then a new control.
    using ControlCore::InitNew;
    HRESULT STDMETHODCALLTYPE InitNew(IStorage* storage) override;
    // The shown objects as an object stream file (replacing the target only when complete).
    // combineTextures is the save operation's; an object stream shares every texture by name
    // anyway, so it writes the same file either way.
    bool WriteShownObjectsAsP3D(const std::string& target, bool combineTextures);
    // Writes the cached texture of that name as a BMP file unless the file exists; false when
    // nothing was written.
    bool ExportCachedTexture(const std::string& name, const std::string& file);
    // A new entry showing the model (no placement), the name as its address; its index, -1 when
    // the engine refuses the object.
    int32_t AddEntryForModel(const std::string& name, Model_* model, bool turned);

    // The run-time object constructor (object_constructor_member.cpp); a constructed model becomes
    // a new shown object (its index, -1 without a model or when the engine refuses it).
    HRESULT STDMETHODCALLTYPE CreateObjectConstructor(BSTR reserved, IWQ5ObjectConstructor** result) override;
    LONG AddConstructedModel(const std::string& name, Model_* model);

    // The context menu and its commands (context_menu_control.cpp): WM_CONTEXTMENU shows the
    // menu, a menu's WM_COMMAND runs its command.
    bool OnContextMenuMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result);
    // What the menu is built from now.
    ContextMenuState MenuState();
    // The menu as it would show now; false when the library carries no menu.
    bool BuildContextMenu(ContextMenu& menu);
    // Builds and shows the menu at a screen point, (-1, -1) at the client area's centre.
    void ShowContextMenu(POINT screen);
    // One command of the menu; false for a number the menu does not carry.
    bool ContextMenuCommand(WORD command);
    void LoadObjectDialog();
    void SaveObjectMenuDialog();
    HRESULT STDMETHODCALLTYPE Show2DView(VARIANT_BOOL view2D) override;
    bool Showing2DView() const { return view2D_; }
    HRESULT STDMETHODCALLTYPE SubObjectCount(LONG* result) override;
    HRESULT STDMETHODCALLTYPE GetSubObjectName(LONG Index, BSTR Language, BSTR* result) override;
    HRESULT STDMETHODCALLTYPE GetObjectLogName(LONG objIndex, BSTR* result) override;

    // The HTML code of the display on the clipboard (html_code_member.cpp).
    HRESULT STDMETHODCALLTYPE CopyHtmlCode(wq5HtmlType htmlStyle, BSTR realObjectUrl) override;

    // Picture export and upload (picture_export.cpp, picture_files.cpp, picture_dialogs.cpp,
    // picture_upload.cpp).
    HRESULT STDMETHODCALLTYPE SaveBitmap(wq5BitmapQuality quality, VARIANT_BOOL raytrace, LONG PixelWidth,
                                         LONG PixelHeight, BSTR FileName, VARIANT_BOOL* result) override;
    HRESULT STDMETHODCALLTYPE SaveBitmapToFile(wq5BitmapQuality quality, VARIANT_BOOL withTransparency,
                                               LONG PixelWidth, LONG PixelHeight, BSTR FileName,
                                               VARIANT_BOOL* result) override;
    HRESULT STDMETHODCALLTYPE SaveBitmapAsString(wq5BitmapQuality quality, VARIANT_BOOL raytrace,
                                                 LONG PixelWidth, LONG PixelHeight, BSTR* result) override;
    HRESULT STDMETHODCALLTYPE SaveBitmapToClipboard(wq5BitmapQuality quality, VARIANT_BOOL raytrace,
                                                    LONG PixelWidth, LONG PixelHeight,
                                                    VARIANT_BOOL* result) override;
    HRESULT STDMETHODCALLTYPE SaveBitmapAsHtmlString(BSTR graphicsFormat, wq5BitmapQuality quality,
                                                     VARIANT_BOOL raytrace, LONG PixelWidth, LONG PixelHeight,
                                                     LONG* result) override;
    HRESULT STDMETHODCALLTYPE SaveMiniBitmapAsHtmlString(BSTR graphicsFormat, LONG* result) override;
    HRESULT STDMETHODCALLTYPE PostBitmapToURL(wq5BitmapQuality quality, LONG format, LONG PixelWidth,
                                              LONG PixelHeight, BSTR url, VARIANT_BOOL* result) override;
    // A picture file: the quality and size checks, the file gate for a file a script named
    // (scriptFile), then BMP and JPEG through the picture engine and every other extension
    // through GDI+.
    HRESULT SavePictureFile(LONG quality, bool transparent, LONG width, LONG height, const std::string& file,
                            bool scriptFile, VARIANT_BOOL* result);
    // A BMP (kind 0) or JPEG (kind 1) file streamed by the picture engine; false when it failed
    // or was cancelled (no file is left then).
    bool RenderPictureFile(int kind, int factor, const std::string& file, int width, int height);
    // The scene rendered at factor times width x height through GDI+ and reduced to width x
    // height (32-bit ARGB with a transparent background when asked, else 24-bit RGB); null when
    // it failed or was cancelled. The caller deletes it.
    Gdiplus::Bitmap* RenderSceneBitmap(int width, int height, int factor, bool transparent);
    // The scene drawn into the whole target tile by tile (no tile larger than the device's
    // largest back buffer), each with its share of the fitted view window; false when a tile
    // failed or the user cancelled.
    bool RenderSceneTiles(Gdiplus::Bitmap& target, const RenderRequest& request, const ViewDesc& fitted,
                          bool transparent);
    // A "data:" URL's picture becomes the background (as a downloaded background picture is
    // shown), at once when the control runs, else when it starts; false, nothing changed, when
    // the URL holds no picture GDI+ decodes.
    bool TakeDataUrlBackground(const std::string& url);
    // The picture of such a URL, when one waits, shown; false when none waits or it cannot be made.
    bool ShowPendingDataPicture();
    // Message 1103: the queued request rendered, encoded and delivered with BitmapDone.
    void RenderBitmapRequest(const BitmapRequest& request);
    // Posts the queue on once a member's picture is done; drops the requests of a window that goes.
    void ResumeBitmapRequests();
    void DropBitmapRequests();
    // SaveBitmapToFile with an empty name: the standard save dialog with the picture's
    // properties, then the picture saved.
    void SaveBitmapDialog();
    const std::string& PictureFolder() const { return pictureFolder_; }
    bool ExportingPicture() const { return exportingPicture_; }
    // The picture engine's progress callback: the export's progress display; 0 cancels.
    static uint32_t ReportExportProgress(float fraction, uintptr_t control);
    // Posts the bytes to the address with the site's bind host when the container offers one;
    // false when the transfer failed or the server did not answer with success.
    bool UploadPicture(const BYTE* bytes, size_t count, const std::string& url);
    // The COM error object of a failed member: the string (its placeholder replaced by the
    // argument), the help context; answers code.
    HRESULT ReportMemberError(unsigned stringNumber, const std::string& argument, DWORD helpContext,
                              HRESULT code);

    // Display helpers (display_helpers.cpp).
    // Every entry's object drawn with one half-transparent two-sided material, its own materials
    // saved first; the highlighted subobject of the current entry keeps its materials.
    void MakeAllTransparent();
    // The saved materials back into the objects (the highlighted ones are theirs already).
    void RestoreSavedMaterials();
    // The frame statistics: restarted ("-") while on, the host's text cleared while off; nothing
    // without a status callback.
    void ResetFrameStatistics();
    // Key F9 with a status callback: the statistics on or off, and reset.
    void ToggleFrameStatistics();
    // The triangle and subset counts of a model taken over, for the statistics text.
    void UpdateModelStatistics(Model_* model);
    // After each frame: counts it and, every 2.5 s, sends the host the rate.
    void CountFrameStatistics();
    bool FrameStatisticsOn() const { return frameStatisticsOn_; }
    // The text shown for the subobject under the pointer (the tooltip's).
    const std::optional<std::string>& HoverText() const { return hoverText_; }

protected:
    void* FindInterfacePointer(REFIID riid) override;
    bool FilterWindowMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam,
                             LRESULT& result) override;
    bool OnWindowMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) override;
    IUnknown* Identity() override { return static_cast<IWQ5Player2*>(this); }
    IDispatch* ControlDispatch() override { return static_cast<IWQ5Player2*>(this); }
    void OnDraw(HDC dc, const RECT& bounds) override;
    void OnAmbientChanged(DISPID dispid) override;
    // The control's window has a class of its own that asks for double clicks (the host's sink
    // hears of them).
    LPCSTR WindowClassName() const override { return "WQ5PlayerControl"; }
    UINT WindowClassStyle() const override { return CS_DBLCLKS; }
    // The OLE members the control changes (ole.cpp).
    HRESULT CanSetSafety(REFIID riid, DWORD mask, DWORD enabled) override;
    DWORD ViewStatus() override;

public:
    HRESULT STDMETHODCALLTYPE TranslateAccelerator(LPMSG message) override;
    HRESULT STDMETHODCALLTYPE InPlaceDeactivate() override;

protected:
private:
    friend class HostInterface;
    // Brings the engine view to the control's view description (making the view when needed).
    void ApplyViewToEngine();
    // The first viewing of the host's scene: looking at the centre of its box from phi 225 and
    // psi 30 degrees (or the pending viewing), the box filling the view window.
    void SetUpHostScene();
    void ReleaseWindowResources();
    // The render request of the frames, made once.
    void PrepareRequest();
    // Renders the host's scene tile by tile into the bounds; false when it could not.
    bool PrintScene(HDC dc, const RECT& bounds, int scale);
    // The degraded mark at the client's top right, 3 pixels in.
    void DrawDegradedMark(HDC dc);
    // This frame's lens (one reference for the caller); null when the magnifier is off, the
    // pointer is outside the client or the picture could not be made.
    Object_* MakeMagnifierLens();
    void ReleaseMagnifier();
    // The window's commands (WM_COMMAND); true when handled.
    bool OnCommand(WORD command, WORD code, LRESULT& result);
    static constexpr WORD kCommandStartAnimation = 58006, kCommandStopAnimation = 58007;
    // Commands 28000 to 28256: the current object's whole animation or sub-animation n - 28001,
    // or stopping the one that plays.
    void AnimationCommand(WORD command);
    // Whether a record is the current object's (its entry, else the first animated part).
    bool IsCurrentPart(int32_t part);
    void RecomputeAnimationsRunning();
    // An arrow key's turn: one property change, the view notification, the container told.
    void TurnByKey(float phi, float psi, DISPID dispid);
    void ReadLanguage();
    static constexpr DISPID kAmbientLocale = -705;
    bool HasWindow() const { return m_hWnd != nullptr; }
    // A property-change notification unless the host froze events.
    void Notify(DISPID dispid);
    void MarkDirty() { SetDirty(true); }
    // Invalidates the window without erasing, unless drawing is suspended.
    void Redraw();
    // Redraws the window, or tells the host's view sink when there is none.
    void RequestViewChange() { FireViewChange(); }
    void ApplyFrameStyles();
    HRESULT PutFlag(bool& flag, VARIANT_BOOL value, DISPID dispid, bool dirty, bool redraw);
    HRESULT PutNumber(LONG& stored, LONG value, DISPID dispid);
    HRESULT PutText(std::string& stored, BSTR value, DISPID dispid);
    HRESULT PutOffset(LONG& stored, LONG value, DISPID dispid);
    HRESULT PutSpin(float& speed, float degreesPerSecond, DISPID dispid);
    PendingViewing& PendingRecord();
    HRESULT PutAngles(float phi, float psi, DISPID dispid); // degrees
    // The animation state CurrentTime and AnimSpeed act on; null when there is none.
    AnimationState* CurrentAnimation();
    HRESULT ReportLanguageError();

    bool HoldCommandTarget();
    void ReleaseCommandTarget();
    // Sends the browser a command without prompting; the argument is cleared.
    void ExecBrowser(DWORD command, VARIANT& argument);
    void PumpMessages(const StatusRecord& record);

    std::string language_ = "XX";
    int walkZone_ = 4;
    DWORD lastWalkTick_ = 0;
    ClipDistances clipDistances_{0.05f, 1.0f};
    StatusRecord* currentStatus_ = nullptr;
    enum class BrowserProgress {
        NotAsked,
        Available,
        NotAvailable
    } browserProgress_ = BrowserProgress::NotAsked;
    IOleCommandTarget* commandTarget_ = nullptr; // the container's, one reference while held
    void* progressUserData_ = nullptr;
    HostProgressCallback progressCallback_ = nullptr;
    CProxy_WQ5PlayerEvents events_{EventPoint()};
    ObjectTable objects_;
    ViewDescription view_;
    std::unique_ptr<PendingViewing> pending_;
    bool viewExists_ = false;
    bool viewChanged_ = true;
    bool explicitViewing_ = false;

    bool flat_ = true;
    COLORREF backColor_ = 0xC0C0C0;
    float backColorFloat_[4] = {0.7529412f, 0.7529412f, 0.7529412f, 1.0f};
    bool transparent_ = false;
    bool border_ = false;
    bool enabled_ = true;
    bool uiDead_ = false;
    std::string texturePath_;
    std::string textureBaseUrl_;
    std::string objectUrl_;
    std::string backPictureUrl_;
    LONG displayMode_ = wq5DispGTEX;
    LONG renderMode_ = 0x20000;
    bool allTransparent_ = false;
    bool buttonVR_ = false;
    bool hasAnimation_ = false;
    bool autoplayRequest_ = false;
    bool loadObjectMenu_ = true;
    bool hideControls_ = true;
    bool hideScrollBars_ = false;
    bool popupMenu_ = true;
    LONG tooltipTimeout_ = 750;
    bool localSave_ = true;
    bool flatTexturePath_ = false;
    bool animateOnClick_ = true;
    bool hasThumbnail_ = false;
    bool keepSpinning_ = false;
    float spinPhi_ = 0, spinPsi_ = 0; // radians per second
    DWORD spinStartTick_ = 0;
    float spinReferencePsi_ = 0.5235988f, spinReferencePhi_ = 3.926991f;
    LONG enabledMenus_ = -1;
    LONG backPicMode_ = wq5BackPicModeConstant;
    LONG backPicOffsetX_ = 0, backPicOffsetY_ = 0;
    LONG delayBeforeLoad_ = 0, delayAfterPreview_ = 0;
    std::string menuNameFor3D_, menuNameForPreview_;
    bool walkthrough_ = false;
    bool incrementalDisplay_ = true;
    LONG previewMode_ = 3;
    bool multiSampleWanted_ = false;
    bool loadPending_ = false;
    bool loadDelayed_ = false; // the pending load waits for DelayBeforeLoad's timer
    bool backPictureReady_ = false;
    LONG drawingSuspended_ = 0;
    LONG userMovementMask_ = 0;
    bool firstTimeInitFired_ = false;
    // wq5ActiveXFirstTimeInit and ActivationStateChanged, once in the control's life.
    void FireFirstTimeInit();
    // The module cursors, shared resources of the library (not destroyed).
    HCURSOR cursors_[kModuleCursorCount] = {};
    bool engineUser_ = false;
    bool noDirect3D_ = false;
    bool antialiasing_ = false;
    bool saveFilesWithDocument_ = false;
    bool saveFilesDefault_ = false; // the setting's value at construction
    std::string defaultLanguage_;   // the language the control started with
    bool inhibitLocalTextures_ = false;
    // The object came as inline data (a version-2 control stream or a "WQ5" element).
    bool inlineObjectData_ = false;
    std::string objectFolder_;

    // The window and the host's scene.
    HostInterface host_{*this};
    bool started_ = false;
    bool startFailed_ = false;
    bool sceneSetUp_ = false;
    ViewDescription initialView_; // restored by Home and ShowAll
    bool initialViewSet_ = false;
    bool viewSetByHost_ = false;
    bool attachedToHost_ = false;
    BackBuffer_* backBuffer_ = nullptr;
    View_* engineView_ = nullptr;
    RenderRequest* request_ = nullptr; // owned; allocated with the first frame
    RECT viewArea_{};
    std::vector<Object_*> hostObjects_; // one reference each
    std::vector<Light_*> lights_;       // the light list of the next frame
    std::vector<std::vector<Light_*>> lightSets_;
    size_t lightSetIndex_ = 0;
    bool lightSetsFromStream_ = false;  // an object stream brought them (they go at unload)
    std::vector<Light_*> objectLights_; // one reference each
    bool lightsFromObjects_ = false;
    bool objectLightReferences_ = false;
    std::vector<OverlayItem> streamOverlayItems_[2]; // material: one reference each
    struct PicturePlane {
        Object_* object = nullptr; // one reference
        bool firstFlag = false;
        bool showsBackground = false;
        bool projected = false; // the background material was given at least once
    };
    std::vector<PicturePlane> picturePlanes_;
    std::vector<Light_*> hostLights_;
    bool hostLightsGiven_ = false;
    LONG lightsMask_ = 31;
    IWQ5PlayerPrivate4Events* sink_ = nullptr; // host hooks: not reference-counted
    IWQ5PlayerMouseHook* mouseHook_ = nullptr;
    IWQ5PlayerRenderHook* renderHook_ = nullptr;
    IWQ5PlayerInputHook* inputHook_ = nullptr;
    bool paintRecorded_ = false; // the input hook records the paint under way
    bool holdsCapture_ = false;
    LONG hostValue_ = 0;
    std::string textureFallbackBase_;
    std::vector<HostOverlay> overlays_;
    // The host's per-object records (44 bytes; the float at byte 16 starts at 1), parallel to
    // hostObjects_.
    struct HostObjectRecord {
        int32_t entry = -1;       // the object-table entry drawn, -1 for a host's object
        AnimationState animation; // a host object's own record (speed 1)
        int32_t words[4] = {};
        float scale = 1.0f;
        int32_t rest[6] = {};
        std::vector<int32_t> clickAnimation; // per part: the sub-animation a click starts, or < 0
    };
    std::vector<HostObjectRecord> hostRecords_;
    bool objectsReady_ = false;
    std::string versionText_;       // the version file's first line until the information text came
    std::string updateNotice_;      // what message 1102 shows
    std::string currentObjectCopy_; // always deleted when replaced or when the control goes
    int32_t currentPick_[2] = {-1, -1};
    bool specialMaterial_ = false;
    HostBackground background_;
    std::vector<Texture_*> backgroundTextures_; // one reference each
    TextureGroup* backgroundGroup_ = nullptr;   // made from background_ for the frames
    std::vector<HostViewing> viewings_;
    bool showShadows_ = false;
    bool showReflections_ = false;
    std::vector<std::string> extraTexturePaths_; // AddTexturePath's, tried after the texture path
    // After a change of lights: the recalculation request follows ShadowsApply, the shadows go.
    void LightsChanged();
    // The texture change told: textures changed, TextureChanged (unless frozen), a redraw.
    void TextureReplaced(int32_t entry, LONG index, const std::string& name);
    // A texture put onto the entry's parts as ReplaceObjectTexture does, then told.
    bool PutEntryTexture(int32_t entry, LONG index, int usage, Texture_* texture, const std::string& name);
    // A download of the control's (control_downloads.cpp) with one item.
    void StartControlDownload(int kind, const std::string& fileName,
                              const std::vector<std::string>& addresses, int index, void* engineObject,
                              int value, BYTE extra);
    // A download of kind 7 (the texture of the usage) or 8 that completes the material (the
    // download holds a reference).
    void StartMaterialObjectDownload(int kind, const std::string& name, Material_* material, bool inPlace,
                                     int usage = 0);
    // Control bars, download panel and shadows (control_bars.cpp, shadows.cpp).
    bool OnControlBarMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result);
    void Scroll(HWND bar, int code, int thumb);
    // The render list the shadows are computed for: the host's objects.
    const std::vector<Object_*>& ShadowObjects() const { return hostObjects_; }
    void ScanShadowPlanes();
    // The progress callback's work: the status and the filtered pumping.
    bool PumpDuringShadows(float fraction);
    ChildWindows children_;
    bool creatingChildren_ = false;
    bool panelShown_ = false, panelNarrow_ = false, panelFull_ = false;
    bool panelInformationDrawn_ = false;
    RECT panelRect_{};
    SIZE linkTextSize_{};
    HBITMAP panelBitmap_ = nullptr; // loaded once, kept
    bool magnifierAllowed_ = true, mouseWheelAllowed_ = true;
    bool showAmbientShadows_ = false, shadowsCalculated_ = false;
    bool longOperation_ = false, hasShadowPlanes_ = false;
    LightBufOptions shadowSettings_ = [] {
        LightBufOptions options{};
        InitLightBufOptions(&options);
        return options;
    }();
    StatusRecord shadowStatus_;
    DWORD shadowLastUpdate_ = 0;
    std::function<DWORD()> shadowTicks_;
    double shadowProgressSeconds_ = 0;
    uint64_t shadowProgressCalls_ = 0;
    bool printing_ = false;
    SIZE printedPicture_{0, 0};
    bool lastFrameDegraded_ = false;
    bool degradedNoticeShown_ = false;
    bool magnifierShown_ = false;
    float magnifierZoom_ = 2.0f;
    HWND magnifierWindow_ = nullptr; // the 256 x 256 target's window, made on first use
    BackBuffer_* magnifierBuffer_ = nullptr;
    Model_* lensModel_ = nullptr;
    Texture_* magnifierFrame_ = nullptr; // the lens's frame ("IMAGE" 32809), made on first use
    bool magnifierFrameTried_ = false;
    std::vector<Object_*> drawList_; // the host's objects and the lens, during a frame
    // While an object moved with snap has snapped: a clone at its snapped place joins the frame's
    // list, drawn as ghostMode and ghostTransparency say (the clone, or the moved object itself,
    // semi-transparent; or only the clone). Both lists hold one reference each, for one frame.
    void AppendSnapGhosts(std::vector<Object_*>& list);
    void ReleaseSnapGhosts();
    std::vector<Object_*> ghosts_;
    std::vector<Object_*> ghostOriginals_; // the moved objects drawn semi-transparent
    HBITMAP degradedMark_ = nullptr;       // loaded on first use, kept
    bool mouseCaptured_ = false;
    bool autoShadowUpdate_ = false, secondShadowFlag_ = false;
    bool shadowsDirty_ = false, savedShadowsDirty_ = false;
    D3DXVECTOR4 shadowPlane_[2] = {};
    LONG cursorMode_ = 1; // context
    HCURSOR customCursor_ = nullptr;
    // VRPx .. VRPz are 0 .. 2, EyeX .. EyeZ 3 .. 5.
    HRESULT GetViewPoint(int which, FLOAT* result);
    HRESULT PutViewPoint(int which, FLOAT value);
    std::vector<LONG> notifiedChunks_; // the chunk types ChunkDataAvailable reports
    ZoomLimits zoomLimits_;
    LONG lastPickedTexture_ = -1, lastPickedMaterial_ = -1;

    // Loading (loading.cpp, control_downloads.cpp).
    friend class LoadSink;
    friend class ControlDownloads;
    std::unique_ptr<ControlDownloads, ControlDownloadsDeleter> downloads_;
    DWORD lastDownloadTick_ = 0;
    // The render list: without a host, the object table's shown objects (one reference each)
    // take the host list's place.
    void RebuildRenderList();
    // Moving objects (moving.cpp).
    MoveState move_;
    // The view navigation's drags and gestures (mouse_input.cpp).
    NavigationState nav_;
    RECT ClientArea() const;
    bool InputLocked() const;
    // A press (or double click) offered to the host's sink with the pick at the point; true when
    // the host took it.
    bool OfferPressToHost(UINT message, POINT client);
    void TakeNavigationCapture();
    void ReleaseNavigationCapture();
    void ClearNavigationDrags();
    // A release while the control is inactive or busy: the drags end and the capture goes.
    void DropNavigationLocked();
    // The handlers answer whether the message counts as handled.
    bool OnLeftButtonDown(POINT point);
    void OnNavigationMouseMove(POINT point, WPARAM buttons);
    bool OnLeftButtonUp(POINT point);
    bool OnRightButtonDown(POINT point);
    bool OnRightButtonUp(POINT point);
    void OnWheel(int delta, POINT point);
    void RotateDragTo(POINT point, int width, int height);
    // Pans by the move from the anchor to the point, which becomes the anchor.
    void PanByPixels(POINT point, int width, int height);
    void WalkTurnTowards(POINT point, int width, int height);
    // Whether a click has something to go to: objects shown, the current record's among them.
    bool ClickTargetShown();
    // Whether the record under the pointer, or a group above it, may be moved with the mouse.
    bool MovableUnderMouse() const;
    void ConfigureGestures();
    bool OnGesture(LPARAM lParam);
    void ReleaseMoveLists();
    // The whole table goes (a new object, the control's end): a drag in progress ends without
    // placing anything or telling the page, its held objects and a drop's drag-in go, and the mouse
    // it held is given back.
    void DiscardObjectDrag();
    // Before entries are deleted: a drag that moves one of them (goes answers for the dragged
    // record) ends as ObjectDelete ends it. After: a press that picked a deleted one starts no drag.
    void EndDragOfDeletedEntry(bool goes);
    void ForgetPressOnDeletedEntry();
    // The cursor's world point at the depth of the grab point, with the right button's depth
    // shift and the axis lock; false without a view.
    bool MovePoint(POINT client, bool rightDown, D3DXVECTOR3* point);
    // The snap of the moving object onto the snap targets (none with Ctrl held): its snapped-to
    // record and snapped placement, and the object shown there.
    void SnapMovingObject(bool ctrl);
    // Commits (or, cancelled, drops) the drag in progress; point is what ObjectMove reports.
    void CompleteObjectDrag(bool cancelled, const D3DXVECTOR3& point);
    // The drag-in's own end once its move is over: the entry's flags, the highlights, the
    // drag-in's state and the mouse it took.
    void FinishDragIn(LONG flags);
    // The render list made again when a moved or dropped record leaves or rejoins it.
    void RebuildShownObjects();
    // While an animated drop runs: the dropped objects, drawn with the shown ones.
    const std::vector<Object_*>* dropAnimation_ = nullptr;
    // What is drawn besides the shown objects: the dropped objects while a drop animates, the
    // moving ones while a drag runs, else nothing.
    const std::vector<Object_*>& MovingObjectsShown() const;
    void FireObjectLoaded(LoadRecord& load);
    bool FeedContainer(LoadRecord& load, std::span<const BYTE> bytes);
    bool FeedStream(LoadRecord& load, std::span<const BYTE> bytes, size_t total);
    // Hands the decoder's pending records to the dispatcher, the others to their model.
    void DrainChunks(LoadRecord& load);
    // The decoded objects into the load's entry (a group for several), ObjectLoaded once complete.
    void TakeDecodedModels(LoadRecord& load, bool complete);
    void ReleasePreviewPictures();
    void ReleaseEntryResources();
    std::vector<std::unique_ptr<LoadRecord, LoadRecordDeleter>> loads_;
    // Loads let go of while bytes were being fed; they go once the outermost feeding returns.
    std::vector<std::unique_ptr<LoadRecord, LoadRecordDeleter>> retiredLoads_;
    int feedDepth_ = 0;
    LoadRecord* mainLoad_ = nullptr;
    std::function<DWORD()> tickSource_;
    std::function<bool(HWND, std::string&)> htmlAddressPrompt_;
    LONG objectLoadedMode_ = 1;
    bool previewDisplayed_ = false;
    bool objectDisplayed_ = false;
    std::vector<Texture_*> previewPictures_; // one reference each
    LONG pictureMode_ = 0;                   // picture display: 1 pictures, 2 texture rectangle
    // Picture export: the token of the last queued request, the folder of the last picture the
    // save dialog wrote, the progress of the running export and whether it was cancelled.
    uint32_t bitmapRequests_ = 0;
    std::string pictureFolder_;
    bool exportingPicture_ = false;
    bool exportCancelled_ = false;
    StatusRecord exportStatus_;
    std::vector<BYTE> pendingDataPicture_;                   // a "data:" background picture not shown yet
    std::deque<std::unique_ptr<BitmapRequest>> bitmapQueue_; // in posting order
    bool renderingBitmapQueue_ = false;
    bool backgroundFromObject_ = false; // a type-280 record set the background
    bool backgroundShowsPreviews_ = false;
    // The picture the control uses from the picture cache: one reference and one use.
    Texture_* cachedPicture_ = nullptr;
    bool loadedFromStorage_ = false;
    void LoadStoredTextures(IStorage* storage);
    void ReleaseCachedPicture();
    // The preview display ends: the pictures go, the mode before the load comes back and the
    // background picture is shown again.
    void EndPreviewDisplay(LONG savedMode);
    // BackPictureURL's picture when it is neither shown nor on its way.
    void ShowMissingBackgroundPicture();
    FILETIME saveTime_{};
    // The kept source of the main object: the container header, its unpacked body and the
    // compressed bytes as they came (none for a stored container).
    std::vector<BYTE> keptHeader_, keptBody_, keptSource_;
    bool KeptObjectBytes(std::vector<BYTE>& data) const;
    // A property's value through the control's dispatch interface.
    HRESULT ReadProperty(const platform::atl::PropertyEntry& entry, VARIANT* value);
    // The object, background picture and texture elements of a document, under their new names.
    HRESULT SaveDocumentFiles(IStorage* storage);
    // The bytes of the control stream Save writes.
    HRESULT ControlStreamBytes(std::vector<BYTE>& bytes);
    // The file gate with this control's safety, site and LocalSaveAllowed.
    HRESULT ScriptFileAccess(const std::string& file, FileAccess access);
    struct EntryExtras {
        std::vector<Texture_*> textures; // one reference each, by texture index
        std::vector<int32_t> clickTable;
        bool hasClickTable = false;
    };
    std::vector<std::pair<int32_t, EntryExtras>> entryExtras_;
    EntryExtras& Extras(int32_t entry);
    ViewingSetRef currentViewings_;
    int viewingNotifications_ = 0;
    std::function<void(const std::string&)> textureProbe_;
    std::vector<std::string> textureDownloads_;

    // Picking, animation, snapping and the further members.
    D3DXVECTOR3 lastPicked_{0, 0, 0};
    bool parallelProjection_ = false;
    float savedViewWindow_[4] = {-1, 1, 1, -1}; // left, right, top, bottom
    bool pickTransparentInverted_ = false;      // PickIgnoreTranspByDefault
    POINT tooltipAt_{0, 0};
    bool tooltipShown_ = false;
    HWND tooltipWindow_ = nullptr;
    void DestroyToolTipWindow();
    bool dragInActive_ = false; // set by the script's drag-in while its move runs
    // Drag and drop (drop_target.cpp).
    LONG dragDropEnabled_ = 0; // wq5DragDropFlags
    bool materialDragMode_ = false;
    LONG materialDragFlags_ = 0;
    POINT materialDragPoint_{0, 0};
    D3DXVECTOR3 dragPosition_{0, 0, 0};
    std::unique_ptr<DragInState> dragIn_;
    struct DropState;
    struct DropStateDeleter {
        void operator()(DropState* state) const;
    };
    std::unique_ptr<DropState, DropStateDeleter> dropState_;
    class DropTarget;
    struct DropTargetDeleter {
        void operator()(DropTarget* target) const;
    };
    std::unique_ptr<DropTarget, DropTargetDeleter> dropTarget_;
    friend class DropTarget;
    // The drop target registered for the control window once it starts, revoked when it goes.
    void RegisterDropTarget();
    void RevokeDropTarget();
    // The drop target's work: the effect for the drop at a screen point (DropEnter reads the
    // data object's one file and makes the drop state).
    DWORD DropEnter(IDataObject* data, DWORD keys, POINT screen);
    DWORD DropOver(DWORD keys, POINT screen);
    DWORD DropFile(DWORD keys, POINT screen);
    void DropTexture(const DropState& state, Object_* object, LONG textureIndex, bool textureUnder);
    void DropMaterial(DropState& state, Object_* object);
    SnapParameters snap_;
    bool animationsRunning_ = false;
    bool animationControlsShown_ = false;
    LONG autoStartState_ = 0;
    bool logoOff_ = false;
    HWND logoWindow_ = nullptr;
    std::string documentFolder_;
    void* contextUserData_ = nullptr;
    ContextMenuCallback contextMenu_ = nullptr;
    ContextCommandCallback contextCommand_ = nullptr;
    void* statusUserData_ = nullptr;
    HostStatusCallback statusCallback_ = nullptr;
    ContextCallbacks contextCallbacks_{*this};
    friend class ContextCallbacks;
    FolderBrowser folderBrowser_;
    std::shared_ptr<ThumbnailJob> thumbnail_;
    bool objectConstructorHandedOut_ = false;
    bool texturesChanged_ = false;
    // The material slots of the highlighted subobject, which the transparent display leaves.
    std::vector<int32_t> highlightMaterials_;
    // The object whose subobject ObjectSetHighlightedSubObject marked (one reference) and the
    // materials its highlighted slots had (one reference each, in the order of those slots).
    Object_* highlightObject_ = nullptr;
    std::vector<Material_*> highlightSaved_;
    // The text shown for the subobject under the pointer: the name a sink gave, else its name in
    // the control's language; none without either.
    std::optional<std::string> hoverText_;
    bool frameStatisticsOn_ = false;
    DWORD statisticsStartTick_ = 0;
    uint32_t statisticsFrames_ = 0;
    uint32_t modelTriangles_ = 0, modelSubsets_ = 0;
    KeyNames keyNames_; // fetched with the first menu
    bool keyNamesFetched_ = false;
    bool view2D_ = false; // Show2DView: the preview pictures in place of the objects
    LONG savedPictureMode2D_ = 0;
};

} // namespace player
