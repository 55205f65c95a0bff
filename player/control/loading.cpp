// Loading objects into the control: the bytes of a container as they arrive (from a download, a
// local file or a stream), what the container reader finds turned into the entry's object, its
// textures, pictures and records, and the end of the load.
#include "engine/render/model_entries.h"
#include "engine/scene/light.h"
#include "engine/scene/material_slots.h"
#include "engine/scene/model.h"
#include "engine/scene/model_api.h"
#include "engine/scene/model_constructor.h"
#include "engine/scene/texture.h"
#include "formats/importers/geometry_model.h"
#include "formats/importers/model_loader.h"
#include "formats/importers/records/object_body.h"
#include "formats/p3d/p3d_format.h"
#include "platform/win32/files.h"
#include "platform/win32/text.h"
#include "platform/win32/time.h"
#include "player/control/container_reader.h"
#include "player/control/control.h"
#include "player/control/control_stream.h"
#include "player/control/engine_lock.h"
#include "player/control/file_gate.h"
#include "player/control/records.h"
#include "player/control/texture_names.h"
#include "player/engine/player_engine.h"
#include "player/engine/snapping.h"
#include "player/services/incremental_codec.h"
#include "player/services/szdd.h"

#include <algorithm>
#include <cstring>

namespace player {

namespace {
constexpr DISPID kDispObjectUrl = 9, kDispObjectUid = 0xC;
// A local object file larger than this is not read.
constexpr DWORD kLocalFileCap = 1u << 30;

// Both kinds of slash count, so this serves file names and addresses alike: "a/b/c.x" gives "a/b",
// without the last slash. A name without a slash gives an empty string.
std::string DirectoryOf(const std::string& name) {
    const size_t cut = name.find_last_of("\\/");
    return cut == std::string::npos ? std::string() : name.substr(0, cut);
}

// Succeeds only when the whole file was read. An empty file succeeds with no bytes and without a
// read, while a file above the cap or a short read fails.
bool ReadWholeFile(const std::string& file, std::vector<BYTE>* bytes) {
    HANDLE h = CreateFileA(file.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (h == INVALID_HANDLE_VALUE) return false;
    DWORD high = 0;
    const DWORD size = GetFileSize(h, &high);
    bool ok = size != INVALID_FILE_SIZE && high == 0 && size <= kLocalFileCap;
    if (ok) {
        bytes->resize(size);
        DWORD read = 0;
        ok = size == 0 || (ReadFile(h, bytes->data(), size, &read, nullptr) && read == size);
    }
    CloseHandle(h);
    return ok;
}
} // namespace

// The state of one load, from BeginLoad until DropLoad. The reader exists from the start; a
// decoder is added when the first bytes turn out to be an object stream, and from then on takes
// the data instead. Callers hold plain pointers to the record, so after anything that can fire an
// event they have to test abandoned or ask OwnsLoad.
struct LoadRecord {
    int32_t entry = -1;
    std::string address;
    std::string baseDirectory;
    bool mainObject = false;
    // Holds back the redraws while data arrives.
    bool quiet = false;
    // Set just before ObjectLoaded is fired, so one load does not announce itself a second time.
    bool loaded = false;
    bool failed = false;
    // The transfer ended while the reader was waiting after a preview. ContinueAfterPreview then
    // has to finish the load, since no further call comes from the transfer.
    bool completedWhileWaiting = false;
    bool started = false;
    // The container reader reported the end of the body. FeedContainer uses it to tell where late
    // bytes belong.
    bool ended = false;
    // The control let go of the load while it was being fed (an event handler unloaded or
    // reloaded): the rest of its data changes nothing.
    bool abandoned = false;
    DWORD previewTime = 0;
    size_t total = 0;
    size_t received = 0;
    Model_* model = nullptr; // one reference
    std::vector<BYTE> source;
    bool sourceWhole = false; // source holds all bytes of the load already (they are fed from it)
    // A click table that came before the object could be cached waits here until there is an
    // object to attach it to.
    std::vector<int32_t> deferredClickTable;
    bool hasDeferredClickTable = false;
    // The reader refers to the sink. Members are destroyed in reverse order, so the reader goes
    // first and this order must stay.
    std::unique_ptr<LoadSink> sink;
    std::unique_ptr<ContainerReader> reader;
    // An object stream: its first 40 bytes while they arrive, then the decoder.
    std::vector<BYTE> header;
    std::shared_ptr<CP3DReadIncrementalCodec> decoder;
    bool containerChosen = false;
    // The final objects have been asked for; from then on TakeDecodedModels does nothing for this
    // load.
    bool modelsFinal = false;
    LONG savedPictureMode = 0; // the picture display before the preview
    // The progressive reading of a container's object data.
    DWORD lastParseEnd = 0, lastParseDuration = 0;
    size_t modelFaces = 0;
    bool modelWhole = false;
    ~LoadRecord() {
        if (model) QVReleaseModel(&model);
    }
};

// What the container reader and the record dispatcher change in the control for one load.
class LoadSink final : public ContainerEvents, public RecordTarget {
public:
    // The sink keeps references to both and owns neither. The container events test abandoned
    // themselves; the record methods do not, because Record and DrainChunks test it before they
    // dispatch.
    LoadSink(CPreviewCtrl& control, LoadRecord& load) : c_(control), load_(load) {}

    // ContainerEvents
    void SaveTime(const FILETIME& time) override {
        if (!load_.abandoned) c_.saveTime_ = time;
    }
    // The result tells the reader whether to wait after the picture. It waits when a delay is set
    // or when previewMode_ lacks the bit 2; with no delay and that bit set it goes straight on.
    // Once an object is displayed the picture is not shown, but the waiting is decided in the same
    // way.
    bool PreviewPicture(std::span<const BYTE> picture, bool) override {
        if (load_.abandoned) return false;
        if (!c_.objectDisplayed_) {
            ShowOnlyPicture(picture);
            // Only the first preview saves the mode. A second one would save the 1 set just below,
            // and the user's own mode would be lost.
            if (!c_.previewDisplayed_) load_.savedPictureMode = c_.pictureMode_;
            c_.pictureMode_ = 1;
            c_.previewDisplayed_ = true;
            c_.ShowPreviewPictures(false);
            c_.events_.Fire_ThumbnailDone();
            if (!load_.quiet) c_.Redraw();
        }
        const bool wait = c_.delayAfterPreview_ != 0 || !(c_.previewMode_ & 2);
        if (wait && c_.delayAfterPreview_ != 0) {
            load_.previewTime = c_.Now();
            // A delay of -1 gets no timer: such a wait does not end by time.
            if (c_.delayAfterPreview_ != -1 && c_.HasWindow())
                SetTimer(c_.m_hWnd, CPreviewCtrl::kTimerPreviewDelay,
                         static_cast<UINT>(c_.delayAfterPreview_), nullptr);
        }
        return wait;
    }
    bool MayGoOn() override { return !load_.abandoned && DelayPassed(2); }
    void ObjectData(std::span<const BYTE> body, size_t objectEnd, bool complete) override {
        if (load_.abandoned) return;
        // With incremental display the object grows as its data arrives: once there is a model,
        // it is read again only when twice the time of the last reading has passed since that
        // reading ended, and always when the data is whole. Without, it is read once, whole.
        if (!complete) {
            if (!c_.incrementalDisplay_) return;
            // A reading that took 300 ms is not repeated until 600 ms after it ended, which keeps
            // large objects from spending the whole load on parsing. The unsigned subtraction
            // stays right when the tick counter wraps.
            if (load_.model && c_.Now() - load_.lastParseEnd < 2 * load_.lastParseDuration) return;
        } else if (load_.modelWhole) {
            // The whole object was read already, so a second report of complete data changes
            // nothing.
            return;
        }
        const DWORD start = c_.Now();
        size_t faces = 0;
        Model_* model = ReadModel(body, objectEnd, complete, &faces);
        load_.lastParseEnd = c_.Now();
        load_.lastParseDuration = load_.lastParseEnd - start;
        if (!model) return;
        // A reading that brought no face more changes nothing.
        if (load_.model && !complete && faces == load_.modelFaces) {
            QVReleaseModel(&model);
            return;
        }
        Object_* object = nullptr;
        if (FAILED(CreateObject(model, &object, nullptr)) || !object) {
            QVReleaseModel(&model);
            return;
        }
        // The entry is looked up only after the object is made; if it is gone, both new references
        // are given back and the load keeps its earlier model.
        ObjectEntry* entry = c_.objects_.Find(load_.entry);
        if (!entry) {
            QVReleaseObject(&object);
            QVReleaseModel(&model);
            return;
        }
        const bool first = !load_.model;
        if (load_.model) QVReleaseModel(&load_.model);
        // The reference from ReadModel passes to the load here, and LoadRecord's destructor
        // releases it.
        load_.model = model;
        load_.modelFaces = faces;
        load_.modelWhole = complete;
        c_.UpdateModelStatistics(model);
        GiveBackSavedMaterials(*entry);
        // The old object is held until the end of this method: its transform is copied to the new
        // one, and the cache needs it to find what to replace.
        Object_* previous = entry->object;
        if (!first && previous) {
            // The grown object keeps the place the shown one has.
            D3DXMATRIX placement;
            previous->GetTransform(&placement);
            ObjectSetTransform(object, &placement);
        }
        entry->object = object;
        entry->loadState = 0;
        // An entry that keeps its placement puts the first object where the entry stands in the
        // world and leaves its visibility alone. Any other entry is simply made visible.
        if (first) {
            if (entry->keepsPlacement) {
                const D3DXMATRIX world = c_.objects_.WorldPlacement(load_.entry);
                ObjectSetTransform(object, &world);
            } else {
                entry->visible = true;
            }
        }
        // The object has changed, so the render list must be collected again, and as this is new
        // geometry the scene is set up anew.
        c_.objects_.renderListStale = true;
        c_.sceneSetUp_ = false;
        c_.SetupObjectAnimation(load_.entry);
        if (first) {
            if (c_.previewDisplayed_) c_.EndPreviewDisplay(load_.savedPictureMode);
            c_.objectDisplayed_ = true;
            if (c_.objects_.current < 0) c_.objects_.current = 0;
            c_.UpdateAnimationControls();
            if (!load_.address.empty()) {
                // The added reference is the one handed to the cache; the entry keeps its own. A
                // load without an address is not cached.
                QVObjectAddRef(object);
                Caches().objects.Add(load_.address, object);
                if (load_.hasDeferredClickTable)
                    Caches().objects.SetClickTable(object, load_.deferredClickTable);
            }
        } else {
            Caches().objects.Replace(previous, object);
            if (!load_.quiet) c_.Redraw();
        }
        if (previous) QVReleaseObject(&previous);
    }
    // The model of the object data as far as it has arrived; faces is the number it holds.
    static Model_* ReadModel(std::span<const BYTE> body, size_t objectEnd, bool complete, size_t* faces) {
        // Read where it lies in the body: a whole object data reads as a whole body does, and the
        // records after it (not read here) need not have arrived.
        ObjectBody parsed;
        // Incomplete data is offered up to its last byte, complete data exactly up to the end of
        // the object. Incomplete data that does not hold a single object yet gives no model, and a
        // later call tries again with more.
        const size_t have = complete ? objectEnd : body.size();
        if (have > body.size() || !ReadObjectBodyPrefix(body.data(), have, &parsed) ||
            (!complete && parsed.objects.empty()))
            return nullptr;
        *faces = 0;
        for (const ObjectBodyObject& part : parsed.objects)
            *faces += part.faces.size();
        Model_* model = nullptr;
        if (FAILED(BuildModelFromObjectBody(std::move(parsed), 0, {}, nullptr, &model))) return nullptr;
        return model;
    }
    void ExternalTexture(uint16_t index, const std::string& name, uint32_t,
                         const std::vector<uint16_t>& sharers) override {
        if (load_.abandoned) return;
        // A texture already cached under the name is stored like one found now.
        Texture_* texture = c_.ResolveTexture(load_.entry, name, load_.baseDirectory, index, sharers);
        // The texture is null when no file was found, and then nothing is stored. ResolveTexture
        // was given the index and the sharers as well, so a download it starts knows the same
        // slots.
        StoreTexture(index, sharers, texture);
    }
    void EmbeddedTexture(uint16_t index, const std::string& name, std::span<const BYTE> image,
                         const std::vector<uint16_t>& sharers) override {
        if (load_.abandoned) return;
        // A texture cached under the name wins over the picture in the stream, which is then not
        // decoded.
        Held<Texture_> texture = Caches().textures.Find(name);
        if (!texture) {
            Texture_* made = nullptr;
            if (SUCCEEDED(CreateTextureFromMemory(image.data(), static_cast<DWORD>(image.size()), nullptr,
                                                  &made, nullptr)) &&
                made) {
                // The reference from the creation stays with the local holder, and the cache gets
                // a second one of its own. A picture without a name is not cached but still goes
                // into its slots.
                texture = Held<Texture_>::Adopt(made);
                if (!name.empty()) Caches().textures.Add(name, Held<Texture_>::Share(made).Detach());
            }
        }
        StoreTexture(index, sharers, texture.Get());
    }
    void EmbeddedPicture(std::span<const BYTE> picture) override {
        if (load_.abandoned) return;
        ShowOnlyPicture(picture);
        c_.Redraw();
    }
    // A record is applied in three steps: to the model itself if there is one, then perhaps the
    // ObjectLoaded event, then the dispatcher that spreads it over the control.
    void Record(uint32_t type, std::span<const BYTE> payload) override {
        if (load_.abandoned) return;
        if (load_.model) {
            ModelDataRecord record{type, const_cast<BYTE*>(payload.data()),
                                   static_cast<DWORD>(payload.size())};
            ApplyModelDataRecord(load_.model, &record);
        }
        // In mode 0 the object is announced when its key frames arrive, before they are
        // dispatched; otherwise End does it.
        if (type == record::kKeyFrames && c_.objectLoadedMode_ == 0 && !load_.loaded)
            c_.FireObjectLoaded(load_);
        // The handler may have unloaded the object, and the record must then not reach whatever
        // took its place.
        if (load_.abandoned) return;
        DispatchRecord(*this, EntryObject(), load_.entry, type, payload);
    }
    void End() override {
        if (load_.abandoned) return;
        // Needed for a container that showed a preview but brought no object to replace it.
        if (c_.previewDisplayed_) c_.EndPreviewDisplay(load_.savedPictureMode);
        // For the main object the header and the unpacked body are moved out of the reader so that
        // the object can be saved later. The body is cut to the bytes really unpacked. The source
        // bytes are kept only for a compressed container.
        if (load_.mainObject && load_.reader) {
            c_.ForgetKeptObject();
            c_.keptHeader_ = load_.reader->Header();
            std::vector<BYTE>& body = load_.reader->Body();
            body.resize(load_.reader->Unpacked());
            c_.keptBody_ = std::move(body);
            c_.keptSource_.clear();
            if (load_.reader->Compressed()) c_.keptSource_ = std::move(load_.source);
        }
        // Set before the event below, because FeedContainer sends bytes that follow the end
        // straight to the kept source, where load_.source has just gone.
        load_.ended = true;
        c_.Redraw();
        if (!load_.loaded) c_.FireObjectLoaded(load_);
        if (load_.abandoned) return;
        c_.ShowMissingBackgroundPicture();
    }

    // RecordTarget
    void StoreClickTable(int32_t entry, std::vector<int32_t> table) override {
        CPreviewCtrl::EntryExtras& extras = c_.Extras(entry);
        extras.clickTable = std::move(table);
        extras.hasClickTable = true;
    }
    // The table stays with the load until ObjectData caches the first object and attaches it
    // there. LoadLocalObjectFile also copies it to the entry.
    bool DeferClickTable(std::vector<int32_t> table) override {
        load_.deferredClickTable = std::move(table);
        load_.hasDeferredClickTable = true;
        return true;
    }
    bool HasLoad() const override { return true; }
    // While loading, the entry's object may have been exchanged for a grown one, so the present
    // one is preferred to the one the record came with.
    Object_* CacheObject(Object_* recordObject) const override {
        const ObjectEntry* entry = c_.objects_.Find(load_.entry);
        return entry && entry->object ? entry->object : recordObject;
    }
    ViewingSetRef CurrentViewings() const override { return c_.currentViewings_; }
    void SetCurrentViewings(ViewingSetRef set) override { c_.currentViewings_ = std::move(set); }
    // Posted instead of called, so it is handled after the feeding has returned to the message
    // loop. The count goes up even without a window.
    void PostViewingsChanged() override {
        ++c_.viewingNotifications_;
        if (c_.HasWindow()) PostMessageA(c_.m_hWnd, WM_COMMAND, kCommandViewings, 0);
    }
    // Only the types that were asked for raise the event. The handler gets a pointer to the
    // record's bytes, not a copy.
    void FireChunkData(int32_t entry, int32_t id, std::span<const BYTE> data) override {
        if (!c_.ChunkTypeNotified(id)) return;
        c_.events_.Fire_ChunkDataAvailable(entry, id, data.data(), static_cast<LONG>(data.size()));
    }
    uint32_t MaterialSlotCount(Object_* object) override {
        Model_* model = nullptr;
        if (!object || FAILED(ObjectGetModel(object, &model)) || !model) return 0;
        DWORD count = 0;
        GetModelMaterialCount(model, &count);
        QVReleaseModel(&model);
        return count;
    }
    void SetPartParams(Object_* object, uint32_t slot, int32_t value, const BYTE* settings34) override {
        Model_* model = nullptr;
        if (!object || FAILED(ObjectGetModel(object, &model)) || !model) return;
        PartSettings settings{};
        static_assert(sizeof(PartSettings) >= kProjectionSettingsSize);
        // Only the stored part of the settings is copied, and the rest stays zero. The record must
        // hold kProjectionSettingsSize bytes at this address.
        std::memcpy(&settings, settings34, kProjectionSettingsSize);
        ModelSetPartParams(model, static_cast<int32_t>(slot), static_cast<uint32_t>(value), &settings);
        QVReleaseModel(&model);
    }
    // Takes over the references in the new sets after releasing those of the old ones. The mark
    // that they came from the stream lets ReleaseStreamSideData drop them with the object; sets
    // from a host stay there.
    void ReplaceLightSets(std::vector<std::vector<Light_*>> sets) override {
        for (auto& set : c_.lightSets_)
            for (Light_*& light : set)
                QVReleaseLight(&light);
        c_.lightSets_ = std::move(sets);
        c_.lightSetsFromStream_ = true;
        c_.lightSetIndex_ = 0;
        c_.ReleaseLights();
    }
    void ReadBackgroundRecord(std::span<const BYTE> payload) override {
        c_.ResetBackground();
        c_.backgroundShowsPreviews_ = false;
        // A payload the engine does not read leaves the plain background.
        BackgroundDesc desc{};
        if (SUCCEEDED(ReadBackgroundSettingsRecord(payload.data(), static_cast<DWORD>(payload.size()), &desc,
                                                   nullptr)))
            c_.background_.desc = desc;
    }
    // The serialised description is the 172-byte background record; its size field says how
    // many bytes it takes.
    std::optional<size_t> BackgroundDescriptionSize(std::span<const BYTE> payload) override {
        BackgroundDesc desc{};
        BackgroundRecordInfo info{};
        if (FAILED(DecodeBackgroundRecord(payload.data(), static_cast<DWORD>(payload.size()), &desc, &info)))
            return std::nullopt;
        return info.size;
    }
    void SetBackgroundWithPictures(std::span<const BYTE> description, const std::string& mainPicture,
                                   const std::vector<std::string>& pictures) override {
        BackgroundDesc desc{};
        BackgroundRecordInfo info{};
        if (FAILED(DecodeBackgroundRecord(description.data(), static_cast<DWORD>(description.size()), &desc,
                                          &info)))
            return;
        // The main picture first (none for an empty name), then the list; a name that does not
        // load keeps its place empty. A picture the stream carries itself comes later in it: its
        // name is tried again once the stream is complete.
        std::vector<Texture_*> textures;
        c_.pendingBackgroundPictures_.clear();
        // Returns a texture with a reference of its own for the list, or null.
        const auto load = [&](const std::string& name) -> Texture_* {
            if (name.empty()) return nullptr;
            Texture_* texture = c_.ResolveTexture(load_.entry, name, load_.baseDirectory);
            // ResolveTexture lends its result, so the list adds a reference. For a name not found,
            // the present length of the list is the place its texture will get: the main picture
            // waits under 0, the first listed one under 1.
            if (texture)
                QVTextureAddRef(texture);
            else
                c_.pendingBackgroundPictures_.push_back({textures.size(), name});
            return texture;
        };
        textures.push_back(load(mainPicture));
        for (const std::string& name : pictures)
            textures.push_back(load(name));
        // Without any picture, found or awaited, the list becomes empty instead of holding a
        // single null.
        if (pictures.empty() && !textures.front() && c_.pendingBackgroundPictures_.empty()) textures.clear();
        c_.ResetBackground();
        c_.backgroundShowsPreviews_ = false;
        c_.backgroundTextures_ = std::move(textures);
        // The description points into the vector's storage, so it is filled in only after the
        // vector has its final home. Whoever changes the vector later must set both fields again.
        desc.textures = c_.backgroundTextures_.empty() ? nullptr : c_.backgroundTextures_.data();
        desc.textureCount = static_cast<uint32_t>(c_.backgroundTextures_.size());
        c_.background_.desc = desc;
        c_.backgroundFromObject_ = true;
        // The new description has just overwritten the overlay fields, so the stream's overlays
        // are attached again after it.
        c_.AttachStreamOverlays();
    }
    const std::string& Language() const override { return c_.language_; }
    void SetLinkAddress(int32_t entry, Object_* object, const std::string& address) override {
        if (ObjectEntry* e = c_.objects_.Find(entry)) e->linkUrl = address;
        Caches().objects.SetLinkAddress(object, address.c_str());
    }
    ObjectCache& Cache() override { return Caches().objects; }

    // With a delay set and bit 2 in the reason, time decides: a picture shown at 10000 with a
    // delay of 3000 lets the load go on from 13000, and -1 does not end by time. In the other
    // cases the reason must share a bit with previewMode_.
    bool DelayPassed(LONG reason) const {
        if (c_.delayAfterPreview_ != 0 && (reason & 2))
            return c_.delayAfterPreview_ != -1 &&
                   c_.Now() - load_.previewTime >= static_cast<DWORD>(c_.delayAfterPreview_);
        return (reason & c_.previewMode_) != 0;
    }

private:
    // The picture, decoded, becomes the only preview picture; one that does not decode leaves none.
    void ShowOnlyPicture(std::span<const BYTE> picture) {
        c_.ReleasePreviewPictures();
        Texture_* texture = nullptr;
        if (SUCCEEDED(CreateTextureFromMemory(picture.data(), static_cast<DWORD>(picture.size()), nullptr,
                                              &texture, nullptr)) &&
            texture)
            c_.previewPictures_.push_back(texture);
    }

    Object_* EntryObject() const {
        const ObjectEntry* entry = c_.objects_.Find(load_.entry);
        return entry ? entry->object : nullptr;
    }
    // Sharers are further slots that show the same texture. Each slot takes its own reference
    // through StoreEntryTexture.
    void StoreTexture(uint16_t index, const std::vector<uint16_t>& sharers, Texture_* texture) {
        if (!texture) return;
        c_.StoreEntryTexture(load_.entry, texture, index);
        for (uint16_t s : sharers)
            c_.StoreEntryTexture(load_.entry, texture, s);
    }

    CPreviewCtrl& c_;
    LoadRecord& load_;
};

// Stands where LoadRecord is a complete type, so its destructor runs and gives back the model.
void LoadRecordDeleter::operator()(LoadRecord* load) const {
    delete load;
}

// Milliseconds that wrap after about 49.7 days, so times are compared by subtracting them, not by
// their order.
DWORD CPreviewCtrl::Now() const {
    return tickSource_ ? tickSource_() : GetTickCount();
}

// An entry without a record gets an empty one. The const readers below search for themselves
// because they must not create any.
CPreviewCtrl::EntryExtras& CPreviewCtrl::Extras(int32_t entry) {
    for (auto& [id, extras] : entryExtras_)
        if (id == entry) return extras;
    return entryExtras_.emplace_back(entry, EntryExtras{}).second;
}

const std::vector<Texture_*>& CPreviewCtrl::EntryTextures(int32_t entry) const {
    static const std::vector<Texture_*> none;
    for (const auto& [id, extras] : entryExtras_)
        if (id == entry) return extras.textures;
    return none;
}

// An entry that was given an empty table still returns it; null means that no table was given.
const std::vector<int32_t>* CPreviewCtrl::EntryClickTable(int32_t entry) const {
    for (const auto& [id, extras] : entryExtras_)
        if (id == entry && extras.hasClickTable) return &extras.clickTable;
    return nullptr;
}

void CPreviewCtrl::ReleasePreviewPictures() {
    for (Texture_*& texture : previewPictures_)
        QVReleaseTexture(&texture);
    previewPictures_.clear();
}

// Gives back everything the entries took from their loads. The loads themselves are dropped last,
// from the back; while one of them is being fed it is set aside and not destroyed.
void CPreviewCtrl::ReleaseEntryResources() {
    ReleaseHighlight();
    ReleaseStreamSideData();
    for (auto& [id, extras] : entryExtras_)
        for (Texture_*& texture : extras.textures)
            if (texture) QVReleaseTexture(&texture);
    entryExtras_.clear();
    ReleasePreviewPictures();
    currentViewings_.reset();
    mainLoad_ = nullptr;
    while (!loads_.empty())
        DropLoad(loads_.end() - 1);
    previewDisplayed_ = objectDisplayed_ = false;
}

// During the event eventObject names the loaded entry, and the earlier value returns afterwards,
// so events fired inside other events do not disturb each other. The handler may unload
// everything: callers that go on using the load must hold a FeedScope and test abandoned.
void CPreviewCtrl::FireObjectLoaded(LoadRecord& load) {
    load.loaded = true;
    const int32_t saved = objects_.eventObject;
    objects_.eventObject = load.entry;
    events_.Fire_ObjectLoaded();
    objects_.eventObject = saved;
}

// A negative entry asks for a new one; an entry the table does not know gives null and no load.
// The returned pointer is borrowed, as loads_ owns the record.
LoadRecord* CPreviewCtrl::BeginLoad(int32_t entry, const std::string& address, bool mainObject) {
    if (entry < 0) entry = objects_.Allocate();
    if (ObjectEntry* e = objects_.Find(entry)) {
        e->loadState = 1;
        e->url = address;
    } else {
        return nullptr;
    }
    std::unique_ptr<LoadRecord, LoadRecordDeleter> load(new LoadRecord);
    load->entry = entry;
    load->address = address;
    load->mainObject = mainObject;
    load->baseDirectory = DirectoryOf(address);
    // Loads into entry 0 redraw as data arrives; those into further entries do so without
    // intermediate redraws.
    load->quiet = entry > 0;
    load->sink = std::make_unique<LoadSink>(*this, *load);
    load->reader = std::make_unique<ContainerReader>(*load->sink);
    LoadRecord* raw = load.get();
    loads_.push_back(std::move(load));
    if (mainObject) mainLoad_ = raw;
    return raw;
}

size_t CPreviewCtrl::MainLoadReceived() const {
    return mainLoad_ ? mainLoad_->received : 0;
}

// Marks that a load is being fed. Anything that can run a host's event handler during a load has
// to stand inside such a scope, or DropLoad destroys the record under the caller's feet.
CPreviewCtrl::FeedScope::FeedScope(CPreviewCtrl& control) : control_(control) {
    ++control_.feedDepth_;
}

CPreviewCtrl::FeedScope::~FeedScope() {
    // Feeding can nest, as when ContinueAfterPreview calls OnLoadComplete, so the dropped loads
    // are destroyed only when the outermost scope ends.
    if (--control_.feedDepth_ == 0) control_.retiredLoads_.clear();
}

// The iterator must point at a load. The record leaves loads_ in either case, so OwnsLoad is false
// for it from here on.
void CPreviewCtrl::DropLoad(std::vector<std::unique_ptr<LoadRecord, LoadRecordDeleter>>::iterator it) {
    if (mainLoad_ == it->get()) mainLoad_ = nullptr;
    // A load being fed (an event handler unloads or reloads) lives on until the feeding returns.
    if (feedDepth_ > 0) {
        (*it)->abandoned = true;
        // Ownership moves to the retired list, and the erase below removes only the empty pointer
        // left behind.
        retiredLoads_.push_back(std::move(*it));
    }
    loads_.erase(it);
}

void CPreviewCtrl::ForgetKeptObject() {
    keptSource_.clear();
    keptHeader_.clear();
    keptBody_.clear();
}

std::vector<std::unique_ptr<LoadRecord, LoadRecordDeleter>>::iterator
CPreviewCtrl::FindLoad(const LoadRecord* load) {
    return std::find_if(loads_.begin(), loads_.end(), [&](const auto& p) { return p.get() == load; });
}

// Compares addresses and does not look into the record, so it can be asked about a load that has
// been destroyed meanwhile.
bool CPreviewCtrl::OwnsLoad(const LoadRecord* load) const {
    return load && std::any_of(loads_.begin(), loads_.end(), [&](const auto& p) { return p.get() == load; });
}

// A load the control no longer has counts as failed.
bool CPreviewCtrl::LoadFailed(const LoadRecord* load) const {
    return !OwnsLoad(load) || load->failed;
}

void CPreviewCtrl::SetLoadFailed(LoadRecord* load, bool failed) {
    if (OwnsLoad(load)) load->failed = failed;
}

// Collects the objects to draw from the table. It does nothing while a host supplies the objects
// or while the list is still good, so callers can ask for it freely before using the list.
void CPreviewCtrl::RebuildRenderList() {
    if (attachedToHost_ || !objects_.renderListStale) return;
    objects_.renderListStale = false;
    // Showing, hiding, placing or dragging records is no new scene: the user's view stays. New
    // geometry (a load, the object constructor) and unloading set the scene up anew.
    const bool setUp = sceneSetUp_;
    // The scene flag is saved and put back around this call, because releasing the old list would
    // otherwise have the scene set up anew.
    ReleaseHostObjects();
    sceneSetUp_ = setUp;
    // Each drawn object keeps its entry, whose animation record the part plays.
    std::vector<int32_t> entries;
    for (int32_t id = 0; id < objects_.Count(); ++id) {
        const ObjectEntry* e = objects_.Find(id);
        // An entry with a parent is skipped here, as its group brings it in; listed on its own
        // too, it would be drawn twice.
        if (!e || e->parent >= 0 || !e->visible) continue;
        if (e->group) {
            // A root group's own placement places its members too.
            objects_.CollectGroupObjectsPlaced(id, e->placement, hostObjects_, &entries);
        } else if (e->object) {
            hostObjects_.push_back(e->object);
            entries.push_back(id);
        }
    }
    for (Object_* object : hostObjects_) {
        // Each object in the list holds a reference, so one that is exchanged in the table lives
        // until the list is built again.
        QVObjectAddRef(object);
        // What is shown offers the planar parts of its model as snap areas.
        ObjectBuildSnapAreas(object, kSnapAreaPartType);
    }
    // The records run parallel to the objects: the record at a position belongs to the object at
    // the same position.
    hostRecords_.assign(hostObjects_.size(), HostObjectRecord{});
    for (size_t part = 0; part < hostRecords_.size() && part < entries.size(); ++part)
        hostRecords_[part].entry = entries[part];
    // Releasing the old list cleared the flag; objects shown from the table are ready whichever way
    // they came (a file, a download, a stream), so picture export and animation see them.
    objectsReady_ = !hostObjects_.empty();
}

int CPreviewCtrl::LoadState(const LoadRecord* load) const {
    return load && load->reader ? static_cast<int>(load->reader->CurrentState()) : -1;
}

// Takes each block as it arrives, of any size, and sends it to the stream decoder or the container
// reader. The first bytes decide between them once for the load. False means that the load has
// failed or is no longer the control's.
bool CPreviewCtrl::OnLoadComplete(LoadRecord* load, std::span<const BYTE> bytes, size_t total) {
    // A record the control no longer has (everything was unloaded meanwhile) takes nothing.
    if (!OwnsLoad(load) || load->failed) return false;
    const FeedScope feeding(*this);
    load->total = total;
    if (!load->started) {
        load->started = true;
        // Everything in one block without a preview delay shows nothing in between.
        if (bytes.size() >= total && delayAfterPreview_ == 0 && (previewMode_ & 2)) load->quiet = true;
    }
    if (!load->containerChosen && !load->decoder) {
        // The first 40 bytes tell an object stream from a container.
        const size_t take = std::min(bytes.size(), kContainerHeaderSize - load->header.size());
        load->header.insert(load->header.end(), bytes.begin(), bytes.begin() + static_cast<ptrdiff_t>(take));
        // A header still too short waits for more. When all bytes have come, it is tested as it
        // is.
        if (load->header.size() < kContainerHeaderSize && load->received + bytes.size() < total) {
            load->received += bytes.size();
            return true;
        }
        if (CP3DReadIncrementalCodec::PreCheckP3DHeader(load->header.data(), load->header.size(), nullptr,
                                                        nullptr)) {
            load->decoder = std::make_shared<CP3DReadIncrementalCodec>();
            std::vector<BYTE> first = std::move(load->header);
            load->header.clear();
            load->received += bytes.size();
            // The collected header goes to the decoder first, then the rest of this block behind
            // the bytes already taken. The count above covers this block once, as FeedStream does
            // not count.
            return FeedStream(*load, first, total) && FeedStream(*load, bytes.subspan(take), total);
        }
        if (!ContainerReader::LooksLikeContainer(load->header)) {
            load->failed = true;
            return false;
        }
        load->containerChosen = true;
        std::vector<BYTE> first = std::move(load->header);
        load->header.clear();
        // The header bytes of earlier blocks go first.
        const size_t earlier = first.size() - take;
        // The reader has to see the load from its first byte. With 25 earlier bytes and a block of
        // 100 it gets 125 joined; FeedContainer counts all 125, so the 25 counted before are taken
        // off. Without earlier bytes the block is fed as it is, further down.
        if (earlier) {
            std::vector<BYTE> joined(first.begin(), first.begin() + static_cast<ptrdiff_t>(earlier));
            joined.insert(joined.end(), bytes.begin(), bytes.end());
            load->received -= earlier;
            return FeedContainer(*load, joined);
        }
    }
    if (load->decoder) {
        load->received += bytes.size();
        return FeedStream(*load, bytes, total);
    }
    return FeedContainer(*load, bytes);
}

bool CPreviewCtrl::FeedContainer(LoadRecord& load, std::span<const BYTE> bytes) {
    load.received += bytes.size();
    // The main object's bytes are kept as they came, for saving a compressed container.
    // (The zlib stream's end may come after the body is whole and kept.)
    if (load.mainObject && load.ended && load.reader->Compressed())
        keptSource_.insert(keptSource_.end(), bytes.begin(), bytes.end());
    else if (load.mainObject && !load.sourceWhole && load.source.size() + bytes.size() <= kContainerBodyCap)
        load.source.insert(load.source.end(), bytes.begin(), bytes.end());
    // The bytes must be in the source before this call: Feed can reach the end of the body, and
    // End then moves the source into the kept object.
    const ContainerReader::Result r = load.reader->Feed(bytes);
    if (r == ContainerReader::Result::Damaged) {
        load.failed = true;
        return false;
    }
    return true;
}

// Feeds the decoder and then passes on what it can give: waiting records first, then the objects,
// then any records left waiting after that.
bool CPreviewCtrl::FeedStream(LoadRecord& load, std::span<const BYTE> bytes, size_t total) {
    CP3DReadIncrementalCodec& d = *load.decoder;
    DWORD low = 0, high = 0;
    if (!bytes.empty())
        d.FeedIncrementalData(bytes.data(), bytes.size(),
                              static_cast<DWORD>(std::min<size_t>(total, 0xFFFFFFFFu)), &low, &high,
                              kP3DSystemFormats);
    // Both halves stay zero until the stream has given a time, and the earlier time is then left
    // alone.
    if (low || high) saveTime_ = FILETIME{low, high};
    if (d.IsHeaderRejected() || d.IsDamaged()) {
        load.failed = true;
        // Records read before the damage are still handed on.
        DrainChunks(load);
        return false;
    }
    DrainChunks(load);
    if (d.IsFinished())
        TakeDecodedModels(load, true);
    else if (incrementalDisplay_)
        TakeDecodedModels(load, false);
    DrainChunks(load);
    return true;
}

// Hands on the waiting records in order. One that the dispatcher does not use is applied to the
// model it came with.
void CPreviewCtrl::DrainChunks(LoadRecord& load) {
    Model_* model = nullptr;
    DWORD type = 0;
    std::vector<BYTE> data;
    while (!load.abandoned && load.decoder && load.decoder->PopPendingRecord(&model, &type, &data)) {
        // Looked up for each record, because an event handler run by the last one may have changed
        // the table.
        const ObjectEntry* e = objects_.Find(load.entry);
        if (!DispatchRecord(*load.sink, e ? e->object : nullptr, load.entry, type, data) && model) {
            ModelDataRecord record{type, data.data(), static_cast<DWORD>(data.size())};
            ApplyModelDataRecord(model, &record);
        }
        // The decoder hands out a reference with the record. It is given back here, and the
        // pointer starts the next turn empty.
        if (model) QVReleaseModel(&model);
        data.clear();
    }
}

// Puts the decoder's objects into the table: a growing set while data arrives, and the final set
// once. The progress calls replace objects but fire nothing; lights, overlays, picture planes and
// ObjectLoaded belong to the final call.
void CPreviewCtrl::TakeDecodedModels(LoadRecord& load, bool complete) {
    if (load.modelsFinal) return;
    std::vector<Object_*> objects;
    CP3DReadIncrementalCodec& d = *load.decoder;
    if (complete) {
        if (!d.CreateFinalObjects(&objects, false)) objects.clear();
        // Set at once, so that a call made from the steps or events below returns at the top.
        load.modelsFinal = true;
        TakeStreamLights(d);
        TakePendingBackgroundPictures(d);
        // The stream replaces what was kept only once it is taken; until then the previous object stays.
        if (load.mainObject) {
            ForgetKeptObject();
            // For an object stream only the received bytes are kept; the container's header and
            // body stay empty.
            d.CopyReceivedData(&keptSource_);
        }
    } else if (!d.CreateProgressObjects(&objects)) {
        objects.clear();
    }
    std::erase(objects, nullptr);
    ObjectEntry* entry = objects_.Find(load.entry);
    if (objects.empty() || !entry) {
        // The references are ours, so they are released when there is no entry to take them.
        for (Object_*& o : objects)
            QVReleaseObject(&o);
        return;
    }
    // The load keeps the first object's model. LoadLocalObjectFile and LoadInlineObject take its
    // presence as the sign that an object arrived.
    if (!load.model) {
        Model_* model = nullptr;
        if (SUCCEEDED(ObjectGetModel(objects.front(), &model))) load.model = model;
        UpdateModelStatistics(model);
    }
    // The lights are collected only into an empty list, so they are not listed twice.
    if (complete && d.HasObjectLightReferences() && objectLights_.empty()) TakeObjectLights(objects);
    // Moves the object's reference into the entry, whose old object is released. An entry that
    // keeps its placement imposes it on the object, while any other takes over the placement the
    // object brings.
    auto place = [](ObjectEntry& e, Object_* object) {
        GiveBackSavedMaterials(e);
        if (e.object) QVReleaseObject(&e.object);
        e.object = object;
        e.loadState = 0;
        if (e.keepsPlacement) {
            const D3DXMATRIX placement = e.placement;
            ObjectSetTransform(object, &placement);
            return;
        }
        // The decoded object brings its placement.
        object->GetTransform(&e.placement);
        e.visible = true;
    };
    if (objects.size() == 1 && !entry->group) {
        place(*entry, objects.front());
    } else {
        // Several objects make the entry a group with one child each, in order.
        entry->group = true;
        if (!entry->keepsPlacement) entry->visible = true;
        entry->loadState = 0;
        GiveBackSavedMaterials(*entry);
        if (entry->object) QVReleaseObject(&entry->object);
        for (size_t i = 0; i < objects.size(); ++i) {
            // Children made in an earlier round are used again. If the first round gave three
            // objects and the next gives five, only two entries are added and the first three keep
            // their ids.
            if (i >= entry->children.size()) {
                const int32_t child = objects_.Allocate();
                entry = objects_.Find(load.entry); // the table may have grown
                entry->children.push_back(child);
                ObjectEntry* c = objects_.Find(child);
                c->parent = load.entry;
            }
            place(*objects_.Find(entry->children[i]), objects[i]);
            entry = objects_.Find(load.entry);
        }
    }
    // These are read once, when the stream is whole.
    if (complete) {
        TakeBackgroundOverlays(d);
        TakePicturePlanes(d);
    }
    objects_.renderListStale = true;
    sceneSetUp_ = false;
    objectDisplayed_ = true;
    if (load.entry == 0 && objects_.current < 0) objects_.current = 0;
    if (const ObjectEntry* e = objects_.Find(load.entry); e && e->group)
        for (int32_t child : std::vector<int32_t>(e->children))
            SetupObjectAnimation(child);
    else
        SetupObjectAnimation(load.entry);
    UpdateAnimationControls();
    // A stream cut short or damaged keeps what was built on screen but is not loaded.
    if (complete && !load.loaded && !load.failed) {
        // Set before the events, so a handler that leads back here does not cause a second round
        // of them.
        load.loaded = true;
        const int32_t saved = objects_.eventObject;
        entry = objects_.Find(load.entry);
        // The objects' own lights, unless the stream's lights are theirs already.
        if (!lightsFromObjects_ && (lightsMask_ & kObjectLightsBit)) {
            std::vector<int32_t> lit = entry->group ? entry->children : std::vector<int32_t>{load.entry};
            for (int32_t id : lit)
                if (const ObjectEntry* e = objects_.Find(id); e && e->object)
                    ObjectEnableModelLights(e->object, TRUE);
        }
        // A copy, since a handler may change the table while the loop runs. A group announces each
        // child that has an object: three such children give three events.
        std::vector<int32_t> targets = entry->group ? entry->children : std::vector<int32_t>{load.entry};
        for (int32_t id : targets) {
            // Tested before each event, so that a handler that unloads the object stops the
            // remaining ones.
            if (load.abandoned) break;
            const ObjectEntry* e = objects_.Find(id);
            if (!e || !e->object) continue;
            objects_.eventObject = id;
            events_.Fire_ObjectLoaded();
        }
        objects_.eventObject = saved;
    }
}

// Fills the places that SetBackgroundWithPictures left empty with textures the stream carried. A
// texture matches by either of its two load names, without regard to case.
void CPreviewCtrl::TakePendingBackgroundPictures(CP3DReadIncrementalCodec& d) {
    if (pendingBackgroundPictures_.empty()) return;
    const auto named = [](Texture_* texture, const std::string& name) {
        char* requested = nullptr;
        char* reference = nullptr;
        texture->GetLoadNames(&requested, &reference);
        const bool same =
            (requested && EqualNoCase(requested, name)) || (reference && EqualNoCase(reference, name));
        // The names are copies that belong to the caller, and deleting a null pointer does
        // nothing.
        delete[] requested;
        delete[] reference;
        return same;
    };
    bool changed = false;
    for (const auto& [index, name] : pendingBackgroundPictures_) {
        // The list may have been replaced since the place was noted, or the place filled in
        // another way.
        if (index >= backgroundTextures_.size() || backgroundTextures_[index]) continue;
        for (Texture_* texture : d.Textures())
            if (texture && named(texture, name)) {
                QVTextureAddRef(texture);
                backgroundTextures_[index] = texture;
                changed = true;
                break;
            }
    }
    // A name still not found is given up, as the stream has nothing more to bring.
    pendingBackgroundPictures_.clear();
    if (!changed) return;
    background_.desc.textures = backgroundTextures_.data();
    background_.desc.textureCount = static_cast<uint32_t>(backgroundTextures_.size());
    // The texture group was made from the old list, so it has to go for the new pictures to show.
    ReleaseBackgroundGroup();
}

// Light sets already in place win over those of the stream. The options of the stream choose the
// set, the shadow settings and the automatic update; without options the shadow settings return to
// their defaults.
void CPreviewCtrl::TakeStreamLights(CP3DReadIncrementalCodec& d) {
    if (lightSets_.empty()) {
        std::vector<::LightList> sets;
        if (d.TakeLightSetLists(&sets)) {
            lightSets_.assign(sets.begin(), sets.end());
            lightSetsFromStream_ = true;
            lightSetIndex_ = 0;
            ReleaseLights();
        }
    }
    LightBufOptions options{};
    int32_t flags = 0;
    if (d.GetLightOptions(&options, &flags)) {
        shadowSettings_ = options;
        // The set number is taken out of the flags with a mask. A number beyond the sets leaves
        // the present choice.
        if (const size_t set = static_cast<size_t>(flags & kStreamLightSetMask); set < lightSets_.size()) {
            lightSetIndex_ = set;
            ReleaseLights();
        }
        autoShadowUpdate_ = (flags & kStreamAutoShadows) != 0;
        secondShadowFlag_ = (flags & kStreamSecondShadowFlag) != 0;
    } else {
        InitLightBufOptions(&shadowSettings_);
    }
    objectLightReferences_ = d.HasObjectLightReferences();
}

// The references collected here stay in objectLights_ until ReleaseStreamSideData gives them back.
void CPreviewCtrl::TakeObjectLights(const std::vector<Object_*>& objects) {
    for (Object_* object : objects) {
        Model_* model = nullptr;
        if (!object || FAILED(ObjectGetModel(object, &model)) || !model) continue;
        UINT slots = 0;
        ModelGetLights(model, &slots, nullptr);
        QVReleaseModel(&model);
        for (UINT slot = 0; slot < slots; ++slot) {
            Light_* light = nullptr;
            if (SUCCEEDED(ObjectGetLight(object, slot, &light)) && light) objectLights_.push_back(light);
        }
        // The objects light the scene with their model lights as Lights says.
        ObjectEnableModelLights(object, (lightsMask_ & kObjectLightsBit) && !hostLightsGiven_);
    }
    lightsFromObjects_ = true;
    // Drops the lights in use, so they are built again with these lights taken into account.
    ReleaseLights();
}

void CPreviewCtrl::TakeBackgroundOverlays(CP3DReadIncrementalCodec& d) {
    std::vector<P3DTableEntry76> lists[2];
    if (!d.GetBackgroundOverlays(&lists[0], &lists[1])) return;
    ReleaseStreamOverlays();
    // The records hold floats as bit patterns, so the bits are copied and not converted:
    // 0x3F800000 becomes 1.0.
    const auto asFloat = [](uint32_t bits) {
        float value;
        std::memcpy(&value, &bits, sizeof value);
        return value;
    };
    // All items are made before any overlay is. The overlays below and the background description
    // point at elements of these vectors, and a later push_back could move them.
    for (int which = 0; which < 2; ++which) {
        std::vector<OverlayItem>& items = streamOverlayItems_[which];
        // The last record first.
        for (auto it = lists[which].rbegin(); it != lists[which].rend(); ++it) {
            OverlayItem item{asFloat(it->values[0]), asFloat(it->values[1]), asFloat(it->values[2]),
                             asFloat(it->values[3]), it->material};
            items.push_back(item);
        }
    }
    for (int which = 0; which < 2; ++which)
        for (size_t i = 0; i < lists[which].size(); ++i) {
            // Reads the records backwards as the items were made, so that overlay and item with
            // the same index belong together: of three records, i = 0 takes the one at 2.
            const P3DTableEntry76& e = lists[which][lists[which].size() - 1 - i];
            HostOverlay o{};
            o.x0 = asFloat(e.values[0]), o.x1 = asFloat(e.values[1]);
            o.y0 = asFloat(e.values[2]), o.y1 = asFloat(e.values[3]);
            float more[14];
            for (int k = 0; k < 14; ++k)
                more[k] = asFloat(e.moreValues[k]);
            o.w = more[0];
            std::copy(more + 1, more + 4, o.direction);
            std::copy(more + 4, more + 7, o.base);
            o.offsetX = more[7], o.offsetY = more[8];
            o.relativeWidth = more[9], o.relativeHeight = more[10];
            o.referenceWidth = more[11], o.referenceHeight = more[12];
            o.referenceSize = more[13];
            o.fractions = e.flags[0], o.heightFollowsWidth = e.flags[1], o.anchored = e.flags[2];
            o.scaleWithDistance = e.flags[3], o.unused1 = e.flags[4], o.fromRight = e.flags[5];
            o.fromBottom = e.flags[6];
            o.output = nullptr;
            // LayoutOverlays writes the finished rectangle into this item. The set pointer also
            // marks the overlay as the stream's, by which ReleaseStreamOverlays finds it.
            o.item = &streamOverlayItems_[which][i];
            overlays_.push_back(o);
        }
    AttachStreamOverlays();
}

// The description holds bare pointers into the item vectors, so this has to run after each change
// to the items or after the description is replaced. List 0 lies behind the objects, list 1 in
// front. The texture group built from the old description is dropped.
void CPreviewCtrl::AttachStreamOverlays() {
    BackgroundDesc& desc = background_.desc;
    desc.backgroundOverlayCount = static_cast<uint32_t>(streamOverlayItems_[0].size());
    desc.backgroundOverlays = streamOverlayItems_[0].empty() ? nullptr : streamOverlayItems_[0].data();
    desc.foregroundOverlayCount = static_cast<uint32_t>(streamOverlayItems_[1].size());
    desc.foregroundOverlays = streamOverlayItems_[1].empty() ? nullptr : streamOverlayItems_[1].data();
    if (backgroundGroup_) ReleaseTextureGroup(&backgroundGroup_);
}

void CPreviewCtrl::ReleaseStreamOverlays() {
    // The overlays pointing at the items go first; otherwise LayoutOverlays would write into items
    // that no longer exist. Overlays of the host have no item and stay.
    std::erase_if(overlays_, [](const HostOverlay& o) { return o.item != nullptr; });
    for (std::vector<OverlayItem>& items : streamOverlayItems_) {
        for (OverlayItem& item : items)
            if (item.material) QVReleaseMaterial(&item.material);
        items.clear();
    }
    BackgroundDesc& desc = background_.desc;
    desc.backgroundOverlayCount = desc.foregroundOverlayCount = 0;
    desc.backgroundOverlays = desc.foregroundOverlays = nullptr;
    if (backgroundGroup_) ReleaseTextureGroup(&backgroundGroup_);
}

void CPreviewCtrl::TakePicturePlanes(CP3DReadIncrementalCodec& d) {
    std::vector<P3DTableEntry36> planes;
    if (!d.GetPicturePlanes(&planes)) return;
    ReleasePicturePlanes();
    const auto asFloat = [](uint32_t bits) {
        float value;
        std::memcpy(&value, &bits, sizeof value);
        return value;
    };
    for (P3DTableEntry36& plane : planes) {
        const float x = asFloat(plane.values[0]), y = asFloat(plane.values[1]), z = asFloat(plane.values[2]);
        const float sx = asFloat(plane.values[3]), sz = asFloat(plane.values[4]);
        const float rx = asFloat(plane.moreValues[0]), ry = asFloat(plane.moreValues[1]),
                    rz = asFloat(plane.moreValues[2]);
        D3DXMATRIX scale, aboutY, aboutX, aboutZ, move, world;
        D3DXMatrixScaling(&scale, sx, 1, sz);
        D3DXMatrixRotationY(&aboutY, ry);
        D3DXMatrixRotationX(&aboutX, rx);
        D3DXMatrixRotationZ(&aboutZ, rz);
        D3DXMatrixTranslation(&move, x, y, z);
        // Applied from left to right: the square is sized about its own centre, turned about y, x
        // and z, and moved last. With the move earlier in the product, it would swing about the
        // scene's origin.
        world = scale * aboutY * aboutX * aboutZ * move;
        Object_* object = MakePicturePlaneObject(plane.material, world);
        // The plane's record came with a reference to its material, which is given back once the
        // object has been made.
        if (plane.material) QVReleaseMaterial(&plane.material);
        if (object) picturePlanes_.push_back({object, plane.flags[0] != 0, plane.flags[1] != 0, false});
    }
}

Object_* CPreviewCtrl::MakePicturePlaneObject(Material_* material, const D3DXMATRIX& world) {
    ModelConstructor_* constructor = nullptr;
    if (FAILED(CreateModelConstructor(&constructor)) || !constructor) return nullptr;
    if (material) SetModelConstructorMaterial(constructor, material);
    // A 1 x 1 square in the x-z plane about the origin, facing -y, its picture upright.
    const float points[12] = {-0.5f, 0, 0.5f, 0.5f, 0, 0.5f, 0.5f, 0, -0.5f, -0.5f, 0, -0.5f};
    const float texCoords[8] = {0, 0, 1, 0, 1, 1, 0, 1};
    Model_* model = nullptr;
    if (SUCCEEDED(ModelConstructorAddConvexPolygon(constructor, points, 4, texCoords)))
        CreateModelFromConstructor(&constructor, &model, 0);
    // The constructor is passed by address above; if the pointer is still set afterwards, it is
    // ours to delete.
    if (constructor) delete constructor;
    if (!model) return nullptr;
    Object_* object = nullptr;
    CreateObject(model, &object, &world);
    QVReleaseModel(&model);
    return object;
}

void CPreviewCtrl::ReleasePicturePlanes() {
    for (PicturePlane& plane : picturePlanes_)
        if (plane.object) QVReleaseObject(&plane.object);
    picturePlanes_.clear();
}

// Gives back what came with an object besides its geometry: light sets, model lights, awaited
// pictures, overlays and picture planes. The lights in use are released last, after the sets and
// lists they were chosen from.
void CPreviewCtrl::ReleaseStreamSideData() {
    // Light sets a host gave stay for the objects it gives next.
    if (lightSetsFromStream_) {
        for (auto& set : lightSets_)
            for (Light_*& light : set)
                QVReleaseLight(&light);
        lightSets_.clear();
        lightSetIndex_ = 0;
        lightSetsFromStream_ = false;
    }
    for (Light_*& light : objectLights_)
        QVReleaseLight(&light);
    objectLights_.clear();
    lightsFromObjects_ = objectLightReferences_ = false;
    backgroundFromObject_ = false;
    pendingBackgroundPictures_.clear();
    ReleaseStreamOverlays();
    ReleasePicturePlanes();
    ReleaseLights();
}

// Gives each plane that shows the background a material with the background projected for the
// present view. A plane for which a step fails keeps the material it has.
void CPreviewCtrl::RefreshPicturePlanes() {
    if (!backBuffer_ || !engineView_) return;
    const EngineLock lock;
    for (PicturePlane& plane : picturePlanes_) {
        if (!plane.showsBackground || !plane.object) continue;
        TextureGroup* group = nullptr;
        if (FAILED(CreateTextureGroup(&background_.desc, &group)) || !group) continue;
        Material_* material = nullptr;
        if (SUCCEEDED(CreateBackgroundProjectionMaterial(plane.object, engineView_, group, &material)) &&
            material) {
            SetObjectMaterial(plane.object, 0, material);
            QVReleaseMaterial(&material);
            plane.projected = true;
        }
        ReleaseTextureGroup(&group);
    }
}

// Ends a load when its transfer is over and returns whether it succeeded. Apart from a container
// still waiting after its preview, the load is dropped here, so callers read what they need from
// it earlier.
bool CPreviewCtrl::OnDownloadFinished(LoadRecord* load, bool success) {
    if (!OwnsLoad(load)) return success;
    const FeedScope feeding(*this);
    if (load->decoder) {
        // The transfer stopped: a stream that had not ended cleanly is damaged; what was built stays.
        if (!load->decoder->IsFinished()) {
            load->decoder->EndOfData();
            load->failed = true;
            // What has been decoded so far is taken as final, but with failed already set no
            // ObjectLoaded is fired for it.
            if (!load->modelsFinal && load->decoder->PartCount() > 0) TakeDecodedModels(*load, true);
            DrainChunks(*load);
            // An ObjectLoaded handler may have unloaded or reloaded meanwhile.
            if (load->abandoned) return false;
        }
        // The cache shares the decoder, which therefore outlives the load.
        if (!load->address.empty()) Caches().objects.AddDecoder(load->address, load->decoder);
        if (ObjectEntry* e = objects_.Find(load->entry)) e->loadState = 0;
        const bool ok = success && !load->failed;
        DropLoad(FindLoad(load));
        return ok;
    }
    // The data is complete but the reader is still held by the preview. The load stays, and
    // ContinueAfterPreview calls this method again.
    if (success && load->reader->CurrentState() == ContainerReader::State::Waiting) {
        load->completedWhileWaiting = true;
        return true;
    }
    // A download cut before the body was whole is damaged, not finished.
    if (load->reader->CurrentState() != ContainerReader::State::Done) load->failed = true;
    if (ObjectEntry* e = objects_.Find(load->entry)) e->loadState = 0;
    const bool ok = success && !load->failed;
    DropLoad(FindLoad(load));
    return ok;
}

// Lets a main load waiting after its preview go on, if the reason is one that previewMode_
// accepts. With a delay set, a reason with bit 2 must also find the delay passed.
void CPreviewCtrl::ContinueAfterPreview(LONG reason) {
    LoadRecord* load = mainLoad_;
    if (!load || load->reader->CurrentState() != ContainerReader::State::Waiting || !(reason & previewMode_))
        return;
    if (delayAfterPreview_ != 0 && (reason & 2) && !load->sink->DelayPassed(reason)) return;
    const FeedScope feeding(*this);
    load->reader->GoOn();
    // An empty block makes the reader work through the bytes it already holds.
    OnLoadComplete(load, {}, load->total);
    if (!load->abandoned && load->completedWhileWaiting) OnDownloadFinished(load, true);
}

// Returns the entry that holds the object, or -1. Containers and object streams go through the
// same path as a download, fed as one block; other formats go to the importers.
int32_t CPreviewCtrl::LoadLocalObjectFile(const std::string& file, int32_t entry,
                                          const std::string& sourceName, bool mainObject) {
    std::vector<BYTE> bytes;
    if (!ReadWholeFile(file, &bytes)) return -1;
    // When the file is only an expanded copy, the object is known by the name it came from. That
    // name also gives the directory in which its textures are looked for.
    const std::string& key = sourceName.empty() ? file : sourceName;
    if (ContainerReader::LooksLikeContainer(bytes) ||
        CP3DReadIncrementalCodec::PreCheckP3DHeader(bytes.data(), bytes.size(), nullptr, nullptr)) {
        LoadRecord* load = BeginLoad(entry, key, mainObject);
        if (!load) return -1;
        const int32_t id = load->entry;
        load->quiet = true;
        load->baseDirectory = DirectoryOf(sourceName.empty() ? file : sourceName);
        const FeedScope feeding(*this);
        const bool fed = OnLoadComplete(load, bytes, bytes.size());
        // An ObjectLoaded handler unloaded or reloaded: the entry is no longer this file's.
        if (load->abandoned) return -1;
        // Being fed without an error is not enough: a file without a readable object has no model.
        const bool loaded = fed && load->model != nullptr;
        if (load->hasDeferredClickTable) {
            EntryExtras& extras = Extras(id);
            extras.clickTable = load->deferredClickTable;
            extras.hasClickTable = true;
        }
        // A load held by its preview has no object yet but is no failure: it stays open and its
        // entry is returned.
        const bool waiting = load->reader->CurrentState() == ContainerReader::State::Waiting;
        if (!waiting) OnDownloadFinished(load, fed);
        if (!loaded && !waiting) {
            // A record a script made for an additional object stays (with its data) when its
            // file does not read.
            if (mainObject || entry < 0)
                objects_.Free(id);
            else if (ObjectEntry* e = objects_.Find(id))
                e->loadState = 0;
            return -1;
        }
        return id;
    }
    // The engine's importers read the other formats.
    Model_* model = nullptr;
    if (FAILED(LoadModelWithOptions(file.c_str(), 1, 1, &model)) || !model) return -1;
    Object_* object = nullptr;
    const HRESULT hr = CreateObject(model, &object, nullptr);
    UpdateModelStatistics(model);
    QVReleaseModel(&model);
    if (FAILED(hr) || !object) return -1;
    if (entry < 0) entry = objects_.Allocate();
    ObjectEntry* e = objects_.Find(entry);
    if (!e) {
        QVReleaseObject(&object);
        return -1;
    }
    GiveBackSavedMaterials(*e);
    // A given entry may hold an object already, whose reference is released before the new one
    // takes its place.
    if (e->object) QVReleaseObject(&e->object);
    e->object = object;
    e->visible = true;
    e->url = key;
    objects_.renderListStale = true;
    sceneSetUp_ = false;
    objectDisplayed_ = true;
    if (objects_.current < 0) objects_.current = 0;
    SetupObjectAnimation(entry);
    UpdateAnimationControls();
    // The importers use no load, so a record made just for the event carries the entry. It is not
    // in loads_.
    LoadRecord record;
    record.entry = entry;
    FireObjectLoaded(record);
    return entry;
}

// A file that does not load is no error: the call succeeds and the result is false. Only a missing
// result pointer or refused file access gives an error code.
HRESULT CPreviewCtrl::LoadObject(BSTR FileName, VARIANT_BOOL* result) {
    if (!result) return E_POINTER;
    *result = VARIANT_FALSE;
    const std::string name =
        FileName ? platform::win32::Utf16ToCodePage(CP_THREAD_ACP,
                                                    std::u16string_view(FileName, SysStringLen(FileName)))
                 : std::string();
    // The file dialog of an empty name comes with the control bars.
    if (name.empty()) return S_OK;
    // Asked before the unloading, so a refused file leaves the present object in place.
    const HRESULT allowed = ScriptFileAccess(name, FileAccess::Read);
    if (FAILED(allowed)) return allowed;
    UnloadAll();
    // A compressed file is loaded from its expansion, which stays as the current object's copy
    // until the next object replaces it (a container or object stream is never SZDD).
    std::string expanded = NewTemporaryFile("KVZ");
    if (!expanded.empty() && !ExpandCompressedFile(name.c_str(), expanded.c_str())) {
        DeleteFileA(expanded.c_str());
        expanded.clear();
    }
    const int32_t entry = LoadLocalObjectFile(expanded.empty() ? name : expanded, -1, name);
    // The copy of the previous object goes only now, and the new one takes its place, even when
    // the load failed.
    if (!currentObjectCopy_.empty()) DeleteFileA(currentObjectCopy_.c_str());
    currentObjectCopy_ = expanded;
    objectsReady_ = entry >= 0;
    // A failed load leaves the address as it is at this point. The notifications below are sent in
    // both cases.
    if (objectsReady_) objectUrl_ = ("file://" + name).substr(0, kObjectUrlLimit);
    Notify(kDispObjectUrl);
    Notify(kDispObjectUid);
    MarkDirty();
    RequestViewChange();
    *result = objectsReady_ ? VARIANT_TRUE : VARIANT_FALSE;
    return S_OK;
}

HRESULT CPreviewCtrl::ConfigureCache2(LONG cachedObjects, LONG cachedTextures, LONG cachedMaterials,
                                      LONG cachedBackgroundPictures, VARIANT_BOOL* result) {
    if (!result) return E_POINTER;
    *result = ConfigureCacheLimits(cachedObjects, cachedTextures, cachedMaterials, cachedBackgroundPictures)
                  ? VARIANT_TRUE
                  : VARIANT_FALSE;
    return S_OK;
}

HRESULT CPreviewCtrl::ConfigureCache(LONG cachedObjects, LONG cachedTextures, LONG cachedBackgroundPictures,
                                     VARIANT_BOOL* result) {
    // The shorter form has no argument for materials and passes 100.
    return ConfigureCache2(cachedObjects, cachedTextures, 100, cachedBackgroundPictures, result);
}

HRESULT CPreviewCtrl::SetObjectLoadedMode(LONG mode) {
    objectLoadedMode_ = mode;
    return S_OK;
}

// Writes a length of four bytes and then the object, the form LoadObjectFromStream reads back.
// With no object kept it fails before anything is written.
HRESULT CPreviewCtrl::SaveObjectToStream(IStream* stream) {
    if (!stream) return E_POINTER;
    std::vector<BYTE> data;
    if (!KeptObjectBytes(data)) return E_FAIL;
    const uint32_t length = static_cast<uint32_t>(data.size());
    ULONG written = 0;
    HRESULT hr = stream->Write(&length, 4, &written);
    if (SUCCEEDED(hr)) hr = stream->Write(data.data(), length, &written);
    return FAILED(hr) ? hr : S_OK;
}

HRESULT CPreviewCtrl::LoadObjectFromStream(IStream* stream) {
    if (!stream) return E_POINTER;
    std::vector<BYTE> bytes;
    const HRESULT hr = ReadLengthPrefixedObject(stream, &bytes);
    if (hr == STG_E_READFAULT) return E_FAIL; // a stream that ends early
    if (FAILED(hr)) return hr;
    return LoadInlineObject(std::move(bytes));
}

// Loads an object that is already whole in memory as the main object. The vector is emptied when
// it is small enough to be kept.
HRESULT CPreviewCtrl::LoadInlineObject(std::vector<BYTE>&& bytes) {
    LoadRecord* load = BeginLoad(-1, std::string(kInlineLastKey), true);
    if (!load) return E_FAIL;
    load->quiet = true;
    const int32_t id = load->entry;
    // The bytes become the load's kept source as they are, instead of a copy made while feeding.
    std::span<const BYTE> all = bytes;
    if (load->mainObject && bytes.size() <= kContainerBodyCap) {
        load->source = std::move(bytes);
        load->sourceWhole = true;
        // The bytes are fed from the kept source. If End moves that vector on, its storage moves
        // with it, so the span stays valid. Above the cap the bytes are fed from the argument and
        // not kept.
        all = load->source;
    }
    const FeedScope feeding(*this);
    const bool ok = OnLoadComplete(load, all, all.size()) && load->model;
    // An ObjectLoaded handler unloaded or reloaded: the object did arrive, what follows is the handler's.
    if (load->abandoned) return load->model ? S_OK : E_FAIL;
    OnDownloadFinished(load, ok);
    if (!ok) {
        // The entry was made for this object alone, so it is freed again when nothing arrived.
        objects_.Free(id);
        return E_FAIL;
    }
    return S_OK;
}

// The texture is recorded for the entry first, even if it has no object yet, and then set on its
// object and those of its direct children under the engine's lock.
void CPreviewCtrl::StoreEntryTexture(int32_t entry, Texture_* texture, int index) {
    if (!texture || index < 0) return;
    RecordEntryTexture(entry, texture, index);
    const ObjectEntry* e = objects_.Find(entry);
    if (!e) return;
    const EngineLock lock;
    if (e->object) ObjectSetTextureByIndex(e->object, index, texture);
    for (int32_t child : e->children)
        if (const ObjectEntry* c = objects_.Find(child); c && c->object)
            ObjectSetTextureByIndex(c->object, index, texture);
}

void CPreviewCtrl::RecordEntryTexture(int32_t entry, Texture_* texture, int index) {
    if (!texture || index < 0) return;
    auto& slots = Extras(entry).textures;
    const size_t i = static_cast<size_t>(index);
    // Gaps are filled with null: index 5 in an empty list makes six slots.
    if (slots.size() <= i) slots.resize(i + 1, nullptr);
    if (slots[i]) QVReleaseTexture(&slots[i]);
    QVTextureAddRef(texture);
    slots[i] = texture;
}

Texture_* CPreviewCtrl::LoadTextureFileExpanded(const std::string& name, const std::string& file) {
    const ExpandedFile expanded(file.c_str());
    Texture_* texture = nullptr;
    if (FAILED(LoadTexture(expanded.Path().c_str(), nullptr, &texture)) || !texture) return nullptr;
    // The cache takes over the only reference. The pointer returned is borrowed from it, and a
    // caller that keeps the texture adds its own.
    Caches().textures.Add(name, texture);
    return texture;
}

bool CPreviewCtrl::ReplaceEntryTextureByName(int textureIndex, int32_t entry, const std::string& file,
                                             const std::string& name) {
    if (!objects_.Find(entry) || textureIndex < 0) return false;
    Texture_* texture = Caches().textures.Find(name).Get();
    if (!texture) texture = LoadTextureFileExpanded(name, file);
    if (!texture) return false;
    StoreEntryTexture(entry, texture, textureIndex);
    return true;
}

// Looks in the cache, then among the local files, then starts a download. The result is borrowed;
// null can mean that there is no such texture or that it is still to come.
Texture_* CPreviewCtrl::ResolveTexture(int32_t entry, const std::string& name,
                                       const std::string& baseDirectory, int textureIndex,
                                       const std::vector<uint16_t>& sharers) {
    // A single space also stands for no texture.
    if (name.empty() || name == " ") return nullptr;
    if (Held<Texture_> cached = Caches().textures.Find(name)) return cached.Get();
    const std::vector<std::string> files =
        TextureFileCandidates(name, baseDirectory, texturePath_, extraTexturePaths_, false);
    // The first file that exists and loads wins. One that exists but does not load only passes the
    // search on to the next.
    for (size_t i = 0; i < files.size(); ++i) {
        const std::string& file = files[i];
        if (textureProbe_) textureProbe_(file);
        if (GetFileAttributesA(file.c_str()) == INVALID_FILE_ATTRIBUTES) continue;
        // The ".bms" form is a compressed picture: it is loaded expanded.
        if (Texture_* texture = LoadTextureFileExpanded(name, file)) return texture;
    }
    const TextureDownload download =
        TextureDownloadCandidates(name, baseDirectory, textureBaseUrl_, flatTexturePath_);
    if (download.candidates.empty()) return nullptr;
    textureDownloads_.push_back(download.relativePath);
    // A negative index names no slot to fill, so the address is noted but no download is started.
    if (textureIndex >= 0) StartTextureDownload(entry, name, download.candidates, textureIndex, sharers);
    return nullptr;
}

int32_t CPreviewCtrl::LoadEntry(const LoadRecord* load) const {
    return load ? load->entry : -1;
}

void CPreviewCtrl::DropEntryLoads(int32_t id) {
    // Searched afresh after each drop, because the erase makes the old iterator invalid.
    for (auto it = FindEntryLoad(id); it != loads_.end(); it = FindEntryLoad(id))
        DropLoad(it);
}

std::vector<std::unique_ptr<LoadRecord, LoadRecordDeleter>>::iterator
CPreviewCtrl::FindEntryLoad(int32_t id) {
    return std::find_if(loads_.begin(), loads_.end(), [&](const auto& p) { return p->entry == id; });
}

// The first load still open for the entry decides. With modeZero it counts until it ends;
// otherwise an object stream counts only until its decoder has finished, while a container counts
// until its end is reported.
bool CPreviewCtrl::EntryStillLoading(int32_t id, bool modeZero) const {
    for (const auto& load : loads_)
        if (load->entry == id && !load->ended && !load->abandoned)
            return modeZero || !load->decoder || !load->decoder->IsFinished();
    return false;
}

} // namespace player
