// Replacement materials: a material whose settings block says, property by property, whether and
// when its value goes into the material it replaces. Merging one into a material slot is how
// objects get their own materials.
//
// The 21 words of the settings block are the modes, in this order (mode 0 takes the source's value,
// mode 1 keeps the target's; "has" is a texture present, a flag set, or an emissive colour that is
// not black):
//   0 ambient, 1 base colour, 2 base alpha, 3 specular, 4 emissive (2: target black, 3: not),
//   5 power, 6 colour texture (2: target has none, 3: target has one),
//   7 bump texture and 8 reflection texture (2, 3, 4: target has a colour texture, 5: see below),
//   9 colour and fourth texture layers (2, 3), 10 reflection layer and 11 bump layer (2, 3, 4, 5),
//   12 reflection strength (2: target has a reflection texture), 13 bump strength (2: target has a
//   bump texture), 14 keep-diffuse flag and 15 alpha-test flag (2: target has a colour texture),
//   16 flag 4, 17 transparency with its flag (2: target lacks the flag, 3: has it),
//   18 layered flag (2, 3), 19 layered-modulate flag, 20 layered-reflection flag.
// Mode 5 of the bump and the reflection texture: both are taken together when both say 5.
#pragma once

#include "engine/scene/material.h"

constexpr int kReplacementModeCount = kSettingsValueCount + 1;

// Empty slot: the source goes in (one reference). No source, or a source without settings block:
// the slot's material is released and the source goes in. Otherwise the source is merged into the
// slot's material.
void MergeReplacementMaterial(Material_** slot, Material_* source);
