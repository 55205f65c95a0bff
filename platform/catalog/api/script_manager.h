// The extension of the framework's script manager ("vuredoru.scriptmanager") through which a
// scripting root hands over the script package it needs (its constants, factories and managers).
#pragma once

#include "platform/catalog/api/dispatch.h"

// Twenty operations after those of mzIUnknown; clients use only the last, which loads a package
// by name (the context and the options may be empty; the two outputs receive nothing here).
struct mzScriptMgrExtI : mzIUnknown {
    MZ_INTERFACE_ID(mzScriptMgrExtI)
    virtual mzStatus reserved1() = 0;
    virtual mzStatus reserved2() = 0;
    virtual mzStatus reserved3() = 0;
    virtual mzStatus reserved4() = 0;
    virtual mzStatus reserved5() = 0;
    virtual mzStatus reserved6() = 0;
    virtual mzStatus reserved7() = 0;
    virtual mzStatus reserved8() = 0;
    virtual mzStatus reserved9() = 0;
    virtual mzStatus reserved10() = 0;
    virtual mzStatus reserved11() = 0;
    virtual mzStatus reserved12() = 0;
    virtual mzStatus reserved13() = 0;
    virtual mzStatus reserved14() = 0;
    virtual mzStatus reserved15() = 0;
    virtual mzStatus reserved16() = 0;
    virtual mzStatus reserved17() = 0;
    virtual mzStatus reserved18() = 0;
    virtual mzStatus reserved19() = 0;
    virtual mzStatus loadPackage(void* context, const mzComStringC& package, const mzComStringC& options,
                                 mzComPtrT<mzIUnknown>& first, mzComPtrT<mzIUnknown>& second) = 0;

protected:
    ~mzScriptMgrExtI() = default;
};
