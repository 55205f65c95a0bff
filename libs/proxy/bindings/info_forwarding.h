// Forwarding objects of start and proxy information: descriptions of how a CAD instance starts and
// of one CAD proxy package. Both take calls by name on any thread and call their script object
// from that thread, without marshalling; whether the script object may be called so is the
// catalog's to ensure.
#pragma once

#include "libs/proxy/bindings/forwarding.h"

namespace TviaCadProxies {

class cadStartInfoVBSC : public cadStartInfoC {
public:
    explicit cadStartInfoVBSC(const mzIDispatchC& object) : m_dispatch(object) {}

    mzIDispatchC getDispatch() override { return m_dispatch; }
    mzComStringC GetProxyName() override { return forwardTyped<mzComStringC>(m_dispatch, "GetProxyName"); }
    uint32_t SetProxyName(const mzComStringC& name) override { return status("SetProxyName", name); }
    mzComStringC GetConfigurationName() override {
        return forwardTyped<mzComStringC>(m_dispatch, "GetConfigurationName");
    }
    uint32_t SetConfigurationName(const mzComStringC& name) override {
        return status("SetConfigurationName", name);
    }
    int32_t GetRequestLevel() override { return forwardTyped<int32_t>(m_dispatch, "GetRequestLevel"); }
    uint32_t SetRequestLevel(int32_t level) override { return status("SetRequestLevel", level); }
    mzComStringC GetCadStartupCommand() override {
        return forwardTyped<mzComStringC>(m_dispatch, "GetCadStartupCommand");
    }
    uint32_t SetCadStartupCommand(const mzComStringC& command) override {
        return status("SetCadStartupCommand", command);
    }
    mzComStringC GetCadStartupParameters() override {
        return forwardTyped<mzComStringC>(m_dispatch, "GetCadStartupParameters");
    }
    uint32_t SetCadStartupParameters(const mzComStringC& parameters) override {
        return status("SetCadStartupParameters", parameters);
    }
    mzComStringC GetCadWorkingDirectory() override {
        return forwardTyped<mzComStringC>(m_dispatch, "GetCadWorkingDirectory");
    }
    uint32_t SetCadWorkingDirectory(const mzComStringC& directory) override {
        return status("SetCadWorkingDirectory", directory);
    }
    int32_t GetCadTimeout() override { return forwardTyped<int32_t>(m_dispatch, "GetCadTimeout"); }
    uint32_t SetCadTimeout(int32_t timeout) override { return status("SetCadTimeout", timeout); }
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
    mzComStringC GetProxyName() override { return forwardTyped<mzComStringC>(m_dispatch, "GetProxyName"); }
    mzComStringC GetCadName() override { return forwardTyped<mzComStringC>(m_dispatch, "GetCadName"); }
    int32_t GetCountProxyPackages() override {
        return forwardTyped<int32_t>(m_dispatch, "GetCountProxyPackages");
    }
    pageMemC<mzComStringC> GetProxyPackages() override { return texts("GetProxyPackages"); }
    mzComStringC GetProxyPackage(int32_t index) override {
        return forwardTyped<mzComStringC>(m_dispatch, "GetProxyPackage", index);
    }
    int32_t LoadProxyPackages() override { return forwardTyped<int32_t>(m_dispatch, "LoadProxyPackages"); }
    int32_t GetCountExtensions() override { return forwardTyped<int32_t>(m_dispatch, "GetCountExtensions"); }
    pageMemC<mzComStringC> GetExtensions() override { return texts("GetExtensions"); }
    mzComStringC GetExtension(int32_t index) override {
        return forwardTyped<mzComStringC>(m_dispatch, "GetExtension", index);
    }
    int32_t GetCountExportFormats() override {
        return forwardTyped<int32_t>(m_dispatch, "GetCountExportFormats");
    }
    pageMemC<mzComStringC> GetExportFormats() override { return texts("GetExportFormats"); }
    mzComStringC GetExportFormat(int32_t index) override {
        return forwardTyped<mzComStringC>(m_dispatch, "GetExportFormat", index);
    }
    mzComStringC GetExportOptions(const mzComStringC& text) override {
        return forwardTyped<mzComStringC>(m_dispatch, "GetExportOptions", text);
    }
    int32_t GetCountImportFormats() override {
        return forwardTyped<int32_t>(m_dispatch, "GetCountImportFormats");
    }
    pageMemC<mzComStringC> GetImportFormats() override { return texts("GetImportFormats"); }
    mzComStringC GetImportFormat(int32_t index) override {
        return forwardTyped<mzComStringC>(m_dispatch, "GetImportFormat", index);
    }
    mzComStringC GetImportOptions(const mzComStringC& text) override {
        return forwardTyped<mzComStringC>(m_dispatch, "GetImportOptions", text);
    }
    int32_t GetImportVisible(const mzComStringC& text) override {
        return forwardTyped<int32_t>(m_dispatch, "GetImportVisible", text);
    }
    int32_t GetCountStartConfigurations() override {
        return forwardTyped<int32_t>(m_dispatch, "GetCountStartConfigurations");
    }
    pageMemC<ProxyPtrT<cadStartInfoC>> GetStartConfigurations() override {
        return proxyList<cadStartInfoC>(
            forwardTyped<mzComVariantArrayC>(m_dispatch, "GetStartConfigurations"));
    }
    ProxyPtrT<cadStartInfoC> GetDefaultStartConfiguration() override {
        return variantToProxy<cadStartInfoC>(forwardRaw(m_dispatch, "GetDefaultStartConfiguration"));
    }
    bool HasStartConfiguration(const mzComStringC& name) override {
        return forwardTyped<bool>(m_dispatch, "HasStartConfiguration", name);
    }
    ProxyPtrT<cadStartInfoC> GetStartConfiguration(const mzComStringC& name) override {
        return variantToProxy<cadStartInfoC>(forwardRaw(m_dispatch, "GetStartConfiguration", name));
    }

private:
    pageMemC<mzComStringC> texts(const char* method) {
        return textList(forwardTyped<mzComVariantArrayC>(m_dispatch, method));
    }
    mzIDispatchC m_dispatch;
};

} // namespace TviaCadProxies
