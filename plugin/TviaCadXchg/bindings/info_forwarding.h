// Forwarding objects of start and proxy information: descriptions of how a CAD instance starts and
// of one CAD proxy package. Both take calls by name on any thread and call their script object
// from that thread, without marshalling; whether the script object may be called so is the
// catalog's to ensure.
#pragma once

#include "plugin/TviaCadXchg/bindings/forwarding.h"

namespace TviaCadProxies {

class cadStartInfoVBSC : public cadStartInfoC {
public:
    explicit cadStartInfoVBSC(const mzIDispatchC& object) : m_dispatch(object) {}

    mzIDispatchC getDispatch() override { return m_dispatch; }
#define TVIA_CAD_MEMBERS "plugin/TviaCadXchg/bindings/members/cadStartInfo.inc"
#include "plugin/TviaCadXchg/bindings/forward_members.inc"
    uint32_t SetProxyName(const mzComStringC& name) override {
        return status("SetProxyName", name);
    }
    uint32_t SetConfigurationName(const mzComStringC& name) override {
        return status("SetConfigurationName", name);
    }
    uint32_t SetRequestLevel(int32_t level) override {
        return status("SetRequestLevel", level);
    }
    uint32_t SetCadStartupCommand(const mzComStringC& command) override {
        return status("SetCadStartupCommand", command);
    }
    uint32_t SetCadStartupParameters(const mzComStringC& parameters) override {
        return status("SetCadStartupParameters", parameters);
    }
    uint32_t SetCadWorkingDirectory(const mzComStringC& directory) override {
        return status("SetCadWorkingDirectory", directory);
    }
    uint32_t SetCadTimeout(int32_t timeout) override {
        return status("SetCadTimeout", timeout);
    }
    // Whatever object the answer holds, unchecked: an empty or plain answer is a null object.
    mzIDispatchC GetEnhancedProperties() override {
        return dispatchPtrFromVariant(forwardRaw(m_dispatch, "GetEnhancedProperties"));
    }
    uint32_t SetEnhancedProperties(const mzIDispatchC& properties) override {
        return status("SetEnhancedProperties", variantFromDispatchPtr(properties));
    }

private:
    template <class A> uint32_t status(const char* method, const A& argument) {
        return static_cast<uint32_t>(forwardTyped<int32_t>(m_dispatch, method, argument));
    }
    mzIDispatchC m_dispatch;
};

class cadProxyInfoVBSC : public cadProxyInfoC {
public:
    explicit cadProxyInfoVBSC(const mzIDispatchC& object) : m_dispatch(object) { clearThreadAffinity(); }

    mzIDispatchC getDispatch() override { return m_dispatch; }
#define TVIA_CAD_MEMBERS "plugin/TviaCadXchg/bindings/members/cadProxyInfo.inc"
#include "plugin/TviaCadXchg/bindings/forward_members.inc"
    pageMemC<mzComStringC> GetProxyPackages() override {
        return texts("GetProxyPackages");
    }
    pageMemC<mzComStringC> GetExtensions() override {
        return texts("GetExtensions");
    }
    pageMemC<mzComStringC> GetExportFormats() override {
        return texts("GetExportFormats");
    }
    pageMemC<mzComStringC> GetImportFormats() override {
        return texts("GetImportFormats");
    }

private:
    pageMemC<mzComStringC> texts(const char* method) {
        return textList(forwardTyped<mzComVariantArrayC>(m_dispatch, method));
    }
    mzIDispatchC m_dispatch;
};

} // namespace TviaCadProxies
