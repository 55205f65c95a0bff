-- Scripting roots that scripts make, with their documents and windows.
local shared = require("package.cadproxy.shared")
local Class = shared.Class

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
