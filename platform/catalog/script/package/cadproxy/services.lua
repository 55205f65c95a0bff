-- Stand-ins of framework services that record their calls for tests: attribute utilities, the
-- native check-in, the embedded window and progress indicators.
local shared = require("package.cadproxy.shared")
local Class, Remember = shared.Class, shared.Remember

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
