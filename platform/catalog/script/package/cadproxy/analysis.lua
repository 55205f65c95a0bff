-- Distance analysis.
local shared = require("package.cadproxy.shared")
local Class = shared.Class

-- A distance analysis, "iface.caddistanceanalysis": answers the distance a test sets
-- (SetDistance, 0.0 at first; the orthogonal one is half of it) and keeps the two selections of the
-- last question (GetSelections).
Class("iface.caddistanceanalysis", {
    SetDistance = function(self, distance)
        self.distance = distance + 0.0
        return 1
    end,
    GetDistanceBetween = function(self, first, second)
        self.selections = Array({first, second})
        return rawget(self, "distance") or 0.0
    end,
    GetOrthogonalDistanceBetween = function(self, first, second)
        self.selections = Array({first, second})
        return (rawget(self, "distance") or 0.0) / 2
    end,
    GetSelections = function(self) return rawget(self, "selections") end,
})
