-- The CAD manager: start descriptions, the proxy description and the running instances.
local shared = require("package.cadproxy.shared")
local Class, Names = shared.Class, shared.Names

-- A start description: every field readable and writable, the setters answering 0. The
-- enhanced properties are an object or nothing.
local StartFields = {"ProxyName", "ConfigurationName", "RequestLevel", "CadStartupCommand",
                     "CadStartupParameters", "CadWorkingDirectory", "CadTimeout", "EnhancedProperties"}
local StartInfo = {}
StartInfo.__index = StartInfo
for _, field in ipairs(StartFields) do
    StartInfo["Get" .. field] = function(self) return self.fields[field] end
    StartInfo["Set" .. field] = function(self, value)
        self.fields[field] = value
        return 0
    end
end

local function NewStartInfo(fields)
    local copy = {ProxyName = "", ConfigurationName = "", RequestLevel = 0, CadStartupCommand = "",
                  CadStartupParameters = "", CadWorkingDirectory = "", CadTimeout = 0}
    for k, v in pairs(fields or {}) do copy[k] = v end
    return Dispatch(setmetatable({fields = copy}, StartInfo))
end
StartInfo.Copy = function(self) return NewStartInfo(self.fields) end

RegisterClass("iface.cadstartinfo", Dispatch{Create = function(self) return NewStartInfo() end})

-- A CAD proxy description: the one proxy "NX" of this installation, with its packages, file
-- extensions, formats with their option texts, and two start configurations ("default", the
-- default one, and "batch"). Indices count from 0; one out of range answers "".
local function ItemOf(list, index)
    if math.type(index) ~= "integer" then return "" end
    return list[index + 1] or ""
end

local ProxyInfo = {}
ProxyInfo.__index = ProxyInfo
function ProxyInfo:GetProxyName() return self.proxyName end
function ProxyInfo:GetCadName() return self.cadName end
function ProxyInfo:GetCountProxyPackages() return #self.packages end
function ProxyInfo:GetProxyPackages() return Names(self.packages) end
function ProxyInfo:GetProxyPackage(index) return ItemOf(self.packages, index) end
function ProxyInfo:LoadProxyPackages() return #self.packages end
function ProxyInfo:GetCountExtensions() return #self.extensions end
function ProxyInfo:GetExtensions() return Names(self.extensions) end
function ProxyInfo:GetExtension(index) return ItemOf(self.extensions, index) end
function ProxyInfo:GetCountExportFormats() return #self.exportFormats end
function ProxyInfo:GetExportFormats() return Names(self.exportFormats) end
function ProxyInfo:GetExportFormat(index) return ItemOf(self.exportFormats, index) end
function ProxyInfo:GetExportOptions(format) return "export:" .. format end
function ProxyInfo:GetCountImportFormats() return #self.importFormats end
function ProxyInfo:GetImportFormats() return Names(self.importFormats) end
function ProxyInfo:GetImportFormat(index) return ItemOf(self.importFormats, index) end
function ProxyInfo:GetImportOptions(format) return "import:" .. format end
function ProxyInfo:GetImportVisible(format)
    for _, present in ipairs(self.importFormats) do
        if present == format then return 1 end
    end
    return 0
end
function ProxyInfo:GetCountStartConfigurations() return #self.configurations end
function ProxyInfo:GetStartConfigurations() return Array(table.move(self.configurations, 1, #self.configurations, 1, {})) end
function ProxyInfo:GetDefaultStartConfiguration() return self.configurations[1] end
function ProxyInfo:GetStartConfiguration(name)
    for _, configuration in ipairs(self.configurations) do
        if configuration:GetConfigurationName() == name then return configuration end
    end
    return nil
end
function ProxyInfo:HasStartConfiguration(name) return self:GetStartConfiguration(name) ~= nil end

local function NewProxyInfo()
    local info = {proxyName = "NX", cadName = "NX", packages = {"package.cadproxy.core"},
                  extensions = {".prt", ".asm"}, exportFormats = {"STEP", "IGES"}, importFormats = {"STEP"}}
    info.configurations = {
        NewStartInfo{ProxyName = "NX", ConfigurationName = "default", RequestLevel = 1, CadTimeout = 60},
        NewStartInfo{ProxyName = "NX", ConfigurationName = "batch", RequestLevel = 2, CadTimeout = 600,
                     CadStartupParameters = "-batch"},
    }
    return Dispatch(setmetatable(info, ProxyInfo))
end

RegisterClass("iface.cadproxyinfo", Dispatch{Create = function(self) return NewProxyInfo() end})

-- The CAD manager, "iface.cadmanager": the proxy descriptions (the one "NX" proxy) and the running
-- instances, which are scripting roots. StartCadInstance makes a script scripting root
-- ("iface.cadscriptingroot") named by the start description's proxy and appends it; the instance
-- that a test adds with AddCadInstance counts as running too. An instance is found by its CAD name
-- or by its identifier GetCadUniqueIdentifier would give (name "_" process id). Request levels and
-- the exclusive values are accepted and not interpreted.
local Instances = {}

local function InstanceIdentifier(instance)
    return instance:GetCadName() .. "_" .. tostring(instance:GetCadProcessId())
end

local function FindInstance(test)
    for _, instance in ipairs(Instances) do
        if test(instance) then return instance end
    end
    return nil
end

local function RemoveInstance(instance)
    for i, present in ipairs(Instances) do
        if present == instance then
            table.remove(Instances, i)
            return 1
        end
    end
    return 0
end

Class("iface.cadmanager", {
    Proxy = function(self)
        local proxy = rawget(self, "proxy")
        if proxy == nil then
            proxy = NewProxyInfo()
            self.proxy = proxy
        end
        return proxy
    end,
    GetCadInstances = function(self) return Array(table.move(Instances, 1, #Instances, 1, {})) end,
    GetCadInstancesReqLevel = function(self, level) return self:GetCadInstances() end,
    GetCadInstancesByCadName = function(self, name)
        local list = {}
        for _, instance in ipairs(Instances) do
            if instance:GetCadName() == name then list[#list + 1] = instance end
        end
        return Array(list)
    end,
    GetCadInstancesByCadNameReqLevel = function(self, name, level) return self:GetCadInstancesByCadName(name) end,
    GetCadInstanceByCadIdentifier = function(self, identifier)
        return FindInstance(function(instance) return InstanceIdentifier(instance) == identifier end)
    end,
    GetCadInstance = function(self, name)
        return FindInstance(function(instance) return instance:GetCadName() == name end)
    end,
    GetProxyInfos = function(self) return Array({self:Proxy()}) end,
    GetProxyInfo = function(self, name)
        if name == self:Proxy():GetProxyName() then return self:Proxy() end
        return nil
    end,
    -- Without a name every proxy's packages, with one that proxy's; answers 1, or 0 for an unknown
    -- proxy.
    LoadProxyPackages = function(self, name)
        if name ~= nil and name ~= self:Proxy():GetProxyName() then return 0 end
        return 1
    end,
    GetExportFormats = function(self) return self:Proxy():GetExportFormats() end,
    GetImportFormats = function(self) return self:Proxy():GetImportFormats() end,
    GetCadStartInfos = function(self) return self:Proxy():GetStartConfigurations() end,
    GetCadStartInfosByCadName = function(self, name)
        if name ~= self:Proxy():GetCadName() then return Array({}) end
        return self:Proxy():GetStartConfigurations()
    end,
    GetSpecificCadStartInfo = function(self, proxy, configuration)
        local info = self:GetProxyInfo(proxy)
        return info and info:GetStartConfiguration(configuration)
    end,
    GetDefaultCadStartInfo = function(self, proxy)
        local info = self:GetProxyInfo(proxy)
        return info and info:GetDefaultStartConfiguration()
    end,
    CreateCadStartInfo = function(self) return NewStartInfo() end,
    CreateCadStartInfoFromTemplate = function(self, proxy, configuration)
        local template = self:GetSpecificCadStartInfo(proxy, configuration)
        return template and template:Copy()
    end,
    StartCadInstance = function(self, startInfo)
        if startInfo == nil or startInfo == Null then return nil end
        local instance = CreateObject("iface.cadscriptingroot")
        instance:SetCadName(startInfo:GetProxyName())
        Instances[#Instances + 1] = instance
        return instance
    end,
    StartCadInstanceExclusive = function(self, value, startInfo) return self:StartCadInstance(startInfo) end,
    TerminateCadInstance = function(self, instance)
        if instance == nil or instance == Null then return 0 end
        return RemoveInstance(instance)
    end,
    TerminateCadInstanceExclusive = function(self, value, instance) return self:TerminateCadInstance(instance) end,
    AcquireCadInstance = function(self, value, instance)
        return FindInstance(function(present) return present == instance end) and 1 or 0
    end,
    ReleaseCadInstance = function(self, value, instance) return self:AcquireCadInstance(value, instance) end,
    AcquireCadInstanceByCadIdentifier = function(self, value, identifier)
        return self:GetCadInstanceByCadIdentifier(identifier)
    end,
    AcquireCadInstanceByCadName = function(self, value1, name, value2) return self:GetCadInstance(name) end,
    AddCadInstance = function(self, instance)
        Instances[#Instances + 1] = instance
        return #Instances
    end,
    Clear = function(self)
        Instances = {}
        return 1
    end,
})
