-- What the parts of the package share: how a class is registered, the bounded call logs, and
-- small helpers for lists and keys.

local function Class(name, methods)
    methods.__index = methods
    RegisterClass(name, Dispatch{
        Create = function(self)
            return Dispatch(setmetatable({}, methods))
        end,
    })
end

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

-- A list as a new array.
local function Names(list)
    return Array(table.move(list, 1, #list, 1, {}))
end

-- One key of several texts.
local function Key(...) return table.concat({...}, "\n") end

-- The catalog's own commands by name, answered for every scripting root that registered none of
-- the name (commands.lua); export.lua adds those of the CAD instance.
local CatalogCommands = {}

return {Class = Class, CallLogLimit = CallLogLimit, Trim = Trim, Remember = Remember, Names = Names, Key = Key,
        CatalogCommands = CatalogCommands}
