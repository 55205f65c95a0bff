-- Commands and the command manager's registry.
local shared = require("package.cadproxy.shared")
local Class, Names, CallLogLimit, Trim = shared.Class, shared.Names, shared.CallLogLimit, shared.Trim

-- Adds a name that the list does not hold yet; 1 when it was added.
local function AddName(list, name)
    for _, present in ipairs(list) do
        if present == name then return 0 end
    end
    list[#list + 1] = name
    return 1
end

-- A command: named parameters and results, kept in the order their names were added. Each command
-- records its own calls (Calls() gives the method names, oldest first); Answer(method, value) and
-- Fail(method, text) make a method answer a fixed value or raise from then on. Execute calls
-- every observer's Execute with the command and answers the last observer's answer (0 without).
-- NotifyObserver(what, dictionary) keeps what the dictionary held then; Notifications() gives
-- them as "what{key=value,...}" texts, an exception object as its "Number|Source|Description".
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

-- A catalog command for the root: a new command whose run is the catalog's.
local function CatalogCommand(root, name)
    local run = shared.CatalogCommands[name]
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
        return (registry ~= nil and registry.byName[name] ~= nil) or shared.CatalogCommands[name] ~= nil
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
