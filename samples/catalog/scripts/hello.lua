-- A script for catalog-script: its arguments arrive as texts in `...`; the framework's objects are
-- reached by class name.
local name, count = ...
if not name then error(Exception{Number = 2, Source = "hello", Description = "usage: hello.lua NAME COUNT"}) end
local dictionary = CreateObject("scripting.dictionary")
dictionary:Add("name", name)
dictionary:Add("count", tonumber(count))
print(("hello %s: %d of %s, dictionary holds %d"):format(dictionary:Item("name"), dictionary:Item("count"),
                                                        math.type(dictionary:Item("count")), Value(dictionary.Count)))
return "done"
