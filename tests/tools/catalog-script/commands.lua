-- The plug-in's commands as a script finds them: each registered command with its parameters, and
-- what a script is told when it calls the registry or a command without what they need.
local root = GetObject("iface.rivu")
local commands = root:GetCommandManager()

local names = commands:GetRegisteredCommandNames(root)
for i = 1, #names do
    local command = commands:GetCommand(root, names[i])
    local parameters = command:GetParameterNames()
    local list = {}
    for k = 1, #parameters do list[#list + 1] = parameters[k] end
    print("command " .. names[i] .. "(" .. table.concat(list, ", ") .. ")")
end

local function Try(what, call)
    local ok, e = pcall(call)
    if ok then
        print(what .. ": " .. tostring(e))
    else
        print(what .. ": error " .. tostring(type(e) == "table" and e.Description or e))
    end
end
Try("HasCommand(root, 'PlaceDocument')", function() return commands:HasCommand(root, "PlaceDocument") end)
Try("HasCommand('PlaceDocument')", function() return commands:HasCommand("PlaceDocument") end)
Try("GetCommand('PlaceDocument')", function() return commands:GetCommand("PlaceDocument") end)
Try("GetCommand(root)", function() return commands:GetCommand(root) end)
Try("GetRegisteredCommandNames()", function() return commands:GetRegisteredCommandNames() end)
Try("PlaceDocument without MetaDocument",
    function() return commands:GetCommand(root, "PlaceDocument"):Execute() end)
Try("PlaceDocument with a file name as MetaDocument", function()
    local place = commands:GetCommand(root, "PlaceDocument")
    place:SetParameter("MetaDocument", "plate.trv3")
    return place:Execute()
end)
