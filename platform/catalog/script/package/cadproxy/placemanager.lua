-- The catalog's place-manager dialog as a stand-in, which the dialog manager hands out as
-- "PlaceManager" once this package is loaded: Open(root) registers the dialog's thirteen
-- commands with the root's command manager, and each run of one is kept with its named arguments
-- in the order they were set. The dialog lists the strategies it was given and drives them by
-- name as the catalog does: Place asks each whether it supports the placement, then prepares,
-- executes and ends the chosen one. Calls() gives the most recent records (at least 4096) as
-- text, oldest first; each is also printed as "place-manager " and the record.

local Dialog = {}
Dialog.__index = Dialog

local CommandNames = {
    "ConfigurePlaceManagerDialog", "RegisterPlacementStrategy", "UnregisterPlacementStrategy",
    "GetCountPlacementStrategies", "GetPlacementStrategyByIndex", "LockPlaceManagerDialog",
    "UnlockPlaceManagerDialog", "ClosePlaceManagerDialog", "NotifyPlacementFinished", "GetPlaceManagerState",
    "GetPlaceManagerPlacedDocument", "GetPlaceManagerTargetAssembly", "DisplayChoiceDialog2",
}

local function IsObject(value)
    return type(value) == "userdata" or type(value) == "table"
end

-- A strategy by its internal name, a callback as "object", anything else as its text.
local function ArgumentText(name, value)
    if value == nil or value == Null then return "empty" end
    if name == "Strategy" and IsObject(value) then
        local ok, internal = pcall(function() return value:GetInternalName() end)
        if ok then return tostring(internal) end
    end
    if IsObject(value) then return "object" end
    return tostring(value)
end

-- The dialog is asked many times a second while the user browses; the records kept are bounded,
-- trimmed in one move once twice the bound is reached.
local CallLimit = 4096

-- Each record is printed too, so that it outlives the script session.
function Dialog:Record(text)
    local calls = self.calls
    local n = #calls + 1
    calls[n] = text
    if n >= 2 * CallLimit then
        table.move(calls, n - CallLimit + 1, n, 1)
        for i = n, CallLimit + 1, -1 do calls[i] = nil end
    end
    print("place-manager " .. text)
end

function Dialog:IndexOf(strategy)
    for i, present in ipairs(self.strategies) do
        if present == strategy then return i end
    end
    return nil
end

-- What each command does; results go into the command, as the catalog's dialog sets them.
local Handlers = {
    ConfigurePlaceManagerDialog = function(self, command, args)
        self.configuration = args
        self.callback = args.Callback
        return 1
    end,
    RegisterPlacementStrategy = function(self, command, args)
        if not IsObject(args.Strategy) or self:IndexOf(args.Strategy) then return 0 end
        self.strategies[#self.strategies + 1] = args.Strategy
        return 1
    end,
    UnregisterPlacementStrategy = function(self, command, args)
        local i = self:IndexOf(args.Strategy)
        if i == nil then return 0 end
        table.remove(self.strategies, i)
        return 1
    end,
    GetCountPlacementStrategies = function(self, command)
        command:SetResult("Count", #self.strategies)
        return 1
    end,
    GetPlacementStrategyByIndex = function(self, command, args)
        local strategy = self.strategies[(tonumber(args.Index) or -1) + 1]
        if strategy == nil then return 0 end
        command:SetResult("Strategy", strategy)
        return 1
    end,
    LockPlaceManagerDialog = function(self)
        self.locked = true
        return 1
    end,
    UnlockPlaceManagerDialog = function(self)
        self.locked = false
        return 1
    end,
    ClosePlaceManagerDialog = function(self)
        self.open, self.locked = false, false
        if IsObject(self.callback) then self:Record("callback OnDialogClosed -> " .. tostring(self.callback:OnDialogClosed())) end
        return 1
    end,
    NotifyPlacementFinished = function(self, command, args)
        self.finished[#self.finished + 1] = args.Success
        return 1
    end,
    GetPlaceManagerState = function(self, command)
        command:SetResult("IsOpen", self.open and 1 or 0)
        command:SetResult("IsLocked", self.locked and 1 or 0)
        return 1
    end,
    GetPlaceManagerPlacedDocument = function(self, command)
        for key, value in pairs(self.placed) do command:SetResult(key, value) end
        return 1
    end,
    GetPlaceManagerTargetAssembly = function(self, command)
        for key, value in pairs(self.target) do command:SetResult(key, value) end
        return 1
    end,
    DisplayChoiceDialog2 = function(self, command)
        if self.choice == nil then return 0 end
        command:SetResult("Option", self.choice)
        return 1
    end,
}

-- Most commands the dialog answers carry no parameters (the state and document questions asked for
-- every strategy): those make no tables of their own.
local NoArguments = setmetatable({}, {__newindex = function() error("the arguments are read only") end})

function Dialog:Run(name, command)
    local args, texts = NoArguments, nil
    -- A command keeps the names of earlier runs; only those set for this run count.
    for _, key in ipairs(command:GetParameterNames()) do
        if command:HasParameter(key) then
            local value = command:GetParameter(key)
            if texts == nil then args, texts = {}, {} end
            args[key] = value
            texts[#texts + 1] = key .. "=" .. ArgumentText(key, value)
        end
    end
    self:Record(texts == nil and name or name .. " " .. table.concat(texts, " "))
    return Handlers[name](self, command, args)
end

local function NewDialog()
    return Dispatch(setmetatable({calls = {}, strategies = {}, commands = {}, finished = {}, placed = {},
                                  target = {}, open = false, locked = false}, Dialog))
end

-- Registers the commands with the root's command manager; the count registered.
function Dialog:Open(root)
    self.root = root
    local manager = root:GetCommandManager()
    local registered = 0
    for _, name in ipairs(CommandNames) do
        local command = CreateObject("iface.cadcommandbase")
        command:SetName(name)
        local dialog = self
        command:AddObserver(Dispatch{Execute = function(observer, run) return dialog:Run(name, run) end})
        self.commands[name] = command
        registered = registered + manager:RegisterCommand(root, command)
    end
    return registered
end

-- 1 while the dialog's commands are registered with the root.
function Dialog:IsOpenOn(root)
    return (self.root ~= nil and self.root == root) and 1 or 0
end

-- The strategies of a CAD instance that goes.
function Dialog:ForgetStrategies()
    self.strategies = {}
    return 1
end

function Dialog:Close()
    if self.root == nil then return 0 end
    local manager = self.root:GetCommandManager()
    for _, name in ipairs(CommandNames) do manager:UnregisterCommand(self.root, self.commands[name]) end
    self.root, self.commands = nil, {}
    return 1
end

-- Lists the strategies that support the placement; the chosen one (by internal name, else the
-- first that supports it) is prepared and, when it is ready, executed and ended. The error text of
-- Execute, "" when it gave none.
function Dialog:Place(placement, chosen)
    self.open = true
    local supporting = {}
    for _, strategy in ipairs(self.strategies) do
        local name = strategy:GetInternalName()
        local supports = strategy:Supports(placement)
        self:Record("strategy " .. name .. " Supports -> " .. tostring(supports))
        if supports ~= 0 and supports ~= false then supporting[#supporting + 1] = strategy end
    end
    local strategy = nil
    for _, candidate in ipairs(supporting) do
        if chosen == nil or chosen == "" or candidate:GetInternalName() == chosen then
            strategy = candidate
            break
        end
    end
    if strategy == nil then return "" end
    local name = strategy:GetInternalName()
    local ready = strategy:PrepareExecute()
    self:Record("strategy " .. name .. " PrepareExecute -> " .. tostring(ready))
    if ready == 0 or ready == false then return "" end
    local errors = strategy:Execute(placement)
    self:Record("strategy " .. name .. " Execute -> " .. tostring(errors))
    self:Record("strategy " .. name .. " EndExecute -> " .. tostring(strategy:EndExecute()))
    return errors
end

function Dialog:Calls() return Array(table.move(self.calls, 1, #self.calls, 1, {})) end
function Dialog:ClearCalls()
    self.calls = {}
    return 1
end
function Dialog:GetCallback() return self.callback end
function Dialog:GetConfiguration(name)
    if self.configuration == nil then return nil end
    return self.configuration[name]
end
function Dialog:CountStrategies() return #self.strategies end
function Dialog:CountFinished() return #self.finished end
function Dialog:SetOpen(open)
    self.open = open ~= 0 and open ~= false
    return 1
end
function Dialog:SetPlacedDocument(key, value)
    self.placed[key] = value
    return 1
end
function Dialog:SetTargetAssembly(key, value)
    self.target[key] = value
    return 1
end
function Dialog:SetChoice(option)
    self.choice = option
    return 1
end

-- The catalog has one place-manager dialog; the dialog manager hands it out as "PlaceManager".
local TheDialog = nil
RegisterClass("iface.cadplacemanagerdialog", Dispatch{Create = function(self)
    if TheDialog == nil then TheDialog = NewDialog() end
    return TheDialog
end})
