-- The export manager and its history entries.
local shared = require("package.cadproxy.shared")
local Class, Key = shared.Class, shared.Key

-- Objects of a record per scripting root (the root compared as an object; no root is a root of
-- its own), one list for the session as the framework keeps one.
local function PerRoot(list, root, make)
    for _, entry in ipairs(list) do
        if entry.root == root then return entry end
    end
    if make == nil then return nil end
    local entry = make()
    entry.root = root
    list[#list + 1] = entry
    return entry
end

-- An export history entry: the name, the display name and the format given when it was added, the
-- meta object that stood for its node (GetMetaObject) and its options object.
Class("iface.cadexporthistoryentry", {
    GetName = function(self) return self.name or "" end,
    GetDisplayName = function(self) return self.displayName or "" end,
    GetMetaFileName = function(self) return self.metaFileName or "" end,
    GetFormat = function(self) return self.format or "" end,
    GetSubFormat = function(self) return self.subFormat or "" end,
    GetOptions = function(self) return self.options end,
    GetMetaObject = function(self) return self.meta end,
})

-- The export manager: per scripting root an export mode ("" at first), history entries by name in
-- the order added, callback handlers by their first two texts and CAD-export handlers by their
-- first four, and whether the root is registered. Adding under a name present already answers 0.
local ExportRoots = {}

local function ExportOf(root)
    return PerRoot(ExportRoots, root, function()
        return {mode = "", entries = {}, order = {}, callbacks = {}, exporters = {}, registered = nil}
    end)
end

Class("iface.cadexportmanager", {
    GetExportMode = function(self, root) return ExportOf(root).mode end,
    SetExportMode = function(self, root, mode)
        ExportOf(root).mode = mode
        return 1
    end,
    GetCountHistoryEntries = function(self, root) return #ExportOf(root).order end,
    HasHistoryEntry = function(self, root, name) return ExportOf(root).entries[name] ~= nil end,
    GetHistoryEntries = function(self, root)
        local export, list = ExportOf(root), {}
        for i, name in ipairs(export.order) do list[i] = export.entries[name] end
        return Array(list)
    end,
    GetHistoryEntry = function(self, root, name) return ExportOf(root).entries[name] end,
    AddHistoryEntry = function(self, root, name, format, meta, options)
        local export = ExportOf(root)
        if export.entries[name] ~= nil then return 0 end
        local entry = CreateObject("iface.cadexporthistoryentry")
        entry.name, entry.displayName, entry.format, entry.meta, entry.options = name, name, format, meta, options
        export.entries[name] = entry
        export.order[#export.order + 1] = name
        return 1
    end,
    RemoveHistoryEntry = function(self, root, name)
        local export = ExportOf(root)
        if export.entries[name] == nil then return 0 end
        export.entries[name] = nil
        for i, present in ipairs(export.order) do
            if present == name then
                table.remove(export.order, i)
                break
            end
        end
        return 1
    end,
    AddCallbackHandler = function(self, root, a, b, c, d, handler)
        local key = Key(a, b)
        if ExportOf(root).callbacks[key] ~= nil then return 0 end
        ExportOf(root).callbacks[key] = {c, d, handler}
        return 1
    end,
    RemoveCallbackHandler = function(self, root, a, b)
        local key = Key(a, b)
        if ExportOf(root).callbacks[key] == nil then return 0 end
        ExportOf(root).callbacks[key] = nil
        return 1
    end,
    GetCallbackHandler = function(self, root, a, b)
        local found = ExportOf(root).callbacks[Key(a, b)]
        return found and found[3]
    end,
    AddCadExportHandler = function(self, root, a, b, c, d, e, handler)
        local key = Key(a, b, c, d)
        if ExportOf(root).exporters[key] ~= nil then return 0 end
        ExportOf(root).exporters[key] = {e, handler}
        return 1
    end,
    RemoveCadExportHandler = function(self, root, a, b, c, d)
        local key = Key(a, b, c, d)
        if ExportOf(root).exporters[key] == nil then return 0 end
        ExportOf(root).exporters[key] = nil
        return 1
    end,
    GetCadExportHandler = function(self, root, a, b, c, d)
        local found = ExportOf(root).exporters[Key(a, b, c, d)]
        return found and found[2]
    end,
    RegisterCadInstance = function(self, root, instance)
        ExportOf(root).registered = instance
        return 1
    end,
    UnregisterCadInstance = function(self, root)
        local export = ExportOf(root)
        if export.registered == nil then return 0 end
        export.registered = nil
        return 1
    end,
    Clear = function(self)
        ExportRoots = {}
        return 1
    end,
})

-- The CAD instance meets the catalog: its plug-in runs "RegisterCadInstance" once its scripting
-- root is registered and before it makes its placement manager, "UnregisterCadInstance" as it shuts
-- down. The catalog keeps the instance with its export manager and, where the installation carries
-- the catalog's place-manager dialog (package.cadproxy.placemanager), opens that dialog on the root,
-- so the strategies the placement manager registers next reach it; going, the instance takes its
-- strategies along.
local function PlaceManagerDialog(load)
    if load and CreateObject("vuredoru.scriptmanager").Modules:Load("package.cadproxy.placemanager",
                                                                    "placemanager") == 0 then
        return nil
    end
    local ok, dialog = pcall(CreateObject, "iface.cadplacemanagerdialog")
    if ok then return dialog end
    return nil
end

shared.CatalogCommands.RegisterCadInstance = function(root, command)
    ExportOf(root).registered = root
    local dialog = PlaceManagerDialog(true)
    if dialog ~= nil and dialog:IsOpenOn(root) == 0 then dialog:Open(root) end
    return 1
end

shared.CatalogCommands.UnregisterCadInstance = function(root, command)
    ExportOf(root).registered = nil
    local dialog = PlaceManagerDialog(false)
    if dialog ~= nil and dialog:IsOpenOn(root) ~= 0 then
        dialog:ForgetStrategies()
        dialog:Close()
    end
    return 1
end
