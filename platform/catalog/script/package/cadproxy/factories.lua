-- The factories: the constant factory, the object factory with its builders, and the instance
-- references it hands out.
local shared = require("package.cadproxy.shared")
local Class = shared.Class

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
