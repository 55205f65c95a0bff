-- The sample installation's menu callbacks ("cadlink.menu"): what the catalog application does
-- for the entries of cadlink.menu, as far as this installation carries the catalog. The entries
-- load this module and call the function their Callback names.

local function show(title, text)
  -- The framework's message box: the plug-in shows its text in NX's listing window.
  CreateObject('iface.commservice'):ShowMessageBox(title, text, 'info', 'ok')
end

local function number(v)
  local s = string.format('%.4f', Value(v))
  return (s:gsub('0+$', ''):gsub('%.$', ''))
end

-- Measure: the person picks two faces or edges in NX; the distance between them is shown. A
-- selection the person cancels ends the entry without a word.
function measure()
  local proxy = GetObject('cadlink'):GetObject('iface.measure')
  if not pcall(function() return proxy:MeasureDistanceChainStart('Measure', 1, 1, 0) end) then
    proxy:MeasureAbort()
    return true
  end
  local ok, distances = pcall(function() return proxy:MeasureEnd() end)
  if not ok or type(distances) ~= 'table' or (distances.n or 0) == 0 then
    show('Measure', 'No distance between the picked objects.')
    return true
  end
  local parts = {}
  for i = 1, distances.n do parts[#parts + 1] = number(distances[i]) .. ' mm' end
  show('Measure', 'Distance: ' .. table.concat(parts, ', '))
  return true
end

-- Open and Place are the catalog's own dialogs (its part browser and its placement dialog),
-- which this installation does not carry: the entry says so instead of answering in silence.
function openCatalog()
  show('Open', 'The part catalog is not installed: there is no catalog to open.')
  return true
end

function placePart()
  show('Place', 'The placement dialog of the part catalog is not installed: there is no catalog part to place.')
  return true
end
