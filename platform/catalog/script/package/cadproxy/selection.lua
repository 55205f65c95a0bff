-- The selection model: selections, filters, queries, contexts, the workflow and the manager.
local shared = require("package.cadproxy.shared")
local Class = shared.Class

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
