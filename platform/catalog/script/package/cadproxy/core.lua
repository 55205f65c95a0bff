-- The catalog's own objects as stand-ins: the package hand-over runs this file once, and it
-- registers each class with the component engine. Every object is a Dispatch table, so its calls
-- are recorded; names are answered without regard to case.
--
-- The classes are grouped in the parts beside this file, which it requires in turn; each part
-- registers its classes when it runs.

for _, part in ipairs{"factories", "values", "services", "commands", "events", "export",
                      "cadmanager", "analysis", "options", "selection", "root"} do
    require("package.cadproxy." .. part)
end
