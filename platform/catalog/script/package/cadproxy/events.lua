-- Events and the event manager.
local shared = require("package.cadproxy.shared")
local Class, Names = shared.Class, shared.Names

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
