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

-- Open is the catalog's part browser, which this installation does not carry: the entry says so
-- instead of answering in silence.
function openCatalog()
  show('Open', 'The part catalog is not installed: there is no catalog to open.')
  return true
end

-- Place: the catalog's placement of its one part (catalog/bolt.trv3 of the installation), as its
-- placement dialog starts it: the part is built into NX (LoadTRV3, into the user's folder), the
-- place-manager dialog is given the placed document, and its manual strategy, which the plug-in
-- registered at start-up, hands the part to NX's add-component dialog. What the strategy reports as
-- an error is shown.
function placePart()
  local setup = CreateObject('vuredoru.process'):Environment('VELTRA_SETUP')
  -- The plug-in's scripting root, which it registers at start-up when the catalog's package is
  -- installed; GetObject raises for a name nobody registered.
  local found, root = pcall(GetObject, 'iface.rivu')
  if setup == nil or not found or root == nil then
    show('Place', 'The CAD system is not connected to the catalog.')
    return true
  end
  local load = root:GetCommandManager():GetCommand(root, 'LoadTRV3')
  load:SetParameter('FileName', setup .. '/catalog/bolt.trv3')
  load:Execute()
  local dialog = CreateObject('iface.cadassistdlgmgr'):CreateDialog('PlaceManager')
  for _, key in ipairs({'MetaDocument', 'CadDocument', 'CadDocumentFileName', 'CadModelDefinitionName',
                        'CadModelRepresentationName'}) do
    dialog:SetPlacedDocument(key, load:GetResult(key))
  end
  local placement = CreateObject('vuredoru.placement')
  placement:SetName('bolt')
  placement:SetType('Manual')
  local errors = dialog:Place(placement, 'Manual')
  if errors ~= nil and errors ~= '' then show('Place', errors) end
  return true
end
