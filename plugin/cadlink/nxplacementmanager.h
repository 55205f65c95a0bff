// The NX side of the catalog's interactive placement: one manager per NX process. It configures the
// catalog's place-manager dialog, creates the six placement strategies and registers them, and keeps
// the two pieces of state that the native placement and the flexible-assembly step share. Scripts
// reach it as "iface.placement"; the dialog calls back into it through "OnDialogClosed".
#pragma once

#include "plugin/TviaCadXchg/TviaCadXchgPlacementManager.h"
#include "plugin/TviaCore/loader/proxy_ptr.h"
#include "plugin/TviaCore/mzcomstring.h"
#include "plugin/TviaMetaApi/common/pagemem.h"

class nxPlacementManager final : public TviaCadXchg::cadPlacementManager2C {
public:
    nxPlacementManager();
    ~nxPlacementManager() override;

    // The process's manager, created and initialised on the first call; later calls answer the same
    // manager without initialising it again.
    static ProxyPtrT<nxPlacementManager> InitInstance();
    // The process's manager; empty before InitInstance and after Teardown.
    static ProxyPtrT<nxPlacementManager> Instance();
    // Deinitialises the manager and lets the process's reference go; nothing without a manager.
    static void Teardown();

    // Configures the dialog and registers the strategies: 0, or 1 when the framework environment is
    // not there (nothing is configured then).
    unsigned int Initialize();
    // Unregisters the strategies and resets the dialog; without a connection only empties the placed
    // part's name. 0.
    unsigned int Deinitialize();
    // The dialog closed: the strategies stay registered. 0.
    unsigned int OnDialogClosed() override;

    // Whether the base holds a scripting root, that is whether the dialog is configured.
    bool isConnected() const;

    // The strategies in creation order, one reference each until the manager goes.
    pageMemC<ProxyPtrT<TviaCadXchg::cadPlacementStrategyC>> m_strategies;
    // Whether a placed component is to be made flexible; set from the placed document's creation
    // options by the strategies and the native placement.
    bool m_createFlexibleAssemblies = false;
    // The file name of the part the native placement is placing; written by the manual strategy,
    // read and emptied by the native placement's state-change callback.
    mzComStringC m_placedPartName;

    static const proxyTypeDescriptorC* staticTypeInfo();
    const proxyTypeDescriptorC* getStaticTypeInfo() const override { return staticTypeInfo(); }

private:
    bool connected_ = false;
};
