-- Walks the CAD model a catalog model file becomes: catalog-script --host walk.lua FILE TARGETDIR.
-- Gets the plug-in's scripting root "iface.rivu", opens FILE into TARGETDIR, prints its documents,
-- model definitions, representations, attributes with their values, features, faces, edges,
-- vertices and the mesh of a face, subscribes to ModelSaved and saves the document it opened.
-- Paths below TARGETDIR are printed relative to it, numbers rounded, so that the report is the
-- same wherever and however often it runs.
local file, target = ...
assert(file and target, "usage: walk.lua FILE TARGETDIR")

local function text(v)
    v = Value(v)
    if type(v) == "number" then
        if math.type(v) == "integer" then return tostring(v) end
        local s = string.format("%.4f", v)
        if s == "-0.0000" then s = "0.0000" end
        return s
    end
    if type(v) == "string" then
        -- Creation and save times change with every run.
        if v:match("^%d%d%d%d%-%d%d%-%d%d %d%d:%d%d:%d%d$") then return "<time>" end
        local at = v:find(target, 1, true)
        if at then v = v:sub(1, at - 1) .. "<target>" .. v:sub(at + #target) end
        return v
    end
    if type(v) == "table" and v.n then
        local parts = {}
        for i = 1, v.n do parts[#parts + 1] = text(v[i]) end
        return "[" .. table.concat(parts, " ") .. "]"
    end
    return tostring(v)
end

local function each(list)
    local i = 0
    local n = list and list.n or 0
    return function()
        i = i + 1
        if i <= n then return list[i] end
    end
end

local function line(depth, ...)
    local parts = {}
    for _, v in ipairs({...}) do parts[#parts + 1] = text(v) end
    print(string.rep("  ", depth) .. table.concat(parts, " "))
end

local function attributes(depth, object)
    for a in each(object:GetAttributes()) do
        local ok, value = pcall(function() return a:GetValue() end)
        line(depth, "attribute", a:GetName(), "class", a:GetAttributeClass(), "type", a:GetAttributeType(),
             "=", ok and value or ("error: " .. tostring(value)))
    end
end

local function point(v)
    return text(v:GetX()) .. "," .. text(v:GetY()) .. "," .. text(v:GetZ())
end

local function points(list)
    local out = {}
    for v in each(list) do out[#out + 1] = point(v) end
    return table.concat(out, " ")
end

local function geometry(depth, g)
    local faces, edges, vertices = g:GetFaces(), g:GetEdges(), g:GetVertices()
    line(depth, "geometry", g:GetGeometryType(), "faces", faces.n, "edges", edges.n, "vertices", vertices.n)
    return faces, edges, vertices
end

local function face(depth, f)
    local kind = Value(f:GetFaceType())
    local extra = ""
    if kind == "cadCylinderFaceC" then
        extra = " radius " .. text(f:GetRadius()) .. " length " .. text(f:GetLength())
    end
    line(depth, "face", kind, "edges", f:GetEdges().n .. extra)
end

local meshed = false
local function mesh(depth, f)
    meshed = true
    local m = f:GetMesh()
    if not m then
        line(depth, "mesh of face", f:GetFaceType(), "none")
        return
    end
    line(depth, "mesh of face", f:GetFaceType(), "document", m.Name, "with its tree", m.HasNode)
end

local function representation(depth, r)
    line(depth, "representation", r:GetName(), "type", r:GetRepresentationType(),
         "member", r:GetFamilyTableMemberName())
    attributes(depth + 1, r)
    for f in each(r:GetFeatures()) do
        line(depth + 1, "feature", f:GetName(), "type", f:GetFeatureType(), "status", f:GetFeatureStatus())
        attributes(depth + 2, f)
        local ok, g = pcall(function() return f:GetGeometry() end)
        if ok and g then geometry(depth + 2, g) end
    end
    for c in each(r:GetComponents()) do
        line(depth + 1, "component", c:GetName(), "type", c:GetFeatureType())
    end
    local faces, edges, vertices = geometry(depth + 1, r:GetGeometry())
    for f in each(faces) do face(depth + 2, f) end
    for e in each(edges) do
        line(depth + 2, "edge", e:GetEdgeType(), "faces", e:GetFaces().n, "ends", points(e:GetVertices()))
    end
    if vertices.n > 0 then line(depth + 2, "vertices", points(vertices)) end
    if faces.n > 0 and not meshed then mesh(depth + 2, faces[1]) end
end

local root = GetObject("iface.rivu")
line(0, "root", root:GetCadName(), "state", root:GetCadState(), "active document", root:HasActiveDocument())

local parameters = CreateObject("scripting.dictionary")
parameters:Add("TargetDirectory", target)
local opened = root:OpenDocument(file, parameters)
line(0, "opened", opened:GetName(), opened:GetFileName(), "active", root:GetActiveDocumentName())

for d in each(root:GetDocuments()) do
    line(0, "document", d:GetName(), d:GetFileName(), "modified", d:IsModified())
    attributes(1, d)
    for m in each(d:GetModelDefinitions()) do
        line(1, "definition", m:GetName(), "type", m:GetModelType(), "root", m:IsRootModel())
        attributes(2, m)
        for r in each(m:GetRepresentations()) do representation(2, r) end
    end
end

-- A change to save: the assembly's identity. The subscriber is a framework object, so that NX's
-- notification reaches it on NX's thread whichever thread this script runs on.
local saved = root:GetEventManager():GetEvent("ModelSaved")
local notes = CreateObject("vuredoru.array")
line(0, "subscription", saved:AddSubscription(notes, "Add"), "enabled", saved:IsEnabled())
saved:Enable()
for a in each(opened:GetRootModelDefinition():GetAttributes()) do
    local name = Value(a:GetName())
    if name:match("_value$") then line(0, "set", name, a:IsReadOnly(), a:SetValue(2.5), a:GetValue()) end
end
line(0, "changed", opened:IsModified(), "enabled", saved:IsEnabled())
line(0, "save", opened:Save(), "notifications", notes:Count(), "modified", opened:IsModified())
for i = 0, notes:Count() - 1 do
    local note = notes:Item(i)
    line(1, "notification", note:Item("EventName"), "of", note:Item("ModelRepresentation"):GetName())
end
