// The model data records that an object file hands to a scene's data listener: part-list entries
// (type 275) and the viewer's data records (type 280).
#pragma once

#include "api/wrappers/part_list.h"
#include "engine/scene/model.h"
#include "framework/viewer/viewer.h"

constexpr uint32_t kPartListRecord = 275;
constexpr uint32_t kViewerDataRecord = 280;

// The entry of a part-list record: the float at byte 2 is the value (the value flag stays 0);
// from byte 6 to a zero byte or the record's end, fields separated by the byte 1 give texts 1 to
// 7, and whatever follows the seventh separator text 8. False for a record too short for its
// value.
bool ReadPartListRecord(const BYTE* data, size_t size, qornvis::qppPartList* entry);

// Hands one record to the listener: a part-list entry to OnPartList, a data record's bytes to
// OnData; other types and unreadable records are skipped.
void DeliverDataRecord(Q3DVDataListener* listener, const ModelDataRecord& record);
