-- Framework values: script exceptions, arrays, matrices and the arguments of a batch conversion.
local shared = require("package.cadproxy.shared")
local Class = shared.Class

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
