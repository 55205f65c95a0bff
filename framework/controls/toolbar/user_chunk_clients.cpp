/*
 * Ties values of the framework to chunks of a toolbar configuration. CQFTBCUserChunkClients owns
 * its clients and registers each non-zero pair of group and id with the toolbar manager; the
 * client's destructor undoes that. Save and restore calls are checked against the pair before they
 * reach the client's own Save and Restore. The command client reads its value through the window's
 * update handler and changes it by sending the command.
 */
#include "framework/controls/toolbar/user_chunk_clients.h"

#include "framework/controls/toolbar/toolbar_manager.h"
#include "platform/base/big_endian.h"
#include "platform/mfc/wnd.h"

bool CQFTBCUserChunkClientImpl::SaveChunk(intptr_t chunkGroup, int32_t chunkId,
                                          std::vector<uint8_t>* buffer) {
    return chunkGroup == group && chunkId == id && buffer && Save(buffer);
}

bool CQFTBCUserChunkClientImpl::RestoreChunk(intptr_t chunkGroup, int32_t chunkId, size_t size,
                                             const uint8_t* bytes) {
    return chunkGroup == group && chunkId == id && Restore(size, bytes);
}

// group and id must still be those used at registration, or another pair is unregistered.
CQFTBCUserChunkClientImpl::~CQFTBCUserChunkClientImpl() {
    if (group != 0 || id != 0)
        if (IQFToolBarManager* manager = GetToolBarManager())
            manager->UnregisterUserChunkClient(group, id, this);
    group = 0;
    id = 0;
}

CUserChunkClientCMD::CUserChunkClientCMD(intptr_t group, int32_t id, int32_t commandId, CWnd* target)
    : CUserChunkClient<bool>(group, id), commandId(commandId), target(target) {
    // The check state at construction becomes the value that a missing chunk restores. target and
    // commandId are already set here, as GetValue needs them.
    CUserChunkClientCMD::GetValue(initial);
}

void CUserChunkClientCMD::GetValue(bool& value) {
    CUserChunkClientCMDUI ui;
    ui.m_nID = static_cast<UINT>(commandId);
    ui.m_pOther = target;
    // Without a target, or when the handler sets no check, the value reads as false.
    if (target) ui.DoUpdate(target, TRUE);
    value = ui.checkState;
}

void CUserChunkClientCMD::SetValue(const bool& value) {
    bool current = false;
    GetValue(current);
    // The command toggles, so sending it when the state already matches would turn it the wrong
    // way.
    if (current == value || !target) return;
    target->SendMessage(WM_COMMAND, static_cast<WPARAM>(static_cast<UINT>(commandId)), 0);
}

void CQFTBCUserChunkClients::AddClient(CQFTBCUserChunkClientImpl* client) {
    if (!client) return;
    clients.emplace_back(client);
    // A client with the pair 0, 0 is owned but not registered, matching the test in the
    // destructor.
    if (client->group != 0 || client->id != 0)
        if (IQFToolBarManager* manager = GetToolBarManager())
            manager->RegisterUserChunkClient(client->group, client->id, client);
}

void CQFTBCUserChunkClients::AddCommandClient(int32_t id, int32_t commandId, CWnd* target) {
    AddClient(new CUserChunkClientCMD(group, id, commandId, target));
}

void WriteChunkInt32(std::vector<uint8_t>* buffer, int32_t value) {
    // The cast keeps the bits: -2 is stored as FF FF FF FE.
    platform::base::AppendU32BE(*buffer, static_cast<uint32_t>(value));
}

int32_t ReadChunkInt32(const uint8_t* bytes) {
    return static_cast<int32_t>(platform::base::LoadU32BE(bytes));
}
