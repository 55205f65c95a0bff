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

    // The panel's children hidden (something is shown now); the progress bar at the percentage.
    void HidePanel();
    // The children laid out again for the client rectangle when the window exists.
    void RelayOut();
    void UpdatePanelProgress(LONG percent);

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
    struct ZoomLimits {
        bool on = false;
        float minimum = 0, maximum = 0;
    };
    // The folder dialog the members use; tests replace it (false: cancelled).
    using FolderBrowser = std::function<bool(HWND owner, const std::string& title, std::string& path)>;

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

    // The member groups declared in files of their own, beside the sources that implement them.
public:
    // Materials and textures of the current object, the material drag, drag and drop into the
    // control, texture transformations and material loading.
#include "player/control/control_materials.inc"

    // The window's part, printing, the magnifier, keyboard navigation, walking, moving objects and
    // mouse input.
#include "player/control/control_input.inc"

    // The properties, the object table members and the object operations.
#include "player/control/control_properties.inc"

    // Animation, bounds, intensity, snap and cache members, and the remaining view, interface and
    // state members.
#include "player/control/control_settings.inc"

    // Folders and small services, saving, the object constructor, the context menu, HTML code,
    // picture export and upload, and display helpers.
#include "player/control/control_outputs.inc"
};

} // namespace player
