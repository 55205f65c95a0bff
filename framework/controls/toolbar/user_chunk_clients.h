// User chunks: small byte strings other parts of the framework keep in a toolbar configuration,
// each addressed by a group and an id. A client registered with the toolbar manager gives its
// bytes when a configuration is written and gets them back when one is loaded; a load without a
// record for it hands it size 0 and no bytes.
#pragma once

#include "platform/mfc/cmdtarget.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <type_traits>
#include <vector>

class CWnd;

class CQFTBCUserChunkClient {
public:
    // Appends the client's bytes; false or nothing appended stores nothing.
    virtual bool SaveChunk(intptr_t group, int32_t id, std::vector<uint8_t>* buffer) = 0;
    // size 0 with null bytes: the loaded configuration holds no chunk for the client.
    virtual bool RestoreChunk(intptr_t group, int32_t id, size_t size, const uint8_t* bytes) = 0;

protected:
    ~CQFTBCUserChunkClient() = default;
};

// A client of one (group, id): the interface calls reach Save and Restore only for its own pair.
// The group is pointer-sized, as owners pass the address of the window they belong to.
class CQFTBCUserChunkClientImpl : public CQFTBCUserChunkClient {
public:
    CQFTBCUserChunkClientImpl(intptr_t group, int32_t id) : group(group), id(id) {}
    CQFTBCUserChunkClientImpl(const CQFTBCUserChunkClientImpl&) = delete;
    CQFTBCUserChunkClientImpl& operator=(const CQFTBCUserChunkClientImpl&) = delete;
    bool SaveChunk(intptr_t group, int32_t id, std::vector<uint8_t>* buffer) override;
    bool RestoreChunk(intptr_t group, int32_t id, size_t size, const uint8_t* bytes) override;
    // Unregisters from the toolbar manager when group or id is not 0.
    virtual ~CQFTBCUserChunkClientImpl();

    intptr_t group;
    int32_t id;

protected:
    virtual bool Save(std::vector<uint8_t>* buffer) = 0;
    virtual bool Restore(size_t size, const uint8_t* bytes) = 0;
};

// A client of one value kept as its raw bytes (a bool as one byte, 0 or 1).
template <class T> class CUserChunkClient : public CQFTBCUserChunkClientImpl {
    static_assert(std::is_trivially_copyable_v<T>);

public:
    using CQFTBCUserChunkClientImpl::CQFTBCUserChunkClientImpl;
    virtual void GetValue(T& value) = 0;
    virtual void SetValue(const T& value) = 0;

    T initial{};

protected:
    bool Save(std::vector<uint8_t>* buffer) override {
        T value{};
        GetValue(value);
        const auto* bytes = reinterpret_cast<const uint8_t*>(&value);
        buffer->insert(buffer->end(), bytes, bytes + sizeof(T));
        return true;
    }
    // A missing chunk, or one of the wrong length, returns the value to its initial state; only the
    // latter answers false, whatever the current value is.
    bool Restore(size_t size, const uint8_t* bytes) override {
        T wanted = initial;
        bool taken = true;
        if (size != 0) {
            taken = size == sizeof(T) && bytes;
            if (taken) wanted = FromBytes(bytes);
        }
        T current{};
        GetValue(current);
        if (!(current == wanted)) SetValue(wanted);
        return taken;
    }

private:
    static T FromBytes(const uint8_t* bytes) {
        if constexpr (std::is_same_v<T, bool>) {
            return bytes[0] != 0;
        } else {
            T value;
            std::memcpy(&value, bytes, sizeof(T));
            return value;
        }
    }
};

// Records only the check mark an update handler gives.
class CUserChunkClientCMDUI : public CCmdUI {
public:
    void Enable(BOOL) override {}
    // 2 (indeterminate) leaves the state as it is.
    void SetCheck(int check) override {
        if (check != 2) checkState = check != 0;
    }
    void SetRadio(BOOL on) override { checkState = on != FALSE; }
    void SetText(LPCSTR) override {}

    bool checkState = false;
};

// The check state of a command of a window: read through the window's update handler, changed by
// sending it the command (which toggles it).
class CUserChunkClientCMD : public CUserChunkClient<bool> {
public:
    CUserChunkClientCMD(intptr_t group, int32_t id, int32_t commandId, CWnd* target);
    void GetValue(bool& value) override;
    void SetValue(const bool& value) override;

    int32_t commandId;
    CWnd* target; // not owned
};

// The clients of one group, owned; each is registered with the toolbar manager as it is added.
class CQFTBCUserChunkClients {
public:
    explicit CQFTBCUserChunkClients(intptr_t group) : group(group) {}
    // Takes ownership; null is ignored.
    void AddClient(CQFTBCUserChunkClientImpl* client);
    void AddCommandClient(int32_t id, int32_t commandId, CWnd* target);

    intptr_t group;
    std::vector<std::unique_ptr<CQFTBCUserChunkClientImpl>> clients;
};

// Integers inside chunks are written most significant byte first.
void WriteChunkInt32(std::vector<uint8_t>* buffer, int32_t value);
// Reads one written so; the caller has checked that four bytes are there.
int32_t ReadChunkInt32(const uint8_t* bytes);
