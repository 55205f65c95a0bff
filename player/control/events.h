// The control's events (_WQ5PlayerEvents) and the mask that silences them.
#pragma once

#include "platform/com/connpt.h"
#include "platform/com/dispatch_table.h"
#include "player/control/interfaces.h"

#include <optional>
#include <string>

namespace player {

// A BSTR variant of the text, read in the thread code page.
VARIANT TextVariant(const std::string& text);
VARIANT LongVariant(LONG value);

// The events interface's members (names, dispatch ids, argument types), for the class
// information hosts read the event names from.
extern const platform::com::DispatchTable kWQ5PlayerEventsTable;

// The firing side of the events' connection point. Each Fire_ member takes the event's arguments
// in type-library order and returns at once when the event's mask bit is set; texts are the
// control's multi-byte texts (thread code page). Sinks are called in slot order, each held for
// its call, with the same argument array; what a sink answers does not stop the next one.
class CProxy_WQ5PlayerEvents {
public:
    explicit CProxy_WQ5PlayerEvents(platform::com::ConnectionPoint& point) : point_(point) {}

    // The events a host silenced (wq5EventTypes bits); 0 lets every event through.
    LONG eventMask = 0;
    // The progress display mode (wq5ProgressMode); ProgressUpdate needs wq5ProgressModeProgram.
    LONG progressMode = 0;

    // displayName: empty on the way in; receives what the sink stored there.
    void Fire_SubObjectPicked(LONG index, const std::string& localName, const std::string& databaseName,
                              std::string* displayName);
    void Fire_Click(LONG* subAnimIndex);
    void Fire_AnimationDone();
    void Fire_AnimationStarted(LONG animationNo, const std::string& name, bool autoRepeat);
    void Fire_ObjectLoaded();
    void Fire_ThumbnailDone();
    void Fire_TextureChanged(LONG subObjectIndex, LONG textureIndex, const std::string& newTextureName);
    void Fire_MaterialChanged(LONG subObjectIndex, LONG materialIndex, const std::string& loadingFileName);
    void Fire_ObjectMove(LONG objOrGrpID, LONG whichEvnt, float x, float y, float z);
    void Fire_ObjectMoving(LONG objOrGrpID, float xMousePos, float yMousePos, float zMousePos,
                           float xCenterPos, float yCenterPos, float zCenterPos);
    void Fire_MouseReleased(LONG event);
    void Fire_ClickWithKeys(LONG flags, LONG* subAnimIndex);
    void Fire_MouseDown(LONG objID, LONG whichMouseButton, LONG flags);
    // chunkData: the block's bytes, passed as a one-dimensional array of unsigned bytes.
    void Fire_ChunkDataAvailable(LONG objID, LONG chunkID, const BYTE* chunkData, LONG length);
    void Fire_FileDropped(LONG x, LONG y, const std::string& fileName);
    void Fire_MaterialDragMove(LONG flags, LONG matIndex, LONG texIndex, LONG subObject, LONG objectNo,
                               float worldX, float worldY, float worldZ, float dcX, float dcY, float texUproj,
                               float texVproj, float u, float v);
    void Fire_ActivationStateChanged();
    void Fire_ProgressUpdate(LONG downloadID, LONG msgID, LONG phase, LONG percent, LONG val1, LONG val2,
                             const std::string& message);
    void Fire_wq5ActiveXFirstTimeInit();
    // data: the "data:" URL, or a null string when the request failed.
    void Fire_BitmapDone(LONG token, const std::optional<std::string>& data);

private:
    bool Silenced(LONG bit) const { return (eventMask & bit) != 0; }
    // Calls every sink with args (last argument first), then clears them.
    void Fire(DISPID dispid, VARIANT* args, UINT count);

    platform::com::ConnectionPoint& point_;
};

} // namespace player
