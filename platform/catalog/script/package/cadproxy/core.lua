-- The catalog's own objects as stand-ins: the package hand-over runs this file once, and it
-- registers each class with the component engine. Every object is a Dispatch table, so its calls
-- are recorded; names are answered without regard to case.

local function Class(name, methods)
    methods.__index = methods
    RegisterClass(name, Dispatch{
        Create = function(self)
            return Dispatch(setmetatable({}, methods))
        end,
    })
end

-- Names and codes of the constant factory. The codes are deliberately not contiguous and not in
-- name order, so that a caller that assumes either shows it.
local Constants = {
    AttributeClass = {
        order = {"CAD", "PLM", "TVIA", "CUSTOM", "PARAMETER", "DIMENSION", "PROPERTY", "CONTAINER", "SPECIAL",
                 "FILEINFO", "PHYSICAL", "FAMILY"},
        codes = {CAD = 0x1, PLM = 0x2, TVIA = 0x4, CUSTOM = 0x8, PARAMETER = 0x10, DIMENSION = 0x20,
                 PROPERTY = 0x40, CONTAINER = 0x80, SPECIAL = 0x100, FILEINFO = 0x200, PHYSICAL = 0x400,
                 FAMILY = 0x800},
    },
    AttributeType = {
        order = {"INVALID", "UNKNOWN", "BOOL", "SINT", "UINT", "DOUBLE", "STRING", "REFERENCE", "CONTAINER",
                 "DISPATCH", "VECTOR2D", "VECTOR3D"},
        codes = {INVALID = -1, UNKNOWN = 0, BOOL = 3, SINT = 5, UINT = 6, DOUBLE = 8, STRING = 11, REFERENCE = 13,
                 CONTAINER = 20, DISPATCH = 21, VECTOR2D = 30, VECTOR3D = 31},
    },
    ModelType = {
        order = {"INVALID", "UNKNOWN", "PART", "ASSEMBLY", "DRAWING"},
        codes = {INVALID = -1, UNKNOWN = 0, PART = 2, ASSEMBLY = 4, DRAWING = 8},
    },
    RepresentationType = {
        order = {"INVALID", "UNKNOWN", "GENERIC", "FAMILYINSTANCE", "SOLID", "SECTION", "LEVELOFDETAIL", "STATIC",
                 "DYNAMIC", "EXPLOSION"},
        codes = {INVALID = -1, UNKNOWN = 0, GENERIC = 1, FAMILYINSTANCE = 3, SOLID = 5, SECTION = 7,
                 LEVELOFDETAIL = 9, STATIC = 16, DYNAMIC = 32, EXPLOSION = 64},
    },
    FeatureStatus = {
        order = {"INVALID", "UNKNOWN", "REGENERATED", "UNREGENERATED", "FAILED", "INCOMPLETE", "SUPPRESSED",
                 "HIDDEN"},
        codes = {INVALID = -1, UNKNOWN = 0, REGENERATED = 1, UNREGENERATED = 2, FAILED = 4, INCOMPLETE = 8,
                 SUPPRESSED = 16, HIDDEN = 32},
    },
}

local function ConstantOf(category, name)
    local code = Constants[category].codes[name]
    if code == nil then
        error(Exception{Number = 1, Source = "iface.cadconstantfactory",
                        Description = "no " .. category .. " constant '" .. tostring(name) .. "'"})
    end
    return code
end

local function NamesOf(category)
    return Array(table.move(Constants[category].order, 1, #Constants[category].order, 1, {}))
end

Class("iface.cadconstantfactory", {
    GetAttributeClassConstant = function(self, name) return ConstantOf("AttributeClass", name) end,
    GetAttributeTypeConstant = function(self, name) return ConstantOf("AttributeType", name) end,
    GetFeatureStatusConstant = function(self, name) return ConstantOf("FeatureStatus", name) end,
    GetModelTypeConstant = function(self, name) return ConstantOf("ModelType", name) end,
    GetRepresentationTypeConstant = function(self, name) return ConstantOf("RepresentationType", name) end,
    GetAttributeClasses = function(self) return NamesOf("AttributeClass") end,
    GetAttributeTypes = function(self) return NamesOf("AttributeType") end,
    GetFeatureStates = function(self) return NamesOf("FeatureStatus") end,
    GetModelTypes = function(self) return NamesOf("ModelType") end,
    GetRepresentationTypes = function(self) return NamesOf("RepresentationType") end,
})

-- One table of builders for every object factory, as the framework keeps one per session.
local Builders = {}

Class("iface.cadobjectfactory", {
    -- (root, name, builder) or (name, builder)
    RegisterBuilder = function(self, ...)
        local n = select("#", ...)
        local name, builder = select(n - 1, ...)
        if type(name) ~= "string" or builder == nil then return 0 end
        Builders[name] = builder
        return 1
    end,
    -- (root, name) or (name)
    UnregisterBuilder = function(self, ...)
        local name = select(select("#", ...), ...)
        if Builders[name] == nil then return 0 end
        Builders[name] = nil
        return 1
    end,
    GetBuilderNames = function(self)
        local names = {}
        for name in pairs(Builders) do names[#names + 1] = name end
        table.sort(names)
        return Array(names)
    end,
    -- A registered builder makes the object with its Create; any other name is a class.
    Build = function(self, name)
        local builder = Builders[name]
        if builder ~= nil then return builder:Create() end
        return CreateObject(name)
    end,
    createInProcesObject = function(self, name) return CreateObject(name) end,
    getInProcessObject = function(self, name) return GetObject(name) end,
})

Class("iface.cadinstanceref", {
    SetRef = function(self, ref)
        self.ref = ref
        return 1
    end,
    GetRef = function(self) return self.ref end,
    Enable = function(self)
        self.enabled = true
        return 1
    end,
    Disable = function(self)
        self.enabled = false
        return 1
    end,
    IsEnabled = function(self) return self.enabled == true end,
})

-- A script exception object whose fields are set as properties.
Class("vuredoru.exception", {Number = 0, Source = "", Description = ""})

-- A growing list of values.
Class("vuredoru.array", {
    Add = function(self, value)
        self.n = (self.n or 0) + 1
        self[self.n] = value
        return self.n
    end,
    Count = function(self) return self.n or 0 end,
    Item = function(self, index)
        if math.type(index) ~= "integer" or index < 0 or index >= (self.n or 0) then
            error(Exception{Number = 9, Source = "vuredoru.array", Description = "index out of range"})
        end
        return self[index + 1]
    end,
    Items = function(self) return Array(table.move(self, 1, self.n or 0, 1, {n = self.n or 0})) end,
})

-- A 4x4 matrix, the identity at first; rows and columns count from 0.
Class("vuredoru.matrix4x4", {
    Get = function(self, row, column)
        local m = rawget(self, "m")
        if m then return m[row * 4 + column + 1] end
        return row == column and 1.0 or 0.0
    end,
    Set = function(self, row, column, value)
        local m = rawget(self, "m")
        if not m then
            m = {}
            for i = 0, 15 do m[i + 1] = (i // 4 == i % 4) and 1.0 or 0.0 end
            self.m = m
        end
        m[row * 4 + column + 1] = value + 0.0
        return 1
    end,
})

-- The call logs below are read by tests only; over a long session each keeps the most recent
-- calls (at least CallLogLimit of them), so that a log does not grow without limit.
local CallLogLimit = 1000

-- Keeps the newest CallLogLimit entries of a full log of n.
local function Trim(log, n)
    table.move(log, n - CallLogLimit + 1, n, 1)
    for i = n, CallLogLimit + 1, -1 do log[i] = nil end
end

local function Remember(log, entry)
    local n = #log + 1
    log[n] = entry
    if n >= 2 * CallLogLimit then Trim(log, n) end
end

-- Recording stand-ins of two framework services. Every object of a class shares one record, so a
-- test reaches the calls of the objects that native code made: Calls() gives "Name(arg,...)"
-- texts, oldest first; Answer(name, value) sets what a method answers from then on (nil at first).
local function RecordingClass(name, methods)
    local record = {calls = {}, answers = {}}
    local function Text(value)
        if type(value) == "table" then return "object" end
        return tostring(value)
    end
    local members = {
        Calls = function(self) return Array(table.move(record.calls, 1, #record.calls, 1, {})) end,
        Answer = function(self, method, value)
            record.answers[method] = value
            return 1
        end,
        Reset = function(self)
            record.calls, record.answers = {}, {}
            return 1
        end,
    }
    for _, method in ipairs(methods) do
        members[method] = function(self, ...)
            local texts = {}
            for i = 1, select("#", ...) do texts[i] = Text((select(i, ...))) end
            Remember(record.calls, method .. "(" .. table.concat(texts, ",") .. ")")
            return record.answers[method]
        end
    end
    Class(name, members)
end

RecordingClass("iface.cadattributeutils", {
    "GetAttributes", "GetAttributesRecursive", "GetAttributesFiltered", "GetAttributesFilteredRecursive",
    "GetAttributesByName", "GetAttributesByNameRecursive", "GetAttributesByNameFiltered",
    "GetAttributesByNameFilteredRecursive", "GetModelRepresentationAttributesCombined",
})

RecordingClass("iface.cadnativecheckin", {
    "BindToCad", "BindToScriptingRoot", "SetCadDocument", "GetCadDocumentName", "SetCadDocumentName",
    "GetModelDefinitionName", "SetModelDefinitionName", "GetOutputFileName", "SetOutputFileName",
    "GetTemporaryFilesDirectory", "SetTemporaryFilesDirectory", "GetCustomParameters", "SetCustomParameters",
    "GetErrors", "Execute",
})

-- A command: named parameters and results, kept in the order their names were added. Each command
-- records its own calls (Calls() gives the method names, oldest first); Answer(method, value) and
-- Fail(method, text) make a method answer a fixed value or raise from then on. Execute calls
-- every observer's Execute with the command and answers the last observer's answer (0 without).
-- NotifyObserver(what, dictionary) keeps what the dictionary held then; Notifications() gives
-- them as "what{key=value,...}" texts, an exception object as its "Number|Source|Description".
local function Names(list)
    return Array(table.move(list, 1, #list, 1, {}))
end

local function AddName(list, name)
    for _, present in ipairs(list) do
        if present == name then return 0 end
    end
    list[#list + 1] = name
    return 1
end

local Command = {}

local function NewCommand(name)
    return Dispatch(setmetatable({name = name or "", parameterNames = {}, parameters = {}, resultNames = {},
                                  results = {}, observers = {}, calls = {}, answers = {}, failures = {},
                                  scripted = false, notifications = {}},
                                 Command))
end

local function ValueText(value)
    if type(value) ~= "table" and type(value) ~= "userdata" then return tostring(value) end
    local ok, text = pcall(function()
        return tostring(value.Number) .. "|" .. tostring(value.Source) .. "|" .. tostring(value.Description)
    end)
    if ok then return text end
    return "object"
end

local function DictionaryText(dictionary)
    if dictionary == nil or dictionary == Null then return "" end
    local keys, texts = dictionary:Keys(), {}
    for i = 0, dictionary:Count() - 1 do
        local key = keys:Item(i)
        texts[#texts + 1] = tostring(key) .. "=" .. ValueText(dictionary:Item(key))
    end
    return table.concat(texts, ",")
end

local CommandMethods = {
    Clone = function(self)
        local copy = NewCommand(self.name)
        copy.parameterNames = table.move(self.parameterNames, 1, #self.parameterNames, 1, {})
        copy.resultNames = table.move(self.resultNames, 1, #self.resultNames, 1, {})
        for k, v in pairs(self.parameters) do copy.parameters[k] = v end
        for k, v in pairs(self.results) do copy.results[k] = v end
        copy.observers = table.move(self.observers, 1, #self.observers, 1, {})
        return copy
    end,
    Reset = function(self)
        self.parameterNames, self.parameters, self.resultNames, self.results = {}, {}, {}, {}
        return 1
    end,
    GetName = function(self) return self.name end,
    SetName = function(self, name)
        self.name = name
        return 1
    end,
    GetParameterNames = function(self) return Names(self.parameterNames) end,
    AddParameterName = function(self, name) return AddName(self.parameterNames, name) end,
    HasParameter = function(self, name) return self.parameters[name] ~= nil end,
    GetParameter = function(self, name) return self.parameters[name] end,
    SetParameter = function(self, name, value)
        AddName(self.parameterNames, name)
        self.parameters[name] = value
        return 1
    end,
    ClearParameters = function(self)
        self.parameters = {}
        return 0
    end,
    GetResultNames = function(self) return Names(self.resultNames) end,
    AddResultName = function(self, name) return AddName(self.resultNames, name) end,
    HasResult = function(self, name) return self.results[name] ~= nil end,
    GetResult = function(self, name) return self.results[name] end,
    SetResult = function(self, name, value)
        AddName(self.resultNames, name)
        self.results[name] = value
        return 1
    end,
    ClearResults = function(self)
        self.results = {}
        return 0
    end,
    MergeOptions = function(self, options)
        self.options = options
        return 1
    end,
    NotifyObserver = function(self, what, dictionary)
        self.notifications[#self.notifications + 1] = tostring(what) .. "{" .. DictionaryText(dictionary) .. "}"
        return 1
    end,
    AddObserver = function(self, observer)
        self.observers[#self.observers + 1] = observer
        return #self.observers
    end,
    Execute = function(self)
        local answer = 0
        for _, observer in ipairs(self.observers) do answer = observer:Execute(self) end
        return answer
    end,
}

-- A call its command's test settings decide: the log trimmed when it is full, then the failure or
-- the answer the test set for the method, else the method itself.
local function SpecialCall(self, method, body, n, ...)
    if n >= 2 * CallLogLimit then Trim(self.calls, n) end
    local failure = self.failures[method]
    if failure ~= nil then error(Exception{Number = 1, Source = "iface.cadcommandbase", Description = failure}) end
    local answer = self.answers[method]
    if answer ~= nil then return answer end
    return body(self, ...)
end

-- Every method call is logged, then fails or answers as a test set it (Fail, Answer), else runs.
-- Commands are called many times a second (the place-manager dialog is asked for every strategy),
-- so the common call, with no test setting and a log that is not full, takes the short way.
for method, body in pairs(CommandMethods) do
    Command[method] = function(self, ...)
        local log = self.calls
        local n = #log + 1
        log[n] = method
        if self.scripted or n >= 2 * CallLogLimit then return SpecialCall(self, method, body, n, ...) end
        return body(self, ...)
    end
end
Command.Calls = function(self) return Names(self.calls) end
Command.Notifications = function(self) return Names(self.notifications) end
Command.Answer = function(self, method, value)
    self.answers[method] = value
    self.scripted = true
    return 1
end
Command.Fail = function(self, method, text)
    self.failures[method] = text
    self.scripted = true
    return 1
end
Command.__index = Command

RegisterClass("iface.cadcommandbase", Dispatch{Create = function(self) return NewCommand() end})

-- The command registry: commands by name per scripting root, the root compared as an object (an
-- absent root is a root of its own). One registry for every manager, as the framework keeps one per
-- session. A name registered already is refused.
local Registries = {}

local function RegistryOf(root, create)
    for _, registry in ipairs(Registries) do
        if registry.root == root then return registry end
    end
    if not create then return nil end
    local registry = {root = root, byName = {}, order = {}}
    Registries[#Registries + 1] = registry
    return registry
end

-- The lookups take the scripting root first. A script that leaves it out hands the command's name
-- where the root belongs and would hear "none" of a command that is there: a text as the root, or
-- no name, is refused naming the argument.
local function CheckRoot(method, root)
    if type(root) == "string" then
        error(Exception{Number = 1, Source = "iface.cadcommandmanager",
                        Description = method .. ": the first argument is the scripting root (GetObject(\"iface.rivu\"), "
                            .. "or nil), not the text \"" .. root .. "\"; the command name comes second"})
    end
end

local function CheckName(method, name)
    if type(name) ~= "string" or name == "" then
        error(Exception{Number = 1, Source = "iface.cadcommandmanager",
                        Description = method .. ": the command name (the second argument, after the scripting "
                            .. "root) is missing"})
    end
end

-- The catalog's own commands, answered for every scripting root that registered none of the name
-- (their bodies follow the managers they use).
local CatalogCommands = {}

local function CatalogCommand(root, name)
    local run = CatalogCommands[name]
    if run == nil then return nil end
    local command = NewCommand(name)
    command:AddObserver(Dispatch{Execute = function(observer, self) return run(root, self) end})
    return command
end

Class("iface.cadcommandmanager", {
    RegisterCommand = function(self, root, command)
        CheckRoot("RegisterCommand", root)
        if command == nil then return 0 end
        local name = command:GetName()
        local registry = RegistryOf(root, true)
        if registry.byName[name] ~= nil then return 0 end
        registry.byName[name] = command
        registry.order[#registry.order + 1] = name
        return 1
    end,
    UnregisterCommand = function(self, root, command)
        local registry = RegistryOf(root, false)
        if registry == nil or command == nil then return 0 end
        local name = command:GetName()
        if registry.byName[name] == nil or registry.byName[name] ~= command then return 0 end
        registry.byName[name] = nil
        for i, present in ipairs(registry.order) do
            if present == name then
                table.remove(registry.order, i)
                break
            end
        end
        return 1
    end,
    HasCommand = function(self, root, name)
        CheckRoot("HasCommand", root)
        CheckName("HasCommand", name)
        local registry = RegistryOf(root, false)
        return (registry ~= nil and registry.byName[name] ~= nil) or CatalogCommands[name] ~= nil
    end,
    GetCommand = function(self, root, name)
        CheckRoot("GetCommand", root)
        CheckName("GetCommand", name)
        local registry = RegistryOf(root, false)
        local command = registry ~= nil and registry.byName[name] or nil
        if command == nil then return CatalogCommand(root, name) end
        return command
    end,
    GetRegisteredCommandNames = function(self, ...)
        -- nil is a root of its own; leaving the root out is a mistake.
        if select("#", ...) == 0 then
            error(Exception{Number = 1, Source = "iface.cadcommandmanager",
                            Description = "GetRegisteredCommandNames: the scripting root (the first argument, "
                                .. "GetObject(\"iface.rivu\") or nil) is missing"})
        end
        local root = ...
        CheckRoot("GetRegisteredCommandNames", root)
        local registry = RegistryOf(root, false)
        if registry == nil then return Array({}) end
        return Names(registry.order)
    end,
    -- Forgets every registration (tests start from an empty registry).
    Clear = function(self)
        Registries = {}
        return 1
    end,
})

-- Events, built through the object factory as "iface.cadeventbase". An event keeps its
-- subscribers with the name of the method that it calls on each: NotifySubscribers(arguments)
-- calls subscriber:<name>(arguments) for every subscriber of an enabled event, in the order they
-- subscribed, and answers how many it called. Subscriptions are numbered from 1.
local Event = {}
Event.__index = Event

local function NewEvent()
    return Dispatch(setmetatable({enabled = true, subscriptions = {}, last = 0, count = 0}, Event))
end

function Event:IsEnabled() return self.enabled end
function Event:Enable()
    self.enabled = true
    return 1
end
function Event:Disable()
    self.enabled = false
    return 1
end
function Event:GetCountSubscriptions() return self.count end
function Event:AddSubscription(subscriber, name)
    if subscriber == nil or subscriber == Null or type(name) ~= "string" then return 0 end
    self.last = self.last + 1
    self.subscriptions[self.last] = {subscriber = subscriber, name = name}
    self.count = self.count + 1
    return self.last
end
function Event:RemoveSubscription(number)
    if self.subscriptions[number] == nil then return 0 end
    self.subscriptions[number] = nil
    self.count = self.count - 1
    return 1
end
function Event:NotifySubscribers(arguments)
    if not self.enabled then return 0 end
    local called = 0
    for number = 1, self.last do
        local s = self.subscriptions[number]
        if s ~= nil then
            s.subscriber[s.name](s.subscriber, arguments)
            called = called + 1
        end
    end
    return called
end

RegisterClass("iface.cadeventbase", Dispatch{Create = function(self) return NewEvent() end})

-- The event manager, built as "iface.cadeventmanagerbase": events by name in registration order (a
-- name is registered once), enabled and disabled through the events themselves, and the option
-- manager the CAD side hands over.
Class("iface.cadeventmanagerbase", {
    Events = function(self)
        local events = rawget(self, "events")
        if events == nil then
            events = {byName = {}, order = {}}
            self.events = events
        end
        return events
    end,
    GetCountEvents = function(self) return #self:Events().order end,
    GetEventNames = function(self) return Names(self:Events().order) end,
    GetEvent = function(self, name) return self:Events().byName[name] end,
    RegisterEvent = function(self, name, event)
        local events = self:Events()
        if event == nil or event == Null or events.byName[name] ~= nil then return 0 end
        events.byName[name] = event
        events.order[#events.order + 1] = name
        return 1
    end,
    UnregisterEvent = function(self, name)
        local events = self:Events()
        if events.byName[name] == nil then return 0 end
        events.byName[name] = nil
        for i, present in ipairs(events.order) do
            if present == name then
                table.remove(events.order, i)
                break
            end
        end
        return 1
    end,
    DisableEvent = function(self, name)
        local event = self:Events().byName[name]
        if event == nil then return 0 end
        return event:Disable()
    end,
    EnableEvent = function(self, name)
        local event = self:Events().byName[name]
        if event == nil then return 0 end
        return event:Enable()
    end,
    DisableAllEvents = function(self)
        for _, name in ipairs(self:Events().order) do self:Events().byName[name]:Disable() end
        return 1
    end,
    EnableAllEvents = function(self)
        for _, name in ipairs(self:Events().order) do self:Events().byName[name]:Enable() end
        return 1
    end,
    RegisterCadOptions = function(self, options)
        self.options = options
        return 1
    end,
    UnregisterCadOptions = function(self)
        self.options = nil
        return 1
    end,
    GetCadOptions = function(self) return self.options end,
})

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

local function Key(...) return table.concat({...}, "\n") end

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

CatalogCommands.RegisterCadInstance = function(root, command)
    ExportOf(root).registered = root
    local dialog = PlaceManagerDialog(true)
    if dialog ~= nil and dialog:IsOpenOn(root) == 0 then dialog:Open(root) end
    return 1
end

CatalogCommands.UnregisterCadInstance = function(root, command)
    ExportOf(root).registered = nil
    local dialog = PlaceManagerDialog(false)
    if dialog ~= nil and dialog:IsOpenOn(root) ~= 0 then
        dialog:ForgetStrategies()
        dialog:Close()
    end
    return 1
end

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

-- A distance analysis, "iface.caddistanceanalysis": answers the distance a test sets
-- (SetDistance, 0.0 at first; the orthogonal one is half of it) and keeps the two selections of the
-- last question (GetSelections).
Class("iface.caddistanceanalysis", {
    SetDistance = function(self, distance)
        self.distance = distance + 0.0
        return 1
    end,
    GetDistanceBetween = function(self, first, second)
        self.selections = Array({first, second})
        return rawget(self, "distance") or 0.0
    end,
    GetOrthogonalDistanceBetween = function(self, first, second)
        self.selections = Array({first, second})
        return (rawget(self, "distance") or 0.0) / 2
    end,
    GetSelections = function(self) return rawget(self, "selections") end,
})

-- The option manager, built through the object factory as "iface.cadoptionmanagerbase". Options
-- are kept by their two strings; the CAD callback, when one is set, answers the options of the
-- category "CAD" that the manager does not hold itself. Creation options are kept per meta object,
-- known by its name (each hand-over makes a new meta object for the same node), and start, at
-- InitCreationOptions, as the defaults below. Providers are
-- kept in registration order, each once, found by their section key.
local OptionDefaults = {["Placement\n" .. "PL_DisplayPreviewImages"] = true}
local CreationDefaults = {Units = "mm", Precision = 3, Tolerance = 0.01, Associative = true}

Class("iface.cadoptionmanagerbase", {
    State = function(self)
        local state = rawget(self, "state")
        if state == nil then
            state = {key = "", options = {}, creations = {}, providers = {}}
            for k, v in pairs(OptionDefaults) do state.options[k] = v end
            self.state = state
        end
        return state
    end,
    GetConfigKey = function(self) return self:State().key end,
    SetConfigKey = function(self, key)
        self:State().key = key
        return 0
    end,
    SetCadCallback = function(self, callback)
        self:State().callback = callback
        return 0
    end,
    Option = function(self, first, second)
        local value = self:State().options[Key(first, second)]
        local callback = self:State().callback
        if value == nil and first == "CAD" and callback ~= nil and callback ~= Null then
            if callback:HasOption(second) then return callback:GetStringOption(second) end
        end
        return value
    end,
    GetStringOption = function(self, first, second)
        local value = self:Option(first, second)
        if value == nil then return "" end
        return tostring(value)
    end,
    GetIntegerOption = function(self, first, second) return math.tointeger(tonumber(self:Option(first, second)) or 0) or 0 end,
    GetDoubleOption = function(self, first, second) return (tonumber(self:Option(first, second)) or 0) + 0.0 end,
    GetBooleanOption = function(self, first, second)
        local value = self:Option(first, second)
        return value == true or value == 1 or value == "1"
    end,
    SetStringOption = function(self, first, second, value)
        self:State().options[Key(first, second)] = value
        return 0
    end,
    SetIntegerOption = function(self, first, second, value)
        self:State().options[Key(first, second)] = value
        return 0
    end,
    SetDoubleOption = function(self, first, second, value)
        self:State().options[Key(first, second)] = value
        return 0
    end,
    -- Booleans arrive as 1 or 0.
    SetBooleanOption = function(self, first, second, value)
        self:State().options[Key(first, second)] = (value ~= 0 and value ~= false)
        return 0
    end,
    -- The second strings of the options under the first, sorted.
    GetOptionCollection = function(self, first, second)
        local names = {}
        for key in pairs(self:State().options) do
            local category, name = key:match("^(.-)\n(.*)$")
            if category == first and name:sub(1, #second) == second then names[#names + 1] = name end
        end
        table.sort(names)
        return Array(names)
    end,
    Creation = function(self, meta)
        if meta == nil or meta == Null then return nil end
        return self:State().creations[tostring(Value(meta.name))]
    end,
    InitCreationOptions = function(self, meta)
        if meta == nil or meta == Null then return 1 end
        local values = {}
        for k, v in pairs(CreationDefaults) do values[k] = v end
        self:State().creations[tostring(Value(meta.name))] = values
        return 0
    end,
    GetStringCreationOption = function(self, meta, name)
        local values = self:Creation(meta)
        return values and values[name] ~= nil and tostring(values[name]) or ""
    end,
    GetIntegerCreationOption = function(self, meta, name)
        local values = self:Creation(meta)
        return values and math.tointeger(tonumber(values[name]) or 0) or 0
    end,
    GetDoubleCreationOption = function(self, meta, name)
        local values = self:Creation(meta)
        return values and (tonumber(values[name]) or 0) + 0.0 or 0.0
    end,
    GetBooleanCreationOption = function(self, meta, name)
        local values = self:Creation(meta)
        return values ~= nil and values[name] == true
    end,
    RegisterOptionsProvider = function(self, provider)
        local providers = self:State().providers
        if provider == nil or provider == Null then return 1 end
        for _, present in ipairs(providers) do
            if present == provider then return 1 end
        end
        providers[#providers + 1] = provider
        return 0
    end,
    UnregisterOptionsProvider = function(self, provider)
        local providers = self:State().providers
        for i, present in ipairs(providers) do
            if present == provider then
                table.remove(providers, i)
                return 0
            end
        end
        return 1
    end,
    GetOptionsProviders = function(self)
        local providers = self:State().providers
        return Array(table.move(providers, 1, #providers, 1, {}))
    end,
    GetOptionsProvider = function(self, name)
        for _, provider in ipairs(self:State().providers) do
            if provider:GetSectionKey() == name then return provider end
        end
        return nil
    end,
})

-- The selection model. Objects are Dispatch tables over one method table per kind, so each records
-- its own calls; what a native caller sets is kept in the object. A missing object is Null.
local function Held(value) return value ~= nil and value ~= Null end
local function Made(methods, fields) return Dispatch(setmetatable(fields or {}, methods)) end

local SelectionMethods = {
    IsValid = function(self) return true end,
    GetObjectType = function(self) return "cadSelectionC" end,
    ToString = function(self) return "selection " .. (rawget(self, "path") or "") end,
    GetContext = function(self) return rawget(self, "context") end,
    SetContext = function(self, context) self.context = context return 0 end,
    GetComponentPath = function(self) return rawget(self, "path") or "" end,
    SetComponentPath = function(self, path) self.path = path return 0 end,
    GetComponentPathList = function(self) return rawget(self, "pathList") or Array{} end,
    SetComponentPathList = function(self, list) self.pathList = list return 0 end,
    GetObject = function(self) return rawget(self, "object") end,
    SetObject = function(self, object) self.object = object return 0 end,
    GetPoint = function(self) return rawget(self, "point") end,
    SetPoint = function(self, point) self.point = point return 0 end,
    SetHighlight = function(self, enable) self.highlight = enable return 0 end,
    GetComponentPathMatrix = function(self) return rawget(self, "matrix") end,
}
SelectionMethods.__index = SelectionMethods

-- A filter accepts what its callback accepts, everything without one.
local FilterMethods = {
    GetName = function(self) return rawget(self, "name") or "" end,
    SetName = function(self, name) self.name = name return 0 end,
    GetFilterCallback = function(self) return rawget(self, "callback") end,
    SetFilterCallback = function(self, callback) self.callback = callback return 0 end,
    Accepts = function(self, selection, query, value)
        local callback = rawget(self, "callback")
        if not Held(callback) then return true end
        return callback:Accepts(selection, query, value)
    end,
}
FilterMethods.__index = FilterMethods

-- A query runs through its query callback: Execute hands the callback the query and the value and
-- passes the callback's answer on to OnQueryCallbackFinished, which tells the finished callback.
-- AddSelection keeps only what the filter, when one is set, accepts.
local QueryMethods = {
    GetSelectionContext = function(self) return rawget(self, "context") end,
    GetSelectionFilter = function(self) return rawget(self, "filter") end,
    SetSelectionFilter = function(self, filter) self.filter = filter return 0 end,
    GetSelectionQueryCallback = function(self) return rawget(self, "callback") end,
    SetSelectionQueryCallback = function(self, callback) self.callback = callback return 0 end,
    GetSelectionQueryFinishedCallback = function(self) return rawget(self, "finished") end,
    SetSelectionQueryFinishedCallback = function(self, finished) self.finished = finished return 0 end,
    GetCountSelections = function(self) return #self.selections end,
    GetSelectionByIndex = function(self, index) return self.selections[index + 1] end,
    GetSelections = function(self) return Array(table.move(self.selections, 1, #self.selections, 1, {})) end,
    ClearSelections = function(self)
        self.selections = {}
        return 0
    end,
    AddSelection = function(self, selection)
        local filter = rawget(self, "filter")
        if Held(filter) and not filter:Accepts(selection, self, nil) then return 0 end
        table.insert(self.selections, selection)
        return 1
    end,
    Execute = function(self, value)
        local callback = rawget(self, "callback")
        if not Held(callback) then return 0 end
        return self:OnQueryCallbackFinished(callback:Execute(self, value), value)
    end,
    OnQueryCallbackFinished = function(self, text, value)
        self.answer = text
        local finished = rawget(self, "finished")
        if Held(finished) then return finished:OnQueryFinished(self, text, value) end
        return 0
    end,
}
for field, default in pairs({Name = "", PromptText = "", HelpText = "", BaseType = ""}) do
    QueryMethods["Get" .. field] = function(self) return rawget(self, field) or default end
    QueryMethods["Set" .. field] = function(self, text) self[field] = text return 0 end
end
for _, field in ipairs({"MinimumSelectionsRequired", "MaximumSelectionsRequired"}) do
    QueryMethods["Get" .. field] = function(self) return rawget(self, field) or 1 end
    QueryMethods["Set" .. field] = function(self, count) self[field] = count return 0 end
end
QueryMethods.__index = QueryMethods

local function QueryNamed(queries, name)
    for _, query in ipairs(queries) do
        if query:GetName() == name then return query end
    end
    return nil
end

-- A context runs its queries from the first query's name on; after each, the workflow callback
-- names the next (none or an unknown name ends the run), then the finished callback is told.
-- As a query-finished callback it keeps the last query's answer.
local ContextMethods = {
    GetName = function(self) return rawget(self, "name") or "" end,
    SetName = function(self, name) self.name = name return 0 end,
    GetFirstQueryName = function(self) return rawget(self, "first") or "" end,
    SetFirstQueryName = function(self, name) self.first = name return 0 end,
    GetWorkflowCallback = function(self) return rawget(self, "workflow") end,
    SetWorkflowCallback = function(self, workflow) self.workflow = workflow return 0 end,
    GetContextFinishedCallback = function(self) return rawget(self, "finished") end,
    SetContextFinishedCallback = function(self, finished) self.finished = finished return 0 end,
    GetCountSelectionQueries = function(self) return #self.queries end,
    GetSelectionQueryByName = function(self, name) return QueryNamed(self.queries, name) end,
    GetSelectionQueryByIndex = function(self, index) return self.queries[index + 1] end,
    AddSelectionQuery = function(self, query)
        if type(query) == "table" and rawget(query, "selections") then query.context = self end
        table.insert(self.queries, query)
        return 1
    end,
    RemoveSelectionQuery = function(self, query)
        for i, q in ipairs(self.queries) do
            if q == query then
                table.remove(self.queries, i)
                return 1
            end
        end
        return 0
    end,
    ClearSelectionQueries = function(self)
        self.queries = {}
        return 0
    end,
    ClearSelections = function(self)
        for _, query in ipairs(self.queries) do query:ClearSelections() end
        return 0
    end,
    GetCountSelectionsByQuery = function(self, query) return query:GetCountSelections() end,
    GetCountSelectionsByQueryName = function(self, name)
        local query = QueryNamed(self.queries, name)
        return query and query:GetCountSelections() or 0
    end,
    GetSelectionsByQuery = function(self, query) return query:GetSelections() end,
    GetSelectionsByQueryName = function(self, name)
        local query = QueryNamed(self.queries, name)
        return query and query:GetSelections() or Array{}
    end,
    GetSelectionByQueryAndIndex = function(self, query, index) return query:GetSelectionByIndex(index) end,
    GetSelectionByQueryNameAndIndex = function(self, name, index)
        local query = QueryNamed(self.queries, name)
        return query and query:GetSelectionByIndex(index)
    end,
    OnQueryFinished = function(self, query, text, value)
        self.lastAnswer = text
        return 0
    end,
    Execute = function(self, value)
        local query = QueryNamed(self.queries, self:GetFirstQueryName()) or self.queries[1]
        local text = ""
        while query do
            query:Execute(value)
            text = (type(query) == "table" and rawget(query, "answer")) or self.lastAnswer or ""
            local workflow = rawget(self, "workflow")
            if not Held(workflow) then break end
            query = QueryNamed(self.queries, workflow:EvaluateNextWorkflowItem(query, text, value))
        end
        local finished = rawget(self, "finished")
        if Held(finished) then finished:OnContextFinished(self, text, value) end
        return 0
    end,
}
ContextMethods.__index = ContextMethods

-- The workflow, "iface.cadselectionworkflowbase": after a query answered "end" the next query of
-- its context, after anything else none.
Class("iface.cadselectionworkflowbase", {
    EvaluateNextWorkflowItem = function(self, query, text, value)
        local context = Held(query) and query:GetSelectionContext()
        if text ~= "end" or not Held(context) then return "" end
        for i = 0, context:GetCountSelectionQueries() - 2 do
            if context:GetSelectionQueryByIndex(i) == query then
                return context:GetSelectionQueryByIndex(i + 1):GetName()
            end
        end
        return ""
    end,
})

-- The selection manager's base, "iface.cadselectionmanagerbase": it makes contexts, queries,
-- filters and selections, keeps the registered ones by name and the preselections in order, and
-- answers the three result texts. It has no query callbacks of its own (the CAD side does).
local function Registry(self, kind)
    local state = rawget(self, "registries")
    if state == nil then
        state = {}
        self.registries = state
    end
    state[kind] = state[kind] or {}
    return state[kind]
end
local function RegistryMethods(methods, kind, make)
    methods["Create" .. kind] = make
    methods["Register" .. kind] = function(self, object)
        if not Held(object) then return 0 end
        Registry(self, kind)[object:GetName()] = object
        return 1
    end
    methods["Unregister" .. kind] = function(self, object)
        if not Held(object) then return 0 end
        local registry = Registry(self, kind)
        local name = object:GetName()
        if registry[name] ~= object then return 0 end
        registry[name] = nil
        return 1
    end
    methods["Has" .. kind] = function(self, name) return Registry(self, kind)[name] ~= nil end
    methods["Get" .. kind] = function(self, name) return Registry(self, kind)[name] end
end
local ManagerMethods = {
    Reset = function(self)
        self.registries = nil
        self.preselections = nil
        return 0
    end,
    resultSucceeded = function(self) return "SUCCEEDED" end,
    resultAborted = function(self) return "ABORTED" end,
    resultFailed = function(self) return "FAILED" end,
    CreateSelection = function(self) return Made(SelectionMethods) end,
    GetPreselections = function(self)
        local list = rawget(self, "preselections") or {}
        return Array(table.move(list, 1, #list, 1, {}))
    end,
    ClearPreselections = function(self)
        self.preselections = nil
        return 0
    end,
    AddPreselection = function(self, selection)
        self.preselections = rawget(self, "preselections") or {}
        table.insert(self.preselections, selection)
        return 1
    end,
    RemovePreselection = function(self, selection)
        for i, s in ipairs(rawget(self, "preselections") or {}) do
            if s == selection then
                table.remove(self.preselections, i)
                return 1
            end
        end
        return 0
    end,
    GetSelectionQueryCallback = function(self, baseType) return nil end,
}
RegistryMethods(ManagerMethods, "SelectionContext", function(self) return Made(ContextMethods, {queries = {}}) end)
RegistryMethods(ManagerMethods, "SelectionQuery", function(self) return Made(QueryMethods, {selections = {}}) end)
RegistryMethods(ManagerMethods, "SelectionFilter", function(self) return Made(FilterMethods) end)
Class("iface.cadselectionmanagerbase", ManagerMethods)

-- A document, "iface.caddocument": a name, valid until closed, and its type answer.
Class("iface.caddocument", {
    GetObjectType = function(self) return "cadDocumentC" end,
    GetName = function(self) return rawget(self, "name") or "" end,
    SetName = function(self, name)
        self.name = name
        return 1
    end,
    IsValid = function(self) return rawget(self, "closed") ~= true end,
    GetScriptingRoot = function(self) return rawget(self, "root") end,
})

-- A window, "iface.cadwindow": a document window (type 1) when it shows a document, else a plain
-- one (type 0); position and size as set, activation and raising counted.
Class("iface.cadwindow", {
    GetScriptingRoot = function(self) return rawget(self, "root") end,
    IsValid = function(self) return rawget(self, "closed") ~= true end,
    Close = function(self)
        self.closed = true
        return 1
    end,
    Raise = function(self)
        self.raised = (rawget(self, "raised") or 0) + 1
        return 1
    end,
    GetWindowType = function(self) return rawget(self, "document") ~= nil and 1 or 0 end,
    GetX = function(self) return 0 end,
    GetY = function(self) return 0 end,
    GetWidth = function(self) return 1280 end,
    GetHeight = function(self) return 1024 end,
    GetDocument = function(self) return rawget(self, "document") end,
    GetActiveRepresentation = function(self) return rawget(self, "representation") end,
    SetActiveRepresentation = function(self, representation)
        self.representation = representation
        return 1
    end,
    Activate = function(self)
        self.activated = (rawget(self, "activated") or 0) + 1
        return 1
    end,
    GetActivations = function(self) return rawget(self, "activated") or 0 end,
})

-- A scripting root made by a script, "iface.cadscriptingroot": a running CAD instance with a name
-- (SetCadName) and process id (SetCadProcessId, 4711 at first), documents opened by name in order
-- (a name opened twice is the same document), one document window per document, the last opened
-- document active. Its managers are the framework's stand-ins, made on first use.
local function Remove(list, item)
    for i, present in ipairs(list) do
        if present == item then
            table.remove(list, i)
            return true
        end
    end
    return false
end

Class("iface.cadscriptingroot", {
    State = function(self)
        local state = rawget(self, "state")
        if state == nil then
            state = {name = "NX", pid = 4711, documents = {}, windows = {}}
            self.state = state
        end
        return state
    end,
    SetCadName = function(self, name)
        self:State().name = name
        return 1
    end,
    SetCadProcessId = function(self, pid)
        self:State().pid = pid
        return 1
    end,
    Made = function(self, field, make)
        local state = self:State()
        if state[field] == nil then state[field] = make() end
        return state[field]
    end,
    GetSelectionManager = function(self)
        return self:Made("selection", function() return CreateObject("iface.cadselectionmanagerbase") end)
    end,
    GetOptionManager = function(self)
        return self:Made("options", function() return CreateObject("iface.cadoptionmanagerbase") end)
    end,
    GetCommandManager = function(self)
        return self:Made("commands", function() return CreateObject("iface.cadcommandmanager") end)
    end,
    GetEventManager = function(self)
        return self:Made("events", function() return CreateObject("iface.cadeventmanagerbase") end)
    end,
    GetCadProcessId = function(self) return self:State().pid end,
    GetCadName = function(self) return self:State().name end,
    GetCadState = function(self) return 1 end,
    Configure = function(self, object)
        self:State().configuration = object
        return 1
    end,
    HasFileExtension = function(self, modelType) return modelType == 1 or modelType == 2 end,
    GetFileExtension = function(self, modelType) return modelType == 2 and ".asm" or ".prt" end,
    GetFileExtensions = function(self, modelType) return modelType == 2 and ".asm" or ".prt" end,
    HasActiveDocument = function(self) return self:State().active ~= nil end,
    GetActiveDocumentName = function(self)
        local active = self:State().active
        return active and active:GetName() or ""
    end,
    GetActiveDocument = function(self) return self:State().active end,
    IsDocumentExisting = function(self, name) return self:GetDocumentByName(name) ~= nil end,
    IsDocumentOpened = function(self, name) return self:GetDocumentByName(name) ~= nil end,
    GetDocuments = function(self)
        local documents = self:State().documents
        return Array(table.move(documents, 1, #documents, 1, {}))
    end,
    GetDocumentByName = function(self, name)
        for _, document in ipairs(self:State().documents) do
            if document:GetName() == name then return document end
        end
        return nil
    end,
    OpenDocument = function(self, name, parameters)
        local state = self:State()
        local document = self:GetDocumentByName(name)
        if document == nil then
            document = CreateObject("iface.caddocument")
            document:SetName(name)
            document.root = self
            state.documents[#state.documents + 1] = document
            local window = CreateObject("iface.cadwindow")
            window.document, window.root = document, self
            state.windows[#state.windows + 1] = window
        end
        state.parameters = parameters
        state.active = document
        return document
    end,
    CloseDocument = function(self, document)
        local state = self:State()
        if document == nil or document == Null or not Remove(state.documents, document) then return 0 end
        document.closed = true
        local window = self:GetWindowByDocument(document)
        if window ~= nil then Remove(state.windows, window) end
        if state.active == document then state.active = state.documents[#state.documents] end
        return 1
    end,
    CloseAllDocuments = function(self)
        while #self:State().documents > 0 do self:CloseDocument(self:State().documents[1]) end
        return 1
    end,
    GetActiveWindow = function(self)
        local active = self:State().active
        return active and self:GetWindowByDocument(active)
    end,
    GetWindows = function(self)
        local windows = self:State().windows
        return Array(table.move(windows, 1, #windows, 1, {}))
    end,
    GetDocumentByWindow = function(self, window)
        if window == nil or window == Null then return nil end
        return window:GetDocument()
    end,
    GetWindowByDocument = function(self, document)
        for _, window in ipairs(self:State().windows) do
            if window:GetDocument() == document then return window end
        end
        return nil
    end,
    CreateDocumentWindow = function(self, document, definition, representation, object)
        if document == nil or document == Null then return nil end
        local window = CreateObject("iface.cadwindow")
        window.document, window.root = document, self
        if representation ~= nil and representation ~= Null then window.representation = representation end
        local windows = self:State().windows
        windows[#windows + 1] = window
        return window
    end,
    GetRunningProcesses = function(self) return Array({self:State().pid}) end,
    Terminate = function(self)
        self:State().terminated = true
        return 1
    end,
    CreateRepresentationName = function(self, first, second, third)
        return first .. "_" .. second .. "_" .. third
    end,
})

-- The argument record the framework hands a batch conversion ("ConvertFile"): values by key. Item
-- of a key never added answers nothing; Add stores the value, replacing an earlier one, and
-- answers 1. Keys() lists the keys in the order they were first added.
Class("vuredoru.batcharguments", {
    Item = function(self, key)
        local values = rawget(self, "values")
        return values and values[key]
    end,
    Add = function(self, key, value)
        local values, keys = rawget(self, "values"), rawget(self, "keys")
        if not values then
            values, keys = {}, {}
            self.values, self.keys = values, keys
        end
        if values[key] == nil then keys[#keys + 1] = key end
        values[key] = value
        return 1
    end,
    Keys = function(self)
        local keys = rawget(self, "keys") or {}
        return Array(table.move(keys, 1, #keys, 1, {}))
    end,
})

-- A record shared by every object of one stand-in class: Calls() gives "Name(arg,...)" texts, oldest
-- first; Reset() forgets them.
local function SharedRecord()
    local record = {calls = {}}
    local function Text(value)
        if type(value) == "table" or type(value) == "userdata" then return "object" end
        return tostring(value)
    end
    function record.add(name, ...)
        local texts = {}
        for i = 1, select("#", ...) do texts[i] = Text((select(i, ...))) end
        Remember(record.calls, name .. "(" .. table.concat(texts, ",") .. ")")
    end
    record.members = {
        Calls = function(self) return Array(table.move(record.calls, 1, #record.calls, 1, {})) end,
        Reset = function(self)
            record.calls = {}
            record.refuse = nil
            return 1
        end,
    }
    return record
end

-- The catalog's embedded window. "createSeamlessWindow"(name) makes a window object that takes its
-- parent window's handle and is shown and shut down; RefuseWindows(true) makes the host answer no
-- window from then on (until Reset).
local Seamless = SharedRecord()
local SeamlessWindow = {}
SeamlessWindow.__index = SeamlessWindow
function SeamlessWindow.setParentWindowHandle(self, handle)
    Seamless.add("setParentWindowHandle", handle)
    self.parent = handle
    return 1
end
function SeamlessWindow.show(self)
    Seamless.add("show")
    self.shown = true
    return 1
end
function SeamlessWindow.shutdown(self)
    Seamless.add("shutdown")
    self.shown = false
    return 1
end
local SeamlessHost = Seamless.members
function SeamlessHost.createSeamlessWindow(self, name)
    Seamless.add("createSeamlessWindow", name)
    if Seamless.refuse then return nil end
    return Dispatch(setmetatable({name = name}, SeamlessWindow))
end
function SeamlessHost.RefuseWindows(self, refuse)
    Seamless.refuse = refuse and true or nil
    return 1
end
Class("seamless.application", SeamlessHost)

-- Progress indicators: "CreateProgress"(three numbers, flag) and "CreateMarquee" make objects that
-- keep their ranges and texts (Range(), Text()); every call goes into the class's record.
local Progress = SharedRecord()
local Indicator = {}
Indicator.__index = Indicator
function Indicator.SetRange(self, ...)
    Progress.add(self.kind .. ".SetRange", ...)
    self.range = Array({...})
    return 1
end
function Indicator.SetText(self, text)
    Progress.add(self.kind .. ".SetText", text)
    self.text = text
    return 1
end
function Indicator.Range(self) return self.range end
function Indicator.Text(self) return self.text end
local ProgressFactory = Progress.members
function ProgressFactory.CreateProgress(self, first, second, third, flag)
    Progress.add("CreateProgress", first, second, third, flag)
    return Dispatch(setmetatable({kind = "progress", limits = {first, second, third}, flag = flag}, Indicator))
end
function ProgressFactory.CreateMarquee(self)
    Progress.add("CreateMarquee")
    return Dispatch(setmetatable({kind = "marquee"}, Indicator))
end
Class("progress.factory", ProgressFactory)
