// Display helpers of the control: the all-transparent display of DisplayMode's bit 0x20 (the
// objects' materials saved and given back) and the frame statistics the host's status callback
// shows.
#include "engine/render/all_globals.h"
#include "engine/render/model_entries.h"
#include "engine/scene/loader_api.h"
#include "engine/scene/material.h"
#include "engine/scene/material_entries.h"
#include "engine/scene/material_slots.h"
#include "engine/scene/records/material_record.h"
#include "player/control/control.h"
#include "player/control/engine_lock.h"
#include "player/control/text_outputs.h"

#include <algorithm>
#include <string>

namespace player {

namespace {

// The record of the transparent material: half a diffuse alpha, two-sided (the record's flag-4
// byte), and the settings values set but not in force (their block byte clear).
MaterialRecord TransparentRecord() {
    MaterialRecord record{};
    record.diffuse.a = 0.5f;
    record.flag4 = 1;
    const int32_t blocks[kSettingsValueCount] = {1, 1, 0, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 0, 0, 0};
    std::copy(blocks, blocks + kSettingsValueCount, record.settings);
    record.hasSettingsBlock = 0;
    return record;
}

} // namespace

// Puts one shared material into the slots of all objects and keeps their own materials in the
// entries, for RestoreSavedMaterials or GiveBackSavedMaterials to put back.
void CPreviewCtrl::MakeAllTransparent() {
    // Objects exist only with a started engine.
    if (!StartedEngine()) return;
    const MaterialRecord record = TransparentRecord();
    Material_* transparent = nullptr;
    // Without the material nothing has been touched yet, so the objects keep their look.
    if (FAILED(CreateMaterialFromRecord(&record, &transparent)) || !transparent) return;
    {
        const EngineLock lock;
        for (int32_t id = 0; id < objects_.Count(); ++id) {
            ObjectEntry* entry = objects_.Find(id);
            if (!entry || !entry->object) continue;
            // Called again after the highlight changed: the materials saved first stay the ones
            // given back.
            if (entry->savedMaterials.empty()) {
                Material_** materials = nullptr;
                DWORD count = 0;
                // An entry skipped here has no saved list, so restoring passes over it too.
                if (FAILED(GetObjectMaterials(entry->object, &materials, &count)) || !materials) continue;
                entry->savedMaterials.assign(materials, materials + count);
                delete[] materials; // the references now belong to the entry
            }
            const bool highlighted = id == objects_.current && entry->highlight >= 0;
            for (DWORD slot = 0; slot < entry->savedMaterials.size(); ++slot) {
                // If highlightMaterials_ holds only 2 and the current entry has four slots, slots
                // 0, 1 and 3 turn transparent and slot 2 gets its own material.
                if (highlighted && std::find(highlightMaterials_.begin(), highlightMaterials_.end(),
                                             static_cast<int32_t>(slot)) != highlightMaterials_.end()) {
                    // The highlighted subobject keeps (or gets back) its own material.
                    if (entry->savedMaterials[slot])
                        SetObjectMaterial(entry->object, slot, entry->savedMaterials[slot]);
                    continue;
                }
                SetObjectMaterial(entry->object, slot, transparent);
            }
        }
    }
    QVReleaseMaterial(&transparent);
    objects_.renderListStale = true;
}

// Slots of the highlighted subobject are not set here: MakeAllTransparent gave them their own
// material for the highlight it ran with. Their saved references are released with the others.
void CPreviewCtrl::RestoreSavedMaterials() {
    const EngineLock lock;
    for (int32_t id = 0; id < objects_.Count(); ++id) {
        ObjectEntry* entry = objects_.Find(id);
        if (!entry || entry->savedMaterials.empty()) continue;
        const bool highlighted = id == objects_.current && entry->highlight >= 0;
        for (DWORD slot = 0; slot < entry->savedMaterials.size(); ++slot) {
            const bool selected =
                highlighted && std::find(highlightMaterials_.begin(), highlightMaterials_.end(),
                                         static_cast<int32_t>(slot)) != highlightMaterials_.end();
            if (!selected && entry->object && entry->savedMaterials[slot])
                SetObjectMaterial(entry->object, slot, entry->savedMaterials[slot]);
        }
        // Release only after the slots are set: while the transparent material is in place, the
        // saved references may be the last ones to the object's own materials.
        ReleaseSavedMaterials(*entry);
    }
    objects_.renderListStale = true;
}

// Does for one entry what RestoreSavedMaterials does for the table, but sets every slot with a
// saved material, whatever the highlight, and leaves renderListStale alone.
void GiveBackSavedMaterials(ObjectEntry& entry) {
    if (entry.savedMaterials.empty()) return;
    const EngineLock lock;
    for (DWORD slot = 0; slot < entry.savedMaterials.size(); ++slot)
        if (entry.object && entry.savedMaterials[slot])
            SetObjectMaterial(entry.object, slot, entry.savedMaterials[slot]);
    ReleaseSavedMaterials(entry);
}

void CPreviewCtrl::ResetFrameStatistics() {
    if (!statusCallback_) return;
    // A null text tells the host that the statistics are off; the "-" below stands in until the
    // first rate is measured.
    if (!frameStatisticsOn_) {
        statusCallback_(statusUserData_, nullptr, nullptr);
        return;
    }
    statisticsStartTick_ = Now();
    statisticsFrames_ = 0;
    statusCallback_(statusUserData_, "-", nullptr);
}

// Without a callback the switch does not change. The reset after it starts a fresh count and
// informs the host at once.
void CPreviewCtrl::ToggleFrameStatistics() {
    if (!statusCallback_) return;
    frameStatisticsOn_ = !frameStatisticsOn_;
    ResetFrameStatistics();
}

void CPreviewCtrl::UpdateModelStatistics(Model_* model) {
    ModelStatistics statistics{};
    // On a null model or a failure the earlier counts stay and go on being shown.
    if (!model || FAILED(ModelGetStatistics(model, &statistics, nullptr))) return;
    modelTriangles_ = statistics.faceCount;
    modelSubsets_ = statistics.partCount;
}

// Counts one frame per call and reports the mean rate over a window of at least 2501 ms, so the
// host's text does not change with each frame.
void CPreviewCtrl::CountFrameStatistics() {
    if (!frameStatisticsOn_) return;
    const DWORD now = Now();
    ++statisticsFrames_;
    // Unsigned subtraction stays right when the tick counter wraps: from 0xFFFFFF00 to 0x00000100
    // gives 512 ms.
    const DWORD elapsed = now - statisticsStartTick_;
    if (elapsed < 2501) return;
    // 150 frames in 3000 ms give 150 / 3000 * 1000 = 50.00 FPS. The test above keeps the divisor
    // from being zero.
    const double rate = static_cast<double>(statisticsFrames_) / static_cast<double>(elapsed) * 1000.0;
    std::string text = FormatC("%u Subsets, %u Triangles, %.2lf FPS", modelSubsets_, modelTriangles_, rate);
    if (text.size() > 256) text.resize(256);
    if (statusCallback_) statusCallback_(statusUserData_, text.c_str(), nullptr);
    // The next window starts at the tick this one ended with, whether or not a callback took the
    // text, so no time is lost between windows.
    statisticsFrames_ = 0;
    statisticsStartTick_ = now;
}

} // namespace player
