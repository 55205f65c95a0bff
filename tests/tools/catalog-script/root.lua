-- Which object "iface.rivu" is: the plug-in's root names representations base|view|<level>, its
-- thread adapter base[view](level); both are the same CAD instance.
local root = GetObject("iface.rivu")
print(root:CreateRepresentationName("M", "HI", "V"), root:GetCadName(), root:GetCadState())
print(Value(root:GetCadUniqueIdentifier()):match("^rivu_%d+$") ~= nil, root:HasActiveDocument())
