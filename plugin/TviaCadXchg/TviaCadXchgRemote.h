// The CAD side of the catalog's remote CAD connection ("vuredoru.remotecadconn"): a connection
// announces the CAD system to the catalog's server applications and hands them an owner object
// whose handlers they call when they insert a part or cancel. A static wait polls a list of
// connections until one of them receives an insertion or a cancellation, or the time-out of the
// option "INTERFACE"/"RemoteCadWaitSeconds" of the application "cadlink" runs out (default 600
// seconds; 0 waits without end).
#pragma once

#include "plugin/TviaCadComm/TviaCadComm.h"
#include "plugin/TviaCore/loader/proxyobj.h"

#include <atomic>
#include <cstdint>
#include <vector>

namespace TviaCadXchg {

class remoteCadConnectionCallbackC;

// The object whose script methods "InsertHandler", "CancelHandler" and "UpdateHandler" the
// connection calls. The counters rise only after a handler returned, so that a waiting thread that
// sees a new count also sees what the handler did. Handlers always run on the thread that created
// the owner (the CAD system's main thread): the connection carries calls from other threads there.
class ownerTargetC : public proxyObjectC {
public:
    ownerTargetC(remoteCadConnectionCallbackC* callback, int anyThread);
    ~ownerTargetC() override;

    int InsertHandler(const mzIDispatchC& object);
    int CancelHandler(const mzIDispatchC& object);
    int UpdateHandler(const mzIDispatchC& object);

    int32_t insertCount() const { return insertCount_.load(std::memory_order_acquire); }
    int32_t cancelCount() const { return cancelCount_.load(std::memory_order_acquire); }
    // The callback goes: handlers called later do nothing and answer 0.
    void detach() { callback_.store(nullptr, std::memory_order_release); }

    static const proxyTypeDescriptorC* staticTypeInfo();
    const proxyTypeDescriptorC* getStaticTypeInfo() const override { return staticTypeInfo(); }

private:
    std::atomic<int32_t> insertCount_{0};
    std::atomic<int32_t> cancelCount_{0};
    std::atomic<remoteCadConnectionCallbackC*> callback_;
};

class remoteCadConnectionCallbackC : public mzComServerStateEventC {
public:
    remoteCadConnectionCallbackC();
    ~remoteCadConnectionCallbackC() override;
    remoteCadConnectionCallbackC(const remoteCadConnectionCallbackC&) = delete;
    remoteCadConnectionCallbackC& operator=(const remoteCadConnectionCallbackC&) = delete;

    mzStatus serverDone() override;
    // What an insertion, a cancellation or an update does; 1 here.
    virtual int onInsert(const mzIDispatchC& object);
    virtual int onCancel(const mzIDispatchC& object);
    virtual int onUpdate(const mzIDispatchC& object);

    // Creates, configures and registers the connection; true when "Register" answered nonzero.
    bool initCadConnection(const mzComStringC& cadName, const mzComStringC& cadDescription,
                           const mzComStringC& formatName, const mzComStringC& formatVersion,
                           TviaComApi::DictionaryObj& options, int anyThread);
    bool initCadConnection(const mzComStringC& cadName, const mzComStringC& cadDescription,
                           const mzComStringC& formatName, const mzComStringC& formatVersion, int anyThread);
    // cadName is cadDescription.
    bool initCadConnection(const mzComStringC& cadDescription, const mzComStringC& formatName,
                           const mzComStringC& formatVersion, int anyThread);
    // Unregisters and lets go of the connection and the owner; true at once without a connection.
    bool terminateCadConnection();
    void enable();
    void disable();
    // The number of connected server applications; 0 without a connection.
    int connected();
    mzComVariantArrayC getServerApplications();
    bool activateServerApplications(int value);
    void addOption(const mzComStringC& name, const mzComVariantC& value);
    void resetOptions();
    mzComStringC getOutFormat();
    mzComStringC getOutVersion();
    // Lets the inserted object write the target; 1 when "Export" answered nonzero and the target
    // exists afterwards. The target is written beside itself first and replaces the old file only
    // once the new one exists, so a failed export keeps what was there.
    int exportFile(const mzIDispatchC& object, const mzComStringC& targetFile);
    int exportFile(const mzIDispatchC& object, const mzComStringC& targetFile, const mzComStringC& second,
                   const mzComStringC& third);

    // The index of the first connection that received an insertion, -1 for a cancellation, when
    // no connection stays connected, or when the time-out ran out.
    static int waitRemoteCadConnectionComplete(std::vector<remoteCadConnectionCallbackC*>& handler);

    // Whether the object handed in comes from a server application this connection lists.
    bool listsSenderOf(const mzIDispatchC& object);
    ownerTargetC* ownerObject() const { return owner_.load(std::memory_order_acquire); }
    const mzIDispatchC& connectionObject() const { return connection_; }

private:
    // Replaces the owner (one reference held); the previous one is detached and released.
    void setOwner(ownerTargetC* owner);
    int exportInto(const mzIDispatchC& object, const mzComStringC& targetFile,
                   const mzComVariantArrayC& arguments);

    std::atomic<ownerTargetC*> owner_{nullptr};
    mzIDispatchC connection_;
};

} // namespace TviaCadXchg
