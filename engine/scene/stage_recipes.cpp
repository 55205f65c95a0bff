// The texture-stage recipes as data, and the choice among them: which recipes are tried for the
// textures of one call, the once-per-device validation and the fallbacks.
#include "engine/scene/stage_recipes.h"

#include "engine/render/all_globals.h"
#include "engine/render/render_request.h"
#include "engine/scene/material.h"
#include "engine/scene/object.h"
#include "engine/scene/texture_effects.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

// --- Notation of the tables

enum Tex : BYTE { kNoTex, kColourTex, kReflectionTex, kBumpTex, kLightMapTex };
// The stage's texture-coordinate index: base (the colour texture's source), set 0 or 1, the
// camera-space reflection vector; unset rows leave it alone.
enum Coords : BYTE { kUnset, kBase, kSet0, kSet1, kReflect };
// The non-zero values index the applied array in LayOutStageRecipe, which has four slots, so a new
// layer needs a larger array there as well as its own case in the layer choice.
enum Layer : BYTE { kNoLayer, kColourLayer, kBumpMapLayer, kReflectLayer };
// Other settings of a row.
constexpr BYTE kTtff3 = 0x01;       // D3DTSS_TEXTURETRANSFORMFLAGS = COUNT3
// LayOutStageRecipe handles this bit in its layer pass, before any stage operation is written;
// kTtff3, kTtffOff and kBumpMat are handled later, in the stage pass.
constexpr BYTE kLightMapSet = 0x02; // TTFF COUNT2, identity transform, clamp in u and v
constexpr BYTE kClampOnly = 0x04;   // clamp in u and v, no transform flags or transform
constexpr BYTE kBumpMat = 0x08;     // BUMPENVMAT00 = BUMPENVMAT10 = bump strength
constexpr BYTE kTtffOff = 0x10;     // D3DTSS_TEXTURETRANSFORMFLAGS = DISABLE

// Marks an argument the recipe leaves alone. Zero cannot serve, because D3DTA_DIFFUSE is 0 and is
// a real argument.
constexpr DWORD kNoArg = 0xFFFFFFFF;
// Indexes into Material_::layers. The colour layer has no index here because it arrives separately
// as StageWork::colourLayer.
constexpr int kTextureLayerBump = 1; // the material's layers
constexpr int kTextureLayerReflection = 2;

// An operation with its arguments; op 0 is not set by the recipe.
struct Op {
    // D3DTOP values start at 1 (D3DTOP_DISABLE), so 0 is free to mean that the stage keeps
    // whatever operation the device already has.
    DWORD op = 0;
    // Read by the three-operand operations; in these tables that is MULTIPLYADD, and the other
    // helpers leave it unset.
    DWORD arg0 = kNoArg;
    DWORD arg1 = kNoArg;
    DWORD arg2 = kNoArg;
};

constexpr DWORD DIFFUSE = D3DTA_DIFFUSE;
constexpr DWORD CURRENT = D3DTA_CURRENT;
constexpr DWORD TEXTURE = D3DTA_TEXTURE;
constexpr DWORD TFACTOR = D3DTA_TFACTOR;
// The decal rules multiply alpha by this register. No row redirects a stage's result into it, so
// it has to be filled before the first recipe stage runs.
constexpr DWORD TEMP = D3DTA_TEMP;

// Used for alpha where a row has nothing to say: SetOp returns at once and the stage's alpha state
// stays as it was.
constexpr Op None{};
// Ends the cascade: Direct3D ignores this stage and all those after it, so leftover states on
// higher stages do no harm.
constexpr Op DISABLE{D3DTOP_DISABLE};
// Carries no arguments, so SetOp writes the operation and leaves the stage's colour arguments as
// they are. The result perturbs the coordinates of the next stage, which is why each bump row
// stands directly before the texture it distorts.
constexpr Op BUMPENVMAP{D3DTOP_BUMPENVMAP};
constexpr Op SELECTARG1(DWORD a) {
    return {D3DTOP_SELECTARG1, kNoArg, a, kNoArg};
}
// SELECTARG2(x) sets ARG1 = TEXTURE and ARG2 = x.
constexpr Op SELECTARG2(DWORD a) {
    // TEXTURE goes into ARG1 although the operation ignores it, so the stage's first argument is
    // still rewritten.
    return {D3DTOP_SELECTARG2, kNoArg, TEXTURE, a};
}
constexpr Op MODULATE(DWORD a, DWORD b) {
    return {D3DTOP_MODULATE, kNoArg, a, b};
}
// Result is a x factor alpha + b x (1 - factor alpha). The factor is read implicitly, without a
// TFACTOR argument, which UsesFactor has to allow for.
constexpr Op BLENDFACTORALPHA(DWORD a, DWORD b) {
    return {D3DTOP_BLENDFACTORALPHA, kNoArg, a, b};
}
// The weight of a is the alpha left by the previous stage, so the row before must have prepared
// that alpha. In recipe 0x43, stage 1 computes texture alpha x factor alpha and stage 2 blends
// with it.
constexpr Op BLENDCURRENTALPHA(DWORD a, DWORD b) {
    return {D3DTOP_BLENDCURRENTALPHA, kNoArg, a, b};
}
// The weight of a is the alpha of this stage's own texture.
constexpr Op BLENDTEXTUREALPHA(DWORD a, DWORD b) {
    return {D3DTOP_BLENDTEXTUREALPHA, kNoArg, a, b};
}
// Result is a0 + a1 x a2, so the order matters: MULTIPLYADD(TEXTURE, TFACTOR, CURRENT) adds the
// scaled previous result to this stage's texture.
constexpr Op MULTIPLYADD(DWORD a0, DWORD a1, DWORD a2) {
    return {D3DTOP_MULTIPLYADD, a0, a1, a2};
}

// One row of a recipe: the stage counted from the first recipe stage. The last row of a recipe is
// its terminator.
struct Row {
    // The key CopyRows matches on. Once the rows are copied nothing reads it: rows of an additive
    // recipe keep the code of their base recipe.
    BYTE code;
    // Matters for matching the additive changes in BaseRows; RecipeRows afterwards renumbers every
    // row by its position.
    BYTE stage;
    Tex texture;
    Coords coords;
    Op colour;
    Op alpha;
    // The material layer whose effect places this stage's texture. A layer may appear on two rows
    // of a recipe, and both stages are then passed to one ApplyLayer call.
    Layer layer;
    // A combination of the kTtff3, kLightMapSet, kClampOnly, kBumpMat and kTtffOff bits.
    BYTE other;
};

// --- Standard recipes (C colour, R reflection, U bump map, L light map)

constexpr Row kStandard[] = {
    // code stage texture  coordinates colour                              alpha                    layer
    // other
    {0x00, 0, kNoTex, kUnset, DISABLE, None, kNoLayer, 0},

    {0x01, 0, kColourTex, kBase, MODULATE(TEXTURE, DIFFUSE), MODULATE(TEXTURE, DIFFUSE), kColourLayer, 0},
    {0x01, 1, kNoTex, kUnset, DISABLE, None, kNoLayer, 0},

    {0x02, 0, kReflectionTex, kReflect, MODULATE(DIFFUSE, TEXTURE), None, kReflectLayer, kTtff3},
    {0x02, 1, kNoTex, kUnset, BLENDFACTORALPHA(CURRENT, DIFFUSE), SELECTARG1(DIFFUSE), kNoLayer, 0},
    {0x02, 2, kNoTex, kUnset, DISABLE, None, kNoLayer, 0},

    {0x03, 0, kReflectionTex, kReflect, SELECTARG1(TEXTURE), None, kReflectLayer, 0},
    {0x03, 1, kColourTex, kBase, BLENDFACTORALPHA(TEXTURE, CURRENT), SELECTARG1(TEXTURE), kColourLayer, 0},
    {0x03, 2, kNoTex, kUnset, MODULATE(CURRENT, DIFFUSE), MODULATE(CURRENT, DIFFUSE), kNoLayer, 0},
    {0x03, 3, kNoTex, kUnset, DISABLE, None, kNoLayer, 0},

    {0x05, 0, kBumpTex, kSet0, BUMPENVMAP, None, kBumpMapLayer, kBumpMat},
    {0x05, 1, kColourTex, kBase, MODULATE(TEXTURE, DIFFUSE), MODULATE(TEXTURE, DIFFUSE), kColourLayer, 0},
    {0x05, 2, kNoTex, kUnset, DISABLE, None, kNoLayer, 0},

    {0x06, 0, kBumpTex, kSet0, BUMPENVMAP, None, kBumpMapLayer, kBumpMat},
    {0x06, 1, kReflectionTex, kReflect, MODULATE(DIFFUSE, TEXTURE), None, kReflectLayer, kTtff3},
    {0x06, 2, kNoTex, kUnset, BLENDFACTORALPHA(CURRENT, DIFFUSE), SELECTARG1(DIFFUSE), kNoLayer, 0},
    {0x06, 3, kNoTex, kUnset, DISABLE, None, kNoLayer, 0},

    {0x07, 0, kBumpTex, kSet0, BUMPENVMAP, None, kBumpMapLayer, kBumpMat},
    {0x07, 1, kReflectionTex, kReflect, SELECTARG1(TEXTURE), None, kReflectLayer, kTtff3},
    {0x07, 2, kColourTex, kBase, BLENDFACTORALPHA(TEXTURE, CURRENT), SELECTARG1(TEXTURE), kColourLayer, 0},
    {0x07, 3, kNoTex, kUnset, MODULATE(CURRENT, DIFFUSE), MODULATE(CURRENT, DIFFUSE), kNoLayer, 0},
    {0x07, 4, kNoTex, kUnset, DISABLE, None, kNoLayer, 0},

    {0x10, 0, kLightMapTex, kSet1, SELECTARG1(TEXTURE), SELECTARG1(DIFFUSE), kNoLayer, kLightMapSet},
    {0x10, 1, kNoTex, kUnset, DISABLE, None, kNoLayer, 0},

    {0x11, 0, kColourTex, kBase, SELECTARG1(TEXTURE), MODULATE(TEXTURE, DIFFUSE), kColourLayer, 0},
    {0x11, 1, kLightMapTex, kSet1, MODULATE(CURRENT, TEXTURE), SELECTARG1(CURRENT), kNoLayer, kLightMapSet},
    {0x11, 2, kNoTex, kUnset, DISABLE, None, kNoLayer, 0},

    {0x12, 0, kReflectionTex, kReflect, SELECTARG1(TEXTURE), None, kReflectLayer, kTtff3},
    {0x12, 1, kLightMapTex, kSet1, MODULATE(CURRENT, TEXTURE), None, kNoLayer, kLightMapSet},
    {0x12, 2, kLightMapTex, kSet1, BLENDFACTORALPHA(CURRENT, TEXTURE), SELECTARG1(DIFFUSE), kNoLayer,
     kLightMapSet},
    {0x12, 3, kNoTex, kUnset, DISABLE, None, kNoLayer, 0},

    {0x13, 0, kReflectionTex, kReflect, SELECTARG1(TEXTURE), None, kReflectLayer, 0},
    {0x13, 1, kColourTex, kBase, BLENDFACTORALPHA(TEXTURE, CURRENT), SELECTARG1(TEXTURE), kColourLayer, 0},
    {0x13, 2, kLightMapTex, kSet1, MODULATE(CURRENT, TEXTURE), MODULATE(CURRENT, DIFFUSE), kNoLayer,
     kLightMapSet},
    {0x13, 3, kNoTex, kUnset, DISABLE, None, kNoLayer, 0},

    {0x15, 0, kBumpTex, kSet0, BUMPENVMAP, None, kBumpMapLayer, kBumpMat},
    {0x15, 1, kColourTex, kBase, SELECTARG1(TEXTURE), SELECTARG1(TEXTURE), kColourLayer, 0},
    {0x15, 2, kLightMapTex, kSet1, MODULATE(CURRENT, TEXTURE), MODULATE(CURRENT, DIFFUSE), kNoLayer,
     kLightMapSet},
    {0x15, 3, kNoTex, kUnset, DISABLE, None, kNoLayer, 0},

    {0x16, 0, kBumpTex, kSet0, BUMPENVMAP, None, kBumpMapLayer, kBumpMat},
    {0x16, 1, kReflectionTex, kReflect, SELECTARG1(TEXTURE), None, kReflectLayer, kTtff3},
    {0x16, 2, kLightMapTex, kSet1, MODULATE(TEXTURE, CURRENT), None, kNoLayer, kLightMapSet},
    {0x16, 3, kLightMapTex, kSet1, BLENDFACTORALPHA(CURRENT, TEXTURE), SELECTARG1(DIFFUSE), kNoLayer,
     kLightMapSet},
    {0x16, 4, kNoTex, kUnset, DISABLE, None, kNoLayer, 0},

    {0x17, 0, kBumpTex, kSet0, BUMPENVMAP, None, kBumpMapLayer, kBumpMat},
    {0x17, 1, kReflectionTex, kReflect, SELECTARG1(TEXTURE), None, kReflectLayer, kTtff3},
    {0x17, 2, kColourTex, kBase, BLENDFACTORALPHA(TEXTURE, CURRENT), SELECTARG1(TEXTURE), kColourLayer, 0},
    {0x17, 3, kLightMapTex, kSet1, MODULATE(CURRENT, TEXTURE), MODULATE(DIFFUSE, CURRENT), kNoLayer,
     kLightMapSet},
    {0x17, 4, kNoTex, kUnset, DISABLE, None, kNoLayer, 0},
};

// --- Additive reflection recipes: the standard recipe with the same textures, one colour operation
// changed (and, for two of them, coordinate set 0 on a further stage).

struct AdditiveRecipe {
    BYTE code;
    // Must be a code in kStandard, because BaseRows copies the rows from that table alone. In each
    // entry it is the additive code less 8, as in 0x0B and 0x03.
    BYTE basedOn;
    BYTE stage;
    Op colour;
    // Compared with a BYTE stage promoted to int, so -1 matches no row.
    int setZeroStage; // -1: none
};

// For example 0x0B takes the four rows of 0x03, turns the colour of stage 1 into texture + factor
// x current, and gives stage 2 coordinate set 0. Alpha operations, textures and layers come over
// unchanged.
constexpr AdditiveRecipe kAdditive[] = {
    // code based on stage colour                              coordinates set 0
    {0x0A, 0x02, 1, MULTIPLYADD(DIFFUSE, TFACTOR, CURRENT), -1},
    {0x0B, 0x03, 1, MULTIPLYADD(TEXTURE, TFACTOR, CURRENT), 2},
    {0x0E, 0x06, 2, MULTIPLYADD(DIFFUSE, TFACTOR, CURRENT), -1},
    {0x0F, 0x07, 2, MULTIPLYADD(TEXTURE, TFACTOR, CURRENT), 3},
    {0x1A, 0x12, 2, MULTIPLYADD(TEXTURE, TFACTOR, CURRENT), -1},
    {0x1B, 0x13, 1, MULTIPLYADD(TEXTURE, TFACTOR, CURRENT), -1},
    {0x1E, 0x16, 3, MULTIPLYADD(CURRENT, TFACTOR, TEXTURE), -1}, // arguments in this order
    {0x1F, 0x17, 2, MULTIPLYADD(TEXTURE, TFACTOR, CURRENT), -1},
};

// --- Layered recipes (material flag 0x20000): U is the second colour layer, placed by the bump
// layer. With flag 0x80000 the reflection stage takes reflection coordinates and TTFF COUNT3.

constexpr Row kLayered[] = {
    // code stage texture  coordinates colour                              alpha                    layer
    // other
    {0x43, 0, kColourTex, kBase, MODULATE(TEXTURE, DIFFUSE), None, kColourLayer, 0},
    {0x43, 1, kBumpTex, kBase, SELECTARG1(CURRENT), MODULATE(TEXTURE, TFACTOR), kBumpMapLayer, 0},
    {0x43, 2, kBumpTex, kBase, BLENDCURRENTALPHA(TEXTURE, CURRENT), SELECTARG1(DIFFUSE), kBumpMapLayer, 0},
    {0x43, 3, kColourTex, kBase, SELECTARG1(CURRENT), MODULATE(CURRENT, TEXTURE), kColourLayer, 0},
    {0x43, 4, kNoTex, kUnset, DISABLE, None, kNoLayer, 0},

    {0x47, 0, kColourTex, kBase, MODULATE(TEXTURE, DIFFUSE), None, kColourLayer, 0},
    {0x47, 1, kBumpTex, kBase, SELECTARG1(CURRENT), MODULATE(TEXTURE, TFACTOR), kBumpMapLayer, 0},
    {0x47, 2, kBumpTex, kBase, BLENDCURRENTALPHA(TEXTURE, CURRENT), SELECTARG1(DIFFUSE), kBumpMapLayer, 0},
    {0x47, 3, kColourTex, kBase, SELECTARG1(CURRENT), MODULATE(CURRENT, TEXTURE), kColourLayer, 0},
    {0x47, 4, kReflectionTex, kBase, BLENDTEXTUREALPHA(TEXTURE, CURRENT), SELECTARG1(CURRENT), kReflectLayer,
     0},
    {0x47, 5, kNoTex, kUnset, DISABLE, None, kNoLayer, 0},

    {0x53, 0, kColourTex, kBase, SELECTARG1(TEXTURE), None, kColourLayer, 0},
    {0x53, 1, kBumpTex, kBase, SELECTARG1(CURRENT), MODULATE(TEXTURE, TFACTOR), kBumpMapLayer, 0},
    {0x53, 2, kBumpTex, kBase, BLENDCURRENTALPHA(TEXTURE, CURRENT), SELECTARG1(DIFFUSE), kBumpMapLayer, 0},
    {0x53, 3, kColourTex, kBase, SELECTARG1(CURRENT), MODULATE(CURRENT, TEXTURE), kColourLayer, 0},
    {0x53, 4, kLightMapTex, kSet1, MODULATE(TEXTURE, CURRENT), SELECTARG1(CURRENT), kNoLayer, kLightMapSet},
    {0x53, 5, kNoTex, kUnset, DISABLE, None, kNoLayer, 0},

    {0x57, 0, kColourTex, kBase, SELECTARG1(TEXTURE), None, kColourLayer, 0},
    {0x57, 1, kBumpTex, kBase, SELECTARG1(CURRENT), MODULATE(TEXTURE, TFACTOR), kBumpMapLayer, 0},
    {0x57, 2, kBumpTex, kBase, BLENDCURRENTALPHA(TEXTURE, CURRENT), SELECTARG1(DIFFUSE), kBumpMapLayer, 0},
    {0x57, 3, kColourTex, kBase, SELECTARG1(CURRENT), MODULATE(CURRENT, TEXTURE), kColourLayer, 0},
    {0x57, 4, kLightMapTex, kSet1, MODULATE(TEXTURE, CURRENT), SELECTARG1(CURRENT), kNoLayer, kLightMapSet},
    {0x57, 5, kReflectionTex, kBase, BLENDTEXTUREALPHA(TEXTURE, CURRENT), SELECTARG1(CURRENT), kReflectLayer,
     0},
    {0x57, 6, kNoTex, kUnset, DISABLE, None, kNoLayer, 0},

    {0x4B, 0, kBumpTex, kBase, BLENDFACTORALPHA(TEXTURE, TFACTOR), None, kBumpMapLayer, 0},
    {0x4B, 1, kColourTex, kBase, MODULATE(TEXTURE, CURRENT), SELECTARG1(TEXTURE), kColourLayer, 0},
    {0x4B, 2, kNoTex, kSet0, MODULATE(DIFFUSE, CURRENT), MODULATE(DIFFUSE, CURRENT), kNoLayer, 0},
    {0x4B, 3, kNoTex, kUnset, DISABLE, None, kNoLayer, 0},

    {0x4F, 0, kBumpTex, kBase, BLENDFACTORALPHA(TEXTURE, TFACTOR), None, kBumpMapLayer, 0},
    {0x4F, 1, kColourTex, kBase, MODULATE(TEXTURE, CURRENT), SELECTARG1(TEXTURE), kColourLayer, 0},
    {0x4F, 2, kNoTex, kSet0, MODULATE(DIFFUSE, CURRENT), MODULATE(DIFFUSE, CURRENT), kNoLayer, 0},
    {0x4F, 3, kReflectionTex, kBase, BLENDTEXTUREALPHA(TEXTURE, CURRENT), SELECTARG1(CURRENT), kReflectLayer,
     0},
    {0x4F, 4, kNoTex, kUnset, DISABLE, None, kNoLayer, 0},

    {0x5B, 0, kBumpTex, kBase, BLENDFACTORALPHA(TEXTURE, TFACTOR), None, kBumpMapLayer, 0},
    {0x5B, 1, kColourTex, kBase, MODULATE(TEXTURE, CURRENT), SELECTARG1(TEXTURE), kColourLayer, 0},
    {0x5B, 2, kLightMapTex, kSet1, MODULATE(TEXTURE, CURRENT), MODULATE(DIFFUSE, CURRENT), kNoLayer,
     kClampOnly},
    {0x5B, 3, kNoTex, kUnset, DISABLE, None, kNoLayer, 0},

    {0x5F, 0, kBumpTex, kBase, BLENDFACTORALPHA(TEXTURE, TFACTOR), None, kBumpMapLayer, 0},
    {0x5F, 1, kColourTex, kBase, MODULATE(TEXTURE, CURRENT), SELECTARG1(TEXTURE), kColourLayer, 0},
    {0x5F, 2, kLightMapTex, kSet1, MODULATE(TEXTURE, CURRENT), MODULATE(DIFFUSE, CURRENT), kNoLayer,
     kClampOnly},
    {0x5F, 3, kReflectionTex, kBase, BLENDTEXTUREALPHA(TEXTURE, CURRENT), SELECTARG1(CURRENT), kReflectLayer,
     0},
    {0x5F, 4, kNoTex, kUnset, DISABLE, None, kNoLayer, 0},
};

// --- Stage outputs (colour, second colour, light map, second light map), decal stage not counted.

struct StageOutputs {
    BYTE code;
    // Signed because -1 means that the recipe has no such stage.
    int8_t colour, secondColour, lightMap, secondLightMap;
};

// Looked up by WriteOutputs with the decal bit removed. A recipe that is not listed reports -1 for
// all four outputs.
constexpr StageOutputs kOutputs[] = {
    {0x01, 0, -1, -1, -1}, {0x03, 1, -1, -1, -1}, {0x0B, 1, -1, -1, -1}, {0x10, -1, -1, 0, -1},
    {0x11, 0, -1, 1, -1},  {0x12, -1, -1, 1, 2},  {0x1A, -1, -1, 1, 2},  {0x13, 1, -1, 2, -1},
    {0x1B, 1, -1, 2, -1},  {0x15, -1, -1, 2, -1}, {0x16, -1, -1, 2, 3},  {0x1E, -1, -1, 2, 3},
    {0x17, -1, -1, 3, -1}, {0x1F, -1, -1, 3, -1}, {0x43, 3, -1, -1, -1}, {0x47, 0, 3, -1, -1},
    {0x53, 0, 3, 4, -1},   {0x57, 0, 3, 4, -1},   {0x4B, 1, -1, -1, -1}, {0x4F, 1, -1, -1, -1},
    {0x5B, 1, -1, 2, -1},  {0x5F, 1, -1, 2, -1},
};

// Recipes with a reflection blend whose support is checked on its own.
constexpr BYTE kBlendChecked[] = {0x02, 0x03, 0x06, 0x07, 0x12, 0x13, 0x16, 0x17};
// Recipes that keep the bump stage of a standard recipe (the bump-from-colour rule applies).
constexpr BYTE kStandardBumpRecipes[] = {0x05, 0x06, 0x07, 0x0E, 0x0F, 0x15, 0x16, 0x17, 0x1E, 0x1F};

// The code is narrowed to the list's element type before comparing, so callers pass it with the
// decal bit already removed and within a byte.
template <class T, size_t N> bool Contains(const T (&list)[N], uint32_t code) {
    return std::find(std::begin(list), std::end(list), static_cast<T>(code)) != std::end(list);
}

// The rows of one recipe for one call (a recipe and its rules need at most 8).
struct Rows {
    // The longest table recipe, 0x57, has seven rows. A rule that inserts further rows has to stay
    // within this capacity, because push_back and insert drop a row silently when the array is
    // full.
    static constexpr size_t kCapacity = 10;
    Row items[kCapacity];
    size_t count = 0;
    bool empty() const { return count == 0; }
    Row* begin() { return items; }
    Row* end() { return items + count; }
    const Row* begin() const { return items; }
    const Row* end() const { return items + count; }
    Row& operator[](size_t i) { return items[i]; }
    // Needs at least one row. BaseRows guarantees that by falling back to the empty layout, so
    // RecipeRows and LayOutStageRecipe call it without a check.
    Row& back() { return items[count - 1]; }
    const Row& back() const { return items[count - 1]; }
    void push_back(const Row& row) {
        if (count < kCapacity) items[count++] = row;
    }
    // Before position at (0 to count).
    void insert(size_t at, const Row& row) {
        if (count >= kCapacity) return;
        // Moves rows from the end downwards so that none is overwritten before it is copied. The
        // row argument must not refer into items, since the shift would change it; callers pass a
        // local or a temporary.
        for (size_t i = count; i > at; --i)
            items[i] = items[i - 1];
        items[at] = row;
        ++count;
    }
};

// Keeps table order, so the recipe's terminator ends up last, which back() and the insertions
// before the terminator rely on.
template <size_t N> void CopyRows(const Row (&table)[N], uint32_t code, Rows& rows) {
    for (const Row& row : table)
        if (row.code == code) rows.push_back(row);
}

// The rows of a recipe code without the decal bit, before the pass-kind and decal rules.
void BaseRows(uint32_t code, Rows& rows) {
    // The three tables hold disjoint codes, so the first one that yields rows settles the matter.
    CopyRows(kStandard, code, rows);
    if (!rows.empty()) return;
    CopyRows(kLayered, code, rows);
    if (!rows.empty()) return;
    for (const AdditiveRecipe& additive : kAdditive)
        if (additive.code == code) {
            CopyRows(kStandard, additive.basedOn, rows);
            for (Row& row : rows) {
                // Changes the colour operation alone; the base row's alpha operation still
                // applies.
                if (row.stage == additive.stage) row.colour = additive.colour;
                if (row.stage == additive.setZeroStage) row.coords = kSet0;
            }
            return;
        }
    // Not a recipe: the empty layout.
    CopyRows(kStandard, 0x00, rows);
}

// The recipe's texture factor; false when it sets none.
bool TextureFactor(uint32_t code, uint32_t passKind, const Material_& material, DWORD* factor) {
    // The factor's layout follows from how the recipe reads it: alpha weight for a blend, grey for
    // a multiply on colour, white with alpha for a blend towards white.
    const uint32_t base = code & ~kFeatureDecal;
    if (passKind == kPassTinted) return false; // the tint stays
    // Must stay the same condition as the white row in RecipeRows, which selects TFACTOR for
    // colour and alpha. With a decal that row is not inserted, and no factor is set.
    if (passKind == kPassLightMapOnly && base == 0x00 && code == base) {
        *factor = 0xFFFFFFFF;
        return true;
    }
    switch (base) {
    // These blend colour texture over reflection, so the factor weights the colour texture and is
    // the complement of the strength. A strength of 0.25 gives 0.75 x 255 = 191.25, cut to 191,
    // hence 0xBF000000.
    case 0x03:
    case 0x07:
    case 0x13:
    case 0x17:
        *factor = AlphaFactor(1.0f - material.reflectionStrength);
        return true;
    // Here the reflection is the first blend argument, so the strength is used directly; 1.0 gives
    // 0xFF000000.
    case 0x02:
    case 0x06:
    case 0x12:
    case 0x16:
        *factor = AlphaFactor(material.reflectionStrength);
        return true;
    // MULTIPLYADD multiplies colour by the whole factor, so the strength has to be in red, green
    // and blue and not just in alpha.
    case 0x0A:
    case 0x0B:
    case 0x0E:
    case 0x0F:
    case 0x1A:
    case 0x1B:
    case 0x1E:
    case 0x1F:
        *factor = GreyFactor(material.reflectionStrength);
        return true;
    // Stage 1 of these recipes multiplies the second layer's alpha by the factor's alpha, which
    // becomes the blend weight of stage 2; the factor's colour is not used.
    case 0x43:
    case 0x47:
    case 0x53:
    case 0x57:
        *factor = AlphaFactor(material.bumpStrength);
        return true;
    // Stage 0 blends the second layer towards the factor's colour, which must be white because
    // stage 1 multiplies by the result: at strength 0 the blend is pure white and the colour
    // texture passes unchanged.
    case 0x4B:
    case 0x4F:
    case 0x5B:
    case 0x5F:
        *factor = WhiteFactor(material.bumpStrength);
        return true;
    // Recipes without a factor operation, such as 0x01 or 0x11, leave the device's texture factor
    // untouched.
    default:
        return false;
    }
}

bool UsesFactor(const Op& op) {
    // BLENDFACTORALPHA is tested by operation because it reads the factor without naming it as an
    // argument.
    return op.op == D3DTOP_BLENDFACTORALPHA || op.arg0 == TFACTOR || op.arg1 == TFACTOR || op.arg2 == TFACTOR;
}

// The recipe's rows for this call: pass-kind variants, the layered reflection rule, bump from
// colour, then the decal rules (stages still counted from the first recipe stage).
Rows RecipeRows(uint32_t code, const StageWork& work) {
    const uint32_t base = code & ~kFeatureDecal;
    const bool decal = (code & kFeatureDecal) != 0;
    // The material is dereferenced unconditionally, so StageWork::material must be set.
    const Material_& material = *work.material;
    Rows rows;
    BaseRows(base, rows);

    // Pass-kind variants.
    if (work.passKind == kPassFill && base == 0x01 && material.d3dMaterial.Diffuse.a == 1.0f &&
        (material.flags & kMaterialAlphaTest))
        rows[0].colour = SELECTARG2(DIFFUSE);
    // Mixes texture and diffuse by the alpha of the tint, which TextureFactor leaves in the device
    // for this pass kind.
    if (work.passKind == kPassTinted && base == 0x01) rows[0].colour = BLENDFACTORALPHA(TEXTURE, DIFFUSE);
    if (work.passKind == kPassTinted && base == 0x11) {
        // Copying the terminator gives a row with no texture, coordinates, layer or other
        // settings; just the two operations need replacing. It goes in before the terminator, so
        // 0x11 grows from three rows to four and the tint acts on the light-mapped colour.
        Row extra = rows.back();
        extra.colour = BLENDFACTORALPHA(CURRENT, DIFFUSE);
        extra.alpha = SELECTARG1(CURRENT);
        rows.insert(rows.count - 1, extra);
    }
    // The empty layout holds a lone DISABLE row. The inserted row puts constant white from the
    // factor in front of it.
    if (work.passKind == kPassLightMapOnly && base == 0x00 && !decal) {
        Row white{0x00, 0, kNoTex, kSet0, SELECTARG1(TFACTOR), SELECTARG1(TFACTOR), kNoLayer, kTtffOff};
        rows.insert(0, white);
    }

    // Table rows give the layered reflection stage base coordinates; this overrides them on the
    // copied rows, not in the table.
    if ((base & kFeatureLayered) && (material.flags & kMaterialLayeredReflection))
        for (Row& row : rows)
            if (row.texture == kReflectionTex) {
                row.coords = kReflect;
                row.other |= kTtff3;
            }
    // The bump row moves to the colour layer, so LayOutStageRecipe places both textures with one
    // ApplyLayer call: in 0x05 the stages are 0 and 1. No row then names the bump layer, and its
    // own effect is not applied.
    if ((material.flags & kMaterialBumpFromColor) && Contains(kStandardBumpRecipes, base))
        for (Row& row : rows)
            if (row.texture == kBumpTex) row.layer = kColourLayer;

    if (decal) {
        // The decal has to reach the final alpha exactly once, through the TEMP register. Which
        // stage can take it depends on whether the recipe has a free alpha operand.
        if (base == 0x00) {
            rows.insert(0, Row{static_cast<BYTE>(code), 0, kNoTex, kSet0, SELECTARG1(DIFFUSE),
                               MODULATE(DIFFUSE, TEMP), kNoLayer, kTtffOff});
        } else if (base == 0x01 || base == 0x05) {
            // In 0x01 and 0x05 the last working stage already multiplies texture and diffuse
            // alpha, leaving no operand for TEMP, so a stage is added before the terminator.
            Row extra{static_cast<BYTE>(code), 0,        kNoTex, kUnset, SELECTARG1(CURRENT),
                      MODULATE(CURRENT, TEMP), kNoLayer, 0};
            rows.insert(rows.count - 1, extra);
        } else if (base == 0x10) {
            // The light-map-only recipe selects the texture alone; with a decal, diffuse colour is
            // multiplied in as well.
            rows[0].colour = MODULATE(TEXTURE, DIFFUSE);
            rows[0].alpha = MODULATE(DIFFUSE, TEMP);
        } else {
            // The other recipes have a stage that merely passes an alpha on, and it can multiply
            // by TEMP without costing a stage. In 0x03 that is stage 1, whose texture alpha
            // becomes texture x TEMP before stage 2 multiplies by diffuse.
            for (Row& row : rows)
                if (row.alpha.op == D3DTOP_SELECTARG1) {
                    row.alpha = MODULATE(row.alpha.arg1, TEMP);
                    // Stops after the first match. The tinted form of 0x11 has two SELECTARG1
                    // alphas in a row, and changing both would apply the decal alpha twice.
                    break;
                }
        }
    }
    // Insertions leave duplicate or stale stage numbers: 0x01 with a decal reads 0, 0, 1 and
    // becomes 0, 1, 2.
    for (size_t i = 0; i < rows.count; ++i)
        rows[i].stage = static_cast<BYTE>(i);
    return rows;
}

// Direct3D takes float stage states as raw bits in a DWORD, so 1.0f must arrive as 0x3F800000; a
// numeric cast would send 1.
DWORD Float(float value) {
    DWORD bits;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

// Null when there is no engine or no effect table; the caller then skips the placement of that
// layer.
const CTexEffect* EffectFor(const TextureLayer* layer) {
    const AllGlobals_* engine = CurrentEngine();
    if (!engine || !engine->texEffects || engine->texEffectCount <= 0) return nullptr;
    // A missing layer is treated like effect 0, so its stages still get the first effect's
    // settings.
    int32_t index = layer ? layer->effectIndex : 0;
    // An effect number from outside data that names no effect takes the first one.
    if (index < 0 || index >= engine->texEffectCount) index = 0;
    return engine->texEffects[index];
}

IDirect3DBaseTexture9* TextureOf(const StageWork& work, Tex texture) {
    switch (texture) {
    case kColourTex:
        return work.colour;
    case kReflectionTex:
        return work.reflection;
    case kBumpTex:
        return work.bump;
    case kLightMapTex:
        return work.lightMap;
    default:
        return nullptr;
    }
}

DWORD CoordinateIndex(const StageWork& work, Coords coords) {
    switch (coords) {
    case kBase:
        return work.baseCoords;
    case kSet1:
        return D3DTSS_TCI_PASSTHRU | 1;
    case kReflect:
        return D3DTSS_TCI_CAMERASPACEREFLECTIONVECTOR;
    // Set 0. D3DTSS_TCI_PASSTHRU is 0, so the low bits alone pick the set, as the 1 does for
    // kSet1. Unset rows do not reach this function.
    default:
        return D3DTSS_TCI_PASSTHRU;
    }
}

void SetOp(IDirect3DDevice9* device, DWORD stage, const Op& op, bool alpha) {
    // Skips the arguments too, so the stage's colour or alpha side remains entirely as the device
    // had it.
    if (op.op == 0) return;
    device->SetTextureStageState(stage, alpha ? D3DTSS_ALPHAOP : D3DTSS_COLOROP, op.op);
    if (op.arg0 != kNoArg)
        device->SetTextureStageState(stage, alpha ? D3DTSS_ALPHAARG0 : D3DTSS_COLORARG0, op.arg0);
    if (op.arg1 != kNoArg)
        device->SetTextureStageState(stage, alpha ? D3DTSS_ALPHAARG1 : D3DTSS_COLORARG1, op.arg1);
    if (op.arg2 != kNoArg)
        device->SetTextureStageState(stage, alpha ? D3DTSS_ALPHAARG2 : D3DTSS_COLORARG2, op.arg2);
}

void WriteOutputs(uint32_t code, MaterialDrawContext* context) {
    // Outputs are filed without the decal bit, and the stages written to the context are therefore
    // counted from the first recipe stage even when a decal shifts the device stages.
    const uint32_t base = code & ~kFeatureDecal;
    for (const StageOutputs& outputs : kOutputs)
        if (outputs.code == base) {
            context->colorStage = outputs.colour;
            context->secondColorStage = outputs.secondColour;
            context->lightMapStage = outputs.lightMap;
            context->secondLightMapStage = outputs.secondLightMap;
            return;
        }
    context->colorStage = context->secondColorStage = context->lightMapStage = context->secondLightMapStage =
        -1;
}

// The layered recipe with colour, second layer and reflection, and the one without reflection
// (filed under C R Y); their A bit is the modulating second layer.
uint32_t LayeredCode(bool modulate, bool withReflection) {
    // The four results are 0x43, 0x47, 0x4B and 0x4F; the caller adds the light-map bit, which
    // leads to 0x53, 0x57, 0x5B and 0x5F.
    return (withReflection ? 0x47u : 0x43u) | (modulate ? kFeatureAdditive : 0u);
}

} // namespace

// Puts the value in the alpha byte and leaves colour zero: 0.5 gives 127.5, cut to 127, hence
// 0x7F000000.
DWORD AlphaFactor(float value) {
    // value x 255 in single precision, truncated; out-of-range values are cut to what 32 bits hold.
    const float scaled = value * 255.0f;
    // Stays 0 for negative values and for NaN, since both comparisons below fail. The bounds are
    // tested first because converting a float outside the integer's range is undefined in C++.
    DWORD v = 0;
    if (scaled >= 4294967295.0f)
        v = 0xFFFFFFFF;
    else if (scaled > 0.0f)
        v = static_cast<DWORD>(scaled);
    // Only the low eight bits survive the shift, so values above 1 wrap: 2.0 gives 510 = 0x1FE and
    // the result is 0xFE000000.
    return v << 24;
}

DWORD GreyFactor(float value) {
    // Takes the byte back from AlphaFactor so that both round and wrap alike, then repeats it: 0.5
    // gives 0x7F7F7F7F.
    const DWORD v = AlphaFactor(value) >> 24;
    return v | v << 8 | v << 16 | v << 24;
}

DWORD WhiteFactor(float value) {
    // The low 24 bits of AlphaFactor are zero, so the addition cannot carry into alpha: 0.5 gives
    // 0x7FFFFFFF.
    return AlphaFactor(value) + 0xFFFFFF;
}

// The code doubles as the recipe's name and as the index into the validation table. Colour,
// reflection and light map together, for example, make 0x13.
uint32_t StartFeatureCode(const StageWork& work) {
    uint32_t code = 0;
    if (work.colour) code |= kFeatureColour;
    if (work.reflection) code |= kFeatureReflection;
    if (work.bump) code |= kFeatureBump;
    if (work.additive) code |= kFeatureAdditive;
    if (work.lightMap) code |= kFeatureLightMap;
    if (work.decal) code |= kFeatureDecal;
    if (work.material->flags & kMaterialLayered) code |= kFeatureLayered;
    return code;
}

// Lists recipes from richest to plainest, and ChooseStageRecipe takes the first that works.
// Colour, reflection and bump without additive or layered give 0x07, 0x05, 0x01, 0x06, 0x02, 0x00;
// a light map puts the same six with its bit in front.
StageRecipeList StageRecipeCandidates(uint32_t features, bool layeredModulate) {
    const bool c = features & kFeatureColour, r = features & kFeatureReflection, u = features & kFeatureBump,
               additive = features & kFeatureAdditive, y = features & kFeatureLayered;
    const uint32_t d = features & kFeatureDecal;
    StageRecipeList list;
    // Every candidate keeps the decal bit, so falling back to a plainer recipe does not lose the
    // decal.
    auto add = [&](uint32_t code) { list.Add(code | d); };
    // The first round keeps the light map, the second gives it up. Any recipe with the light map
    // is thus preferred to a richer one without it.
    for (const uint32_t l : {kFeatureLightMap, 0u}) {
        if (l && !(features & kFeatureLightMap)) continue;
        if (c) {
            if (r && u) {
                if (y) {
                    add(LayeredCode(layeredModulate, true) | l);
                } else {
                    if (additive) add(0x0F | l);
                    add(0x07 | l);
                }
            }
            if (u) {
                // Layered recipes need both colour and the second layer; without either, the
                // layered bit has no effect on the list.
                if (y && !r) add(LayeredCode(layeredModulate, false) | l);
                add(0x05 | l);
            }
            // With a bump map present this step is left out: the fallback goes from the full
            // recipe to colour with bump, not to colour with reflection.
            if (r && !u) {
                if (additive) add(0x0B | l);
                add(0x03 | l);
            }
            add(0x01 | l);
        }
        if (r && u) {
            if (additive) add(0x0E | l);
            add(0x06 | l);
        }
        if (r) {
            if (additive) add(0x0A | l);
            add(0x02 | l);
        }
        // Added without condition, so the list is never empty and at least one layout is written.
        add(0x00 | l);
    }
    return list;
}

// Writes the complete recipe to the device and returns the device stage of its terminator, which
// equals the number of stages in use, the decal's included.
DWORD LayOutStageRecipe(StageWork& work, uint32_t code) {
    MaterialDrawContext* context = work.context;
    IDirect3DDevice9* device = context->device;
    Material_& material = *work.material;
    // With a decal, device stage 0 is kept for it and all recipe stages move up by one: recipe
    // 0x01 then works from stage 1.
    const DWORD first = work.decal ? 1 : 0;
    const Rows rows = RecipeRows(code, work);
    const uint32_t base = code & ~kFeatureDecal;

    // Textures.
    for (const Row& row : rows)
        if (row.texture != kNoTex) device->SetTexture(first + row.stage, TextureOf(work, row.texture));

    // Layers (one application per layer, over its one or two stages) and light-map stages.
    D3DMATRIX identity{};
    // The light map is to be addressed by its coordinates as stored, so its stage gets an identity
    // matrix together with COUNT2, replacing any transform left by an earlier texture.
    identity._11 = identity._22 = identity._33 = identity._44 = 1.0f;
    bool applied[4] = {};
    const RenderRequest* request = context->request;
    for (const Row& row : rows) {
        if (row.layer != kNoLayer && !applied[row.layer]) {
            applied[row.layer] = true;
            // Both entries start with the same stage, so a layer used once passes that stage
            // twice. In 0x43 the colour layer gets stages 0 and 3 and the bump layer 1 and 2.
            DWORD stages[2] = {row.stage, row.stage};
            int found = 0;
            for (const Row& other : rows)
                if (other.layer == row.layer && found < 2) stages[found++] = other.stage;
            TextureLayer* layer = row.layer == kColourLayer ? work.colourLayer
                                  : row.layer == kBumpMapLayer
                                      ? material.layers[kTextureLayerBump].get()
                                      : material.layers[kTextureLayerReflection].get();
            // Alpha testing is reported for the colour layer alone; the other layers get 0
            // whatever the material's flag says.
            const BYTE alphaTest = row.layer == kColourLayer && (material.flags & kMaterialAlphaTest) ? 1 : 0;
            if (const CTexEffect* effect = EffectFor(layer))
                effect->ApplyLayer(alphaTest, context->object ? context->object->inverseWorld : nullptr,
                                   device, material.creationTime, request && request->fixedEffectTime ? 1 : 0,
                                   &material.effectTime, layer, request ? request->outStillChanging : nullptr,
                                   first, stages[0], stages[1]);
        }
        // Runs after any layer application in the same row, and the transform index is offset by
        // the decal stage just as the stage states are.
        if (row.other & kLightMapSet) {
            device->SetTransform(static_cast<D3DTRANSFORMSTATETYPE>(D3DTS_TEXTURE0 + first + row.stage),
                                 &identity);
            device->SetTextureStageState(first + row.stage, D3DTSS_TEXTURETRANSFORMFLAGS, D3DTTFF_COUNT2);
        }
        if (row.other & (kLightMapSet | kClampOnly)) {
            device->SetSamplerState(first + row.stage, D3DSAMP_ADDRESSU, D3DTADDRESS_CLAMP);
            device->SetSamplerState(first + row.stage, D3DSAMP_ADDRESSV, D3DTADDRESS_CLAMP);
        }
    }

    // Stage states, stage by stage; the factor before its first use, the blend check right after
    // the blend stage; the last row is the terminator.
    DWORD factor = 0;
    // Stays pending until a row needs it. A factor that no row reads is not written, and the
    // device keeps its old value.
    bool factorPending = TextureFactor(code, work.passKind, material, &factor);
    const bool blendChecked = Contains(kBlendChecked, base);
    bool blendDone = false;
    for (const Row& row : rows) {
        const DWORD stage = first + row.stage;
        if (factorPending && (UsesFactor(row.colour) || UsesFactor(row.alpha))) {
            device->SetRenderState(D3DRS_TEXTUREFACTOR, factor);
            factorPending = false;
        }
        if (row.coords != kUnset)
            device->SetTextureStageState(stage, D3DTSS_TEXCOORDINDEX, CoordinateIndex(work, row.coords));
        // The operations come after the factor and the coordinates, and before the blend check,
        // which asks the device about the states set so far.
        SetOp(device, stage, row.colour, false);
        SetOp(device, stage, row.alpha, true);
        if (row.other & kTtff3)
            device->SetTextureStageState(stage, D3DTSS_TEXTURETRANSFORMFLAGS, D3DTTFF_COUNT3);
        if (row.other & kTtffOff)
            device->SetTextureStageState(stage, D3DTSS_TEXTURETRANSFORMFLAGS, D3DTTFF_DISABLE);
        // Sets the first column of the 2x2 bump matrix, so both coordinate offsets follow the U
        // component of the bump map, scaled by the strength.
        if (row.other & kBumpMat) {
            device->SetTextureStageState(stage, D3DTSS_BUMPENVMAT00, Float(material.bumpStrength));
            device->SetTextureStageState(stage, D3DTSS_BUMPENVMAT10, Float(material.bumpStrength));
        }
        if (blendChecked && !blendDone && row.colour.op == D3DTOP_BLENDFACTORALPHA) {
            blendDone = true;
            // Indexed by the code with its decal bit, since the extra stage can change what the
            // device accepts.
            StageValidationEntry& entry = context->validation->entries[code & 0x7F];
            // Tested once per code and remembered. The check runs before the later rows are
            // written, and it is separate from the test of the whole recipe in ChooseStageRecipe.
            if (!entry.blendTested) {
                entry.blendTested = 1;
                DWORD passes = 0;
                entry.blendValid = device->ValidateDevice(&passes) == D3D_OK ? 1 : 0;
            }
            // A factor alpha of 255 makes the blend equal to its first argument, which is just
            // what the fallback shows, so nothing is lost then even when the device refuses the
            // blend.
            context->fullQuality = entry.blendValid || factor == 0xFF000000 ? 1 : 0;
            // Has to be repeated on each call, because SetOp has just written the blend again. In
            // 0x03 this shows the colour texture without reflection; in 0x02 it shows the
            // reflection unblended.
            if (!entry.blendValid) device->SetTextureStageState(stage, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
        }
    }
    WriteOutputs(code, context);
    return first + rows.back().stage;
}

int32_t ChooseStageRecipe(StageWork& work) {
    MaterialDrawContext* context = work.context;
    StageValidationTable& table = *context->validation;

    // Reduction: drop features while the table knows the code to be invalid.
    uint32_t code = StartFeatureCode(work);
    // Stops at a code that is untested or valid. Each turn clears one feature bit, so the loop
    // ends at the latest at the break.
    while (table.entries[code].tested && !table.entries[code].valid) {
        context->fullQuality = 0;
        if (code & kFeatureAdditive) {
            code &= ~kFeatureAdditive;
            // The work is changed along with the code, because LayOutStageRecipe takes textures
            // and the decal offset from it, and the caller sees which features were dropped.
            work.additive = false;
        } else if (code & kFeatureBump) {
            code &= ~kFeatureBump;
            work.bump = nullptr;
        } else if (code & kFeatureReflection) {
            code &= ~kFeatureReflection;
            work.reflection = nullptr;
            work.additive = false;
        } else if (code & kFeatureLightMap) {
            code &= ~kFeatureLightMap;
            work.lightMap = nullptr;
        } else if (code & kFeatureDecal) {
            code &= ~kFeatureDecal;
            work.decal = false;
        } else if (code & kFeatureColour) {
            code &= ~kFeatureColour;
            work.colour = nullptr;
        } else {
            // No droppable feature is left, so the code is kept although the table calls it
            // invalid; the candidate loop still lays something out.
            break;
        }
    }
    const AllGlobals_* engine = CurrentEngine();
    // Without an engine eight stages are assumed, the most the fixed-function pipeline has; a
    // negative limit counts as 0.
    const DWORD stageLimit = engine ? static_cast<DWORD>(std::max(engine->textureStageLimit, 0)) : 8;
    const StageRecipeList candidates =
        StageRecipeCandidates(code, (work.material->flags & kMaterialLayeredModulate) != 0);
    for (const uint32_t candidate : candidates) {
        // The layout is written before the table is consulted, so a candidate known to be invalid
        // is laid out as well and then overwritten by the next one.
        const DWORD terminator = LayOutStageRecipe(work, candidate);
        StageValidationEntry& entry = table.entries[candidate & 0x7F];
        if (entry.tested) {
            if (entry.valid) {
                // Needed on the remembered path too: the layout has been rewritten for this call,
                // and just the device check is saved.
                work.material->CommitEffectStages(context);
                return static_cast<int32_t>(entry.passCount);
            }
            context->fullQuality = 0;
            continue;
        }
        entry.tested = 1;
        // Comes before ValidateDevice so that the device judges the stages as they will be drawn.
        work.material->CommitEffectStages(context);
        DWORD passes = 0;
        entry.valid = context->device->ValidateDevice(&passes) == D3D_OK ? 1 : 0;
        // The terminator's number is the count of stages used. With a limit of 4, recipe 0x43 fits
        // with its terminator at 4, but with a decal it ends at 5 and is rejected even if the
        // device accepted it.
        if (terminator > stageLimit) entry.valid = 0;
        entry.passCount = 1;
        if (entry.valid) return 1;
    }
    // Every candidate was rejected: the last layout stays.
    return 1;
}
