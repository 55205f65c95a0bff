// NXOpen's display modifications: one colour and translucency applied to many objects at once.
#pragma once

#include "platform/nxopen/nxopen/base.h"

#include <vector>

namespace NXOpen {

class DisplayModification {
public:
    // Faces of a body get the new display too (their own colours are replaced).
    void SetApplyToAllFaces(bool apply) { allFaces_ = apply; }
    // Objects seen in an assembly change in their own part (kept for the caller; the objects given
    // here are always changed where they live).
    void SetApplyToOwningParts(bool apply) { owningParts_ = apply; }
    // A colour index of the part's table (1 to 216); translucency 0 (opaque) to 100.
    void SetNewColor(int color) { color_ = color; }
    void SetNewTranslucency(int translucency) { translucency_ = translucency; }
    // Throws for a value out of range before anything changes.
    void Apply(const std::vector<DisplayableObject*>& objects);

private:
    bool allFaces_ = false, owningParts_ = false;
    int color_ = -1, translucency_ = -1; // -1: unchanged
};

class DisplayManager {
public:
    explicit DisplayManager(tag_t part) : part_(part) {}
    // The caller deletes the modification.
    DisplayModification* NewDisplayModification() { return new DisplayModification; }

private:
    tag_t part_;
};

// The display manager of a part (Part::DisplayManager).
DisplayManager* DisplayManagerOf(tag_t part);

} // namespace NXOpen
