-- The option manager.
local shared = require("package.cadproxy.shared")
local Class, Key = shared.Class, shared.Key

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
