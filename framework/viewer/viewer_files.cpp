// The viewer's files: models and object files into the scene, the scene into an object file.
#include "framework/viewer/viewer_impl.h"
#include "framework/viewer/viewer_records.h"

#include "engine/render/model_entries.h"
#include "engine/scene/qorn_vector.h"
#include "formats/importers/model_loader.h"
#include "platform/win32/time.h"

#include <cstring>

namespace {

// The format of the object files the viewer writes.
constexpr GUID kViewerObjectFormat = {
    0x04E945C9, 0x2FAB, 0x4AD4, {0xBC, 0xBA, 0x5F, 0x41, 0x86, 0xB4, 0x70, 0x37}};

} // namespace

// The record has two leading bytes that are not read, a float at offset 2 and, from offset 6, up
// to eight texts separated by bytes of value 1. A record under 6 bytes is refused with the entry
// untouched; one of exactly 6 bytes sets the value and an empty first text.
bool ReadPartListRecord(const BYTE* data, size_t size, qornvis::qppPartList* entry) {
    if (!data || size < 6) return false;
    float value = 0;
    // Copied bytewise, since offset 2 need not be aligned for a float.
    std::memcpy(&value, data + 2, sizeof value);
    entry->value = value;
    // The text ends at its zero byte or, without one, at the record's end.
    const char* text = reinterpret_cast<const char*>(data + 6);
    const size_t length = strnlen(text, size - 6);
    CString* fields[] = {&entry->text1, &entry->text2, &entry->text3, &entry->text4,
                         &entry->text5, &entry->text6, &entry->text7, &entry->text8};
    size_t start = 0;
    for (size_t field = 0; field < 8; ++field) {
        size_t end = start;
        // The eighth text takes all that is left, further separators included.
        if (field < 7)
            while (end < length && text[end] != 1)
                ++end;
        else
            end = length;
        *fields[field] = CString(text + start, static_cast<int>(end - start));
        // Fewer than eight texts are allowed: "a", 1, "b" fills text1 and text2 and leaves the
        // other fields as constructed.
        if (end >= length) break;
        start = end + 1;
    }
    return true;
}

void DeliverDataRecord(Q3DVDataListener* listener, const ModelDataRecord& record) {
    if (!listener) return;
    if (record.type == kPartListRecord) {
        // The entry lives only for this call, so a listener must copy what it wants to keep.
        qornvis::qppPartList entry(0, 0);
        if (ReadPartListRecord(record.data, record.size, &entry)) listener->OnPartList(&entry);
    } else if (record.type == kViewerDataRecord && record.data) {
        listener->OnData(record.data);
    }
}

bool qorn3DViewerImpl::LoadFile(const char* path, const D3DXMATRIX* transform) {
    if (!path) return false;
    Model_* model = nullptr;
    if (SUCCEEDED(LoadModel(path, &model)) && model) {
        Object_* object = nullptr;
        const HRESULT created = ::CreateObject(model, &object, transform);
        // Released before the result is tested, so the failure path drops the model too.
        QVReleaseModel(&model);
        if (FAILED(created) || !object) return false;
        AddObjects(&object, 1, nullptr);
        QVReleaseObject(&object);
        animationBase_ = GetTickCount();
        return true;
    }
    if (acceptedFormats_.empty()) return false;
    std::vector<const GUID*> accepted;
    for (const GUID& format : acceptedFormats_)
        accepted.push_back(&format);
    // Decode gets no count, so a null pointer ends the list. The pointers refer into
    // acceptedFormats_, which must not change until Decode returns.
    accepted.push_back(nullptr);
    qornVector<Object_*> objects;
    CqornP3DDLL p3d;
    if (FAILED(p3d.Decode(path, accepted.data(), &objects, nullptr))) {
        // A failed decode can leave objects in the list; their references are dropped here.
        for (size_t i = 0; i < objects.Size(); ++i)
            if (Object_* object = objects.At(i)) QVReleaseObject(&object);
        return false;
    }
    // The listener gets the records before the objects are added to the scene.
    if (Q3DVDataListener* listener = current_->dataListener) {
        for (size_t i = 0; i < objects.Size(); ++i) {
            Object_* object = objects.At(i);
            const ModelDataRecord* records = nullptr;
            UINT count = 0;
            if (!object || FAILED(GetModelDataRecords(object->model, &records, &count))) continue;
            for (UINT r = 0; r < count; ++r)
                DeliverDataRecord(listener, records[r]);
        }
    }
    AddObjectList(&objects, nullptr);
    for (size_t i = 0; i < objects.Size(); ++i)
        if (Object_* object = objects.At(i)) QVReleaseObject(&object);
    animationBase_ = GetTickCount();
    return true;
}

// The file is written beside the target and moved over it once complete, so a failing write
// keeps the previous file.
bool qorn3DViewerImpl::SaveObjects(ViewerScene* scene, const char* path) {
    // A null scene stands for the current one.
    if (!scene) scene = current_;
    if (!scene || !path) return false;
    CqornP3DDLL p3d;
    P3DParams params{};
    InitP3DParams(&params);
    return p3d.EncodeToFile(path, scene->objects.data(), static_cast<DWORD>(scene->objects.size()), &params,
                            nullptr, &kViewerObjectFormat, {});
}
