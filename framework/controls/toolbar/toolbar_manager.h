// What the framework toolbars ask of the application's toolbar manager: the current mode, the
// feature selection of commands, the image sets of its toolbar descriptions and the stored user
// layout. The manager itself is the application shell's (framework/toolbars).
#pragma once

#include "framework/controls/toolbar/toolbar_resource.h"

#include <cstdint>

namespace Gdiplus {
class Image;
}
class CQFTBCUserChunkClient;

class IQFToolBarManager {
public:
    // The mask toolbar elements are shown for.
    virtual uint32_t GetMode() = 0;
    // Checks the command of the feature set in every registered bar; whether any bar had the key.
    virtual bool SelectFeatureCommand(uint32_t featureKey, uint32_t command) = 0;
    // The feature key of the command in the manager's descriptions, 0 for none.
    virtual uint32_t GetFeatureKey(uint32_t command) = 0;
    // The state image set of a toolbar resource with its eight images (the manager keeps them).
    virtual bool FindStateImageSet(uint32_t resourceId, uint32_t setId, QFToolbarResource::StateImageSet* set,
                                   Gdiplus::Image* images[8]) = 0;
    virtual bool FindPlacedImageSet(uint32_t resourceId, uint32_t setId,
                                    QFToolbarResource::PlacedImageSet* set, Gdiplus::Image* images[8]) = 0;
    // The arrangement block of the current configuration: a copy is kept; Get answers true when
    // there is a non-empty one; Free drops it.
    virtual void StoreUserLayout(const uint8_t* data, size_t size) = 0;
    virtual bool GetUserLayout(const uint8_t** data, size_t* size) = 0;
    virtual void FreeUserLayout() = 0;
    // The clients of user chunks, asked in registration order when a configuration is written
    // and loaded (user_chunk_clients.h).
    virtual void RegisterUserChunkClient(intptr_t group, int32_t id, CQFTBCUserChunkClient* client) = 0;
    virtual void UnregisterUserChunkClient(intptr_t group, int32_t id, CQFTBCUserChunkClient* client) = 0;

protected:
    ~IQFToolBarManager() = default;
};

// The installed manager, or null; toolbars without one use all modes and their own image sets.
IQFToolBarManager* GetToolBarManager();
void SetToolBarManager(IQFToolBarManager* manager);
