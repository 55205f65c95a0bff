// Texture-stage recipes: each layout against a transcription of the recipe tables, the candidate
// order, the once-per-device validation with its fallbacks, and the texture factors.
#include "engine/scene/stage_recipes.h"

#include "tests/engine/scene/material_draw_fixture.h"

#include <cmath>
#include <cstring>
#include <map>
#include <sstream>

namespace {

using wq5test::MaterialDrawTest;

// Pseudo states of the comparison besides the stage states.
constexpr DWORD kTextureKey = 1000;
// Recorded as 1 when a stage ends up with D3DTADDRESS_CLAMP on both U and V. Like kTextureKey it
// lies far above the D3DTSS_ values, so it can share a map with real stage states without
// colliding.
constexpr DWORD kClampKey = 1001;
constexpr DWORD kFactorStage = 99;

using StageMap = std::map<std::pair<DWORD, DWORD>, DWORD>;

// SetTextureStageState takes floats as their raw bits in a DWORD, so the expected bump matrix
// entries have to be in that form too: 1.0f becomes 0x3F800000. A plain cast would convert the
// value to 1 instead, and memcpy avoids breaking the aliasing rules.
DWORD FloatBits(float f) {
    DWORD d;
    std::memcpy(&d, &f, 4);
    return d;
}

// Lookup goes through at(), so a name missing from the map throws and fails the test instead of
// quietly comparing as zero.
DWORD Arg(const std::string& name) {
    static const std::map<std::string, DWORD> args{{"DIFFUSE", D3DTA_DIFFUSE},
                                                   {"CURRENT", D3DTA_CURRENT},
                                                   {"TEXTURE", D3DTA_TEXTURE},
                                                   {"TFACTOR", D3DTA_TFACTOR},
                                                   {"TEMP", D3DTA_TEMP}};
    return args.at(name);
}

// "OP(A,B)" into the operation and its arguments as the recipe tables write them.
void ParseOp(const std::string& text, DWORD stage, bool alpha, StageMap& out) {
    // Covers the operations that occur in the tables. A recipe using another one needs an entry
    // here first, since at() throws on an unknown name.
    static const std::map<std::string, DWORD> ops{{"DISABLE", D3DTOP_DISABLE},
                                                  {"SELECTARG1", D3DTOP_SELECTARG1},
                                                  {"SELECTARG2", D3DTOP_SELECTARG2},
                                                  {"MODULATE", D3DTOP_MODULATE},
                                                  {"BLENDFACTORALPHA", D3DTOP_BLENDFACTORALPHA},
                                                  {"BLENDCURRENTALPHA", D3DTOP_BLENDCURRENTALPHA},
                                                  {"BLENDTEXTUREALPHA", D3DTOP_BLENDTEXTUREALPHA},
                                                  {"MULTIPLYADD", D3DTOP_MULTIPLYADD},
                                                  {"BUMPENVMAP", D3DTOP_BUMPENVMAP}};
    // Without a parenthesis find returns npos, and substr(0, npos) then yields the whole text,
    // which is how a bare DISABLE gets its name.
    const size_t open = text.find('(');
    const std::string name = text.substr(0, open);
    const DWORD op = ops.at(name);
    out[{stage, alpha ? D3DTSS_ALPHAOP : D3DTSS_COLOROP}] = op;
    // DISABLE and BUMPENVMAP are written bare and expect no argument states. As the maps are
    // compared whole, an argument that the engine sets on such a channel shows up as a mismatch.
    if (open == std::string::npos) return;
    std::vector<std::string> args;
    // The length drops both parentheses. "MODULATE(TEXTURE,DIFFUSE)" has 25 characters with the
    // parenthesis at 8, so 25 - 8 - 2 = 15 characters remain: "TEXTURE,DIFFUSE". The list must
    // hold no spaces, because ParseRecipe has already split the stage at whitespace.
    std::stringstream list(text.substr(open + 1, text.size() - open - 2));
    for (std::string a; std::getline(list, a, ',');)
        args.push_back(a);
    const DWORD arg0 = alpha ? D3DTSS_ALPHAARG0 : D3DTSS_COLORARG0;
    const DWORD arg1 = alpha ? D3DTSS_ALPHAARG1 : D3DTSS_COLORARG1;
    const DWORD arg2 = alpha ? D3DTSS_ALPHAARG2 : D3DTSS_COLORARG2;
    // The tables write just the selected argument, yet the layout is expected to set the unused
    // first one as well. SELECTARG2(DIFFUSE) therefore stands for argument 1 = TEXTURE and
    // argument 2 = DIFFUSE.
    if (op == D3DTOP_SELECTARG2) {
        out[{stage, arg1}] = D3DTA_TEXTURE;
        out[{stage, arg2}] = Arg(args.at(0));
    } else if (op == D3DTOP_MULTIPLYADD) {
        // The three operands go to arguments 0, 1 and 2 in the order written. Direct3D adds
        // argument 0 to the product of the other two, so MULTIPLYADD(TEXTURE,TFACTOR,CURRENT) is
        // TEXTURE + TFACTOR * CURRENT.
        out[{stage, arg0}] = Arg(args.at(0));
        out[{stage, arg1}] = Arg(args.at(1));
        out[{stage, arg2}] = Arg(args.at(2));
    } else {
        out[{stage, arg1}] = Arg(args.at(0));
        // SELECTARG1 has a single operand. Argument 2 then stays out of the expected map, which
        // means the engine must not write it either.
        if (args.size() > 1) out[{stage, arg2}] = Arg(args.at(1));
    }
}

// A recipe as the tables write it: "stage: texture coordinates colour a=alpha other | ...".
StageMap ParseRecipe(const std::string& text, DWORD baseCoords, float bumpStrength) {
    // Holds just the states the text names. Nothing is filled in with device defaults, so a recipe
    // has to spell out each tracked state the engine writes.
    StageMap out;
    std::stringstream stages(text);
    // Every section carries its own stage number, so sections are not counted. That lets the decal
    // text for stage 0 be put in front of a row whose sections start at 1.
    for (std::string stageText; std::getline(stages, stageText, '|');) {
        std::stringstream tokens(stageText);
        std::string token;
        tokens >> token;
        // stoul stops at the first character that is no digit, so the colon in "0:" needs no
        // stripping.
        const auto stage = static_cast<DWORD>(std::stoul(token));
        while (tokens >> token) {
            // A one-character token is a texture letter and is stored as its character code, the
            // same form the test gives the textures it finds in the call log. Keywords must
            // therefore be longer than one character. A stage without a letter expects no
            // SetTexture call at all.
            if (token.size() == 1) {
                out[{stage, kTextureKey}] = static_cast<DWORD>(token[0]);
            } else if (token == "base") {
                // The test passes D3DTSS_TCI_PASSTHRU here, which is 0, so "base" and "set0"
                // compare equal. The two words still tell the reader whether a stage follows the
                // base coordinates or is fixed to the first set.
                out[{stage, D3DTSS_TEXCOORDINDEX}] = baseCoords;
            } else if (token == "set0") {
                out[{stage, D3DTSS_TEXCOORDINDEX}] = 0;
            } else if (token == "set1") {
                out[{stage, D3DTSS_TEXCOORDINDEX}] = 1;
            } else if (token == "refl") {
                out[{stage, D3DTSS_TEXCOORDINDEX}] = D3DTSS_TCI_CAMERASPACEREFLECTIONVECTOR;
            } else if (token.rfind("ttff=", 0) == 0) {
                // The number is the D3DTTFF_ value itself: 2 and 3 are coordinate counts, and 0
                // turns the texture transform off.
                out[{stage, D3DTSS_TEXTURETRANSFORMFLAGS}] = static_cast<DWORD>(std::stoul(token.substr(5)));
            } else if (token == "bm") {
                // The strength is expected in both entries of the first matrix column. The other
                // two entries are neither written here nor accepted by Tracked, so they take no
                // part in the comparison.
                out[{stage, D3DTSS_BUMPENVMAT00}] = out[{stage, D3DTSS_BUMPENVMAT10}] =
                    FloatBits(bumpStrength);
            } else if (token == "clamp") {
                out[{stage, kClampKey}] = 1;
            } else if (token == "res=current") {
                out[{stage, D3DTSS_RESULTARG}] = D3DTA_CURRENT;
            } else if (token == "res=temp") {
                // Sends the stage's result to the temporary register, where a later stage can read
                // it through the TEMP argument. The decal stage hands on its mask alpha this way.
                out[{stage, D3DTSS_RESULTARG}] = D3DTA_TEMP;
            } else if (token.rfind("a=", 0) == 0) {
                ParseOp(token.substr(2), stage, true, out);
            } else {
                // Whatever matched no keyword is taken as a colour operation. A misspelt keyword
                // thus ends in the operation lookup and throws, rather than being skipped.
                ParseOp(token, stage, false, out);
            }
        }
    }
    return out;
}

// Picks the stage states that enter the comparison. It has to list each state ParseRecipe can
// expect; one left out would be missing from the actual map and fail the rows that name it. States
// not listed are ignored whatever the engine sets them to.
bool Tracked(DWORD state) {
    switch (state) {
    case D3DTSS_TEXCOORDINDEX:
    case D3DTSS_COLOROP:
    case D3DTSS_COLORARG0:
    case D3DTSS_COLORARG1:
    case D3DTSS_COLORARG2:
    case D3DTSS_ALPHAOP:
    case D3DTSS_ALPHAARG0:
    case D3DTSS_ALPHAARG1:
    case D3DTSS_ALPHAARG2:
    case D3DTSS_RESULTARG:
    case D3DTSS_TEXTURETRANSFORMFLAGS:
    case D3DTSS_BUMPENVMAT00:
    case D3DTSS_BUMPENVMAT10:
        return true;
    default:
        return false;
    }
}

// Prints keys in decimal and values in hex, so a bound texture appears under key 1000 as the code
// of its letter: C reads as 43, R as 52.
std::string Describe(const StageMap& m) {
    std::ostringstream s;
    for (const auto& [key, value] : m)
        s << " [" << key.first << "," << key.second << "]=" << std::hex << value << std::dec;
    return s.str();
}

// One row describes a material by the textures it has, the flags and pass it is drawn with, and
// what one application must leave behind: stage states, texture factor and the stage numbers
// reported in the context.
struct RecipeCase {
    const char* name;
    const char* textures; // C colour, R reflection, U bump (second layer when layered), L light map, D decal
    uint32_t flags;       // added to the material's
    uint32_t pass;
    // Rows with a D leave out stage 0 and start at 1; the test puts kDecal in front of them.
    const char* stages;
    // 64 bits wide so that -1 cannot be confused with a factor of 0xFFFFFFFF, which the row "kind
    // 10 0x00" really expects.
    int64_t factor; // -1: the recipe sets none
    // In order: colour stage, second colour stage, light map stage, second light map stage, with
    // -1 for none. The reflection and light map recipe 0x12 samples L twice and so expects 1 and 2
    // in the last two places.
    int32_t outputs[4];
};

// Found by googletest through the parameter's type; without it a failing row would be printed as
// raw bytes.
void PrintTo(const RecipeCase& c, std::ostream* os) {
    *os << c.name;
}

// Stage 0 of the decal forms: the mask's alpha goes to TEMP, and a stage of the recipe behind it
// multiplies that into its alpha. The trailing bar separates it from the row's own text.
constexpr const char* kDecal = "0: M set0 SELECTARG1(DIFFUSE) a=SELECTARG1(TEXTURE) ttff=2 res=temp | ";

// Row names are recipe codes. In the standard rows C is 0x01, R 0x02, U 0x04, additive reflection
// 0x08, L 0x10 and D 0x20. Layered rows add 0x40 and swap two bits: the second layer U takes 0x02
// and the reflection 0x04, while 0x08 marks the modulating form. Layered C U is thus 0x43, not
// 0x45. A pass can narrow the set: the tinted row with C R U expects 0x01, the colour texture
// alone.
const RecipeCase kRecipes[] = {
    // Standard recipes.
    {"0x00", "", 0, 0, "0: DISABLE res=current", -1, {-1, -1, -1, -1}},
    {"0x01",
     "C",
     0,
     0,
     "0: C base MODULATE(TEXTURE,DIFFUSE) a=MODULATE(TEXTURE,DIFFUSE) ttff=2 res=current | 1: DISABLE",
     -1,
     {0, -1, -1, -1}},
    {"0x02",
     "R",
     0,
     0,
     "0: R refl MODULATE(DIFFUSE,TEXTURE) ttff=3 res=current | 1: BLENDFACTORALPHA(CURRENT,DIFFUSE) "
     "a=SELECTARG1(DIFFUSE) | 2: DISABLE",
     0x66000000,
     {-1, -1, -1, -1}},
    {"0x03",
     "CR",
     0,
     0,
     "0: R refl SELECTARG1(TEXTURE) ttff=2 res=current | 1: C base BLENDFACTORALPHA(TEXTURE,CURRENT) "
     "a=SELECTARG1(TEXTURE) ttff=2 | 2: MODULATE(CURRENT,DIFFUSE) a=MODULATE(CURRENT,DIFFUSE) | 3: DISABLE",
     0x99000000,
     {1, -1, -1, -1}},
    {"0x05",
     "CU",
     0,
     0,
     "0: U set0 BUMPENVMAP ttff=2 bm res=current | 1: C base MODULATE(TEXTURE,DIFFUSE) "
     "a=MODULATE(TEXTURE,DIFFUSE) ttff=2 | 2: DISABLE",
     -1,
     {-1, -1, -1, -1}},
    {"0x06",
     "RU",
     0,
     0,
     "0: U set0 BUMPENVMAP ttff=2 bm res=current | 1: R refl MODULATE(DIFFUSE,TEXTURE) ttff=3 | 2: "
     "BLENDFACTORALPHA(CURRENT,DIFFUSE) a=SELECTARG1(DIFFUSE) | 3: DISABLE",
     0x66000000,
     {-1, -1, -1, -1}},
    {"0x07",
     "CRU",
     0,
     0,
     "0: U set0 BUMPENVMAP ttff=2 bm res=current | 1: R refl SELECTARG1(TEXTURE) ttff=3 | 2: C base "
     "BLENDFACTORALPHA(TEXTURE,CURRENT) a=SELECTARG1(TEXTURE) ttff=2 | 3: MODULATE(CURRENT,DIFFUSE) "
     "a=MODULATE(CURRENT,DIFFUSE) | 4: DISABLE",
     0x99000000,
     {-1, -1, -1, -1}},
    {"0x10",
     "L",
     0,
     0,
     "0: L set1 SELECTARG1(TEXTURE) a=SELECTARG1(DIFFUSE) ttff=2 clamp res=current | 1: DISABLE",
     -1,
     {-1, -1, 0, -1}},
    {"0x11",
     "CL",
     0,
     0,
     "0: C base SELECTARG1(TEXTURE) a=MODULATE(TEXTURE,DIFFUSE) ttff=2 res=current | 1: L set1 "
     "MODULATE(CURRENT,TEXTURE) a=SELECTARG1(CURRENT) ttff=2 clamp | 2: DISABLE",
     -1,
     {0, -1, 1, -1}},
    {"0x12",
     "RL",
     0,
     0,
     "0: R refl SELECTARG1(TEXTURE) ttff=3 res=current | 1: L set1 MODULATE(CURRENT,TEXTURE) ttff=2 clamp | "
     "2: "
     "L set1 BLENDFACTORALPHA(CURRENT,TEXTURE) a=SELECTARG1(DIFFUSE) ttff=2 clamp | 3: DISABLE",
     0x66000000,
     {-1, -1, 1, 2}},
    {"0x13",
     "CRL",
     0,
     0,
     "0: R refl SELECTARG1(TEXTURE) ttff=2 res=current | 1: C base BLENDFACTORALPHA(TEXTURE,CURRENT) "
     "a=SELECTARG1(TEXTURE) ttff=2 | 2: L set1 MODULATE(CURRENT,TEXTURE) a=MODULATE(CURRENT,DIFFUSE) ttff=2 "
     "clamp | 3: DISABLE",
     0x99000000,
     {1, -1, 2, -1}},
    {"0x15",
     "CUL",
     0,
     0,
     "0: U set0 BUMPENVMAP ttff=2 bm res=current | 1: C base SELECTARG1(TEXTURE) a=SELECTARG1(TEXTURE) "
     "ttff=2 | "
     "2: L set1 MODULATE(CURRENT,TEXTURE) a=MODULATE(CURRENT,DIFFUSE) ttff=2 clamp | 3: DISABLE",
     -1,
     {-1, -1, 2, -1}},
    {"0x16",
     "RUL",
     0,
     0,
     "0: U set0 BUMPENVMAP ttff=2 bm res=current | 1: R refl SELECTARG1(TEXTURE) ttff=3 | 2: L set1 "
     "MODULATE(TEXTURE,CURRENT) ttff=2 clamp | 3: L set1 BLENDFACTORALPHA(CURRENT,TEXTURE) "
     "a=SELECTARG1(DIFFUSE) "
     "ttff=2 clamp | 4: DISABLE",
     0x66000000,
     {-1, -1, 2, 3}},
    {"0x17",
     "CRUL",
     0,
     0,
     "0: U set0 BUMPENVMAP ttff=2 bm res=current | 1: R refl SELECTARG1(TEXTURE) ttff=3 | 2: C base "
     "BLENDFACTORALPHA(TEXTURE,CURRENT) a=SELECTARG1(TEXTURE) ttff=2 | 3: L set1 MODULATE(CURRENT,TEXTURE) "
     "a=MODULATE(DIFFUSE,CURRENT) ttff=2 clamp | 4: DISABLE",
     0x99000000,
     {-1, -1, 3, -1}},
    // Additive reflection.
    {"0x0A",
     "R",
     kMaterialAdditiveReflection,
     0,
     "0: R refl MODULATE(DIFFUSE,TEXTURE) ttff=3 res=current | 1: MULTIPLYADD(DIFFUSE,TFACTOR,CURRENT) "
     "a=SELECTARG1(DIFFUSE) | 2: DISABLE",
     0x66666666,
     {-1, -1, -1, -1}},
    {"0x0B",
     "CR",
     kMaterialAdditiveReflection,
     0,
     "0: R refl SELECTARG1(TEXTURE) ttff=2 res=current | 1: C base MULTIPLYADD(TEXTURE,TFACTOR,CURRENT) "
     "a=SELECTARG1(TEXTURE) ttff=2 | 2: set0 MODULATE(CURRENT,DIFFUSE) a=MODULATE(CURRENT,DIFFUSE) | 3: "
     "DISABLE",
     0x66666666,
     {1, -1, -1, -1}},
    {"0x0E",
     "RU",
     kMaterialAdditiveReflection,
     0,
     "0: U set0 BUMPENVMAP ttff=2 bm res=current | 1: R refl MODULATE(DIFFUSE,TEXTURE) ttff=3 | 2: "
     "MULTIPLYADD(DIFFUSE,TFACTOR,CURRENT) a=SELECTARG1(DIFFUSE) | 3: DISABLE",
     0x66666666,
     {-1, -1, -1, -1}},
    {"0x0F",
     "CRU",
     kMaterialAdditiveReflection,
     0,
     "0: U set0 BUMPENVMAP ttff=2 bm res=current | 1: R refl SELECTARG1(TEXTURE) ttff=3 | 2: C base "
     "MULTIPLYADD(TEXTURE,TFACTOR,CURRENT) a=SELECTARG1(TEXTURE) ttff=2 | 3: set0 MODULATE(CURRENT,DIFFUSE) "
     "a=MODULATE(CURRENT,DIFFUSE) | 4: DISABLE",
     0x66666666,
     {-1, -1, -1, -1}},
    {"0x1A",
     "RL",
     kMaterialAdditiveReflection,
     0,
     "0: R refl SELECTARG1(TEXTURE) ttff=3 res=current | 1: L set1 MODULATE(CURRENT,TEXTURE) ttff=2 clamp | "
     "2: "
     "L set1 MULTIPLYADD(TEXTURE,TFACTOR,CURRENT) a=SELECTARG1(DIFFUSE) ttff=2 clamp | 3: DISABLE",
     0x66666666,
     {-1, -1, 1, 2}},
    {"0x1B",
     "CRL",
     kMaterialAdditiveReflection,
     0,
     "0: R refl SELECTARG1(TEXTURE) ttff=2 res=current | 1: C base MULTIPLYADD(TEXTURE,TFACTOR,CURRENT) "
     "a=SELECTARG1(TEXTURE) ttff=2 | 2: L set1 MODULATE(CURRENT,TEXTURE) a=MODULATE(CURRENT,DIFFUSE) ttff=2 "
     "clamp | 3: DISABLE",
     0x66666666,
     {1, -1, 2, -1}},
    {"0x1E",
     "RUL",
     kMaterialAdditiveReflection,
     0,
     "0: U set0 BUMPENVMAP ttff=2 bm res=current | 1: R refl SELECTARG1(TEXTURE) ttff=3 | 2: L set1 "
     "MODULATE(TEXTURE,CURRENT) ttff=2 clamp | 3: L set1 MULTIPLYADD(CURRENT,TFACTOR,TEXTURE) "
     "a=SELECTARG1(DIFFUSE) ttff=2 clamp | 4: DISABLE",
     0x66666666,
     {-1, -1, 2, 3}},
    {"0x1F",
     "CRUL",
     kMaterialAdditiveReflection,
     0,
     "0: U set0 BUMPENVMAP ttff=2 bm res=current | 1: R refl SELECTARG1(TEXTURE) ttff=3 | 2: C base "
     "MULTIPLYADD(TEXTURE,TFACTOR,CURRENT) a=SELECTARG1(TEXTURE) ttff=2 | 3: L set1 "
     "MODULATE(CURRENT,TEXTURE) "
     "a=MODULATE(DIFFUSE,CURRENT) ttff=2 clamp | 4: DISABLE",
     0x66666666,
     {-1, -1, 3, -1}},
    // Layered recipes.
    {"0x43",
     "CU",
     kMaterialLayered,
     0,
     "0: C base MODULATE(TEXTURE,DIFFUSE) ttff=2 res=current | 1: U base SELECTARG1(CURRENT) "
     "a=MODULATE(TEXTURE,TFACTOR) ttff=2 | 2: U base BLENDCURRENTALPHA(TEXTURE,CURRENT) "
     "a=SELECTARG1(DIFFUSE) "
     "ttff=2 | 3: C base SELECTARG1(CURRENT) a=MODULATE(CURRENT,TEXTURE) ttff=2 | 4: DISABLE",
     0x3F000000,
     {3, -1, -1, -1}},
    {"0x47",
     "CRU",
     kMaterialLayered,
     0,
     "0: C base MODULATE(TEXTURE,DIFFUSE) ttff=2 res=current | 1: U base SELECTARG1(CURRENT) "
     "a=MODULATE(TEXTURE,TFACTOR) ttff=2 | 2: U base BLENDCURRENTALPHA(TEXTURE,CURRENT) "
     "a=SELECTARG1(DIFFUSE) "
     "ttff=2 | 3: C base SELECTARG1(CURRENT) a=MODULATE(CURRENT,TEXTURE) ttff=2 | 4: R base "
     "BLENDTEXTUREALPHA(TEXTURE,CURRENT) a=SELECTARG1(CURRENT) ttff=2 | 5: DISABLE",
     0x3F000000,
     {0, 3, -1, -1}},
    {"0x47 with reflection coordinates",
     "CRU",
     kMaterialLayered | kMaterialLayeredReflection,
     0,
     "0: C base MODULATE(TEXTURE,DIFFUSE) ttff=2 res=current | 1: U base SELECTARG1(CURRENT) "
     "a=MODULATE(TEXTURE,TFACTOR) ttff=2 | 2: U base BLENDCURRENTALPHA(TEXTURE,CURRENT) "
     "a=SELECTARG1(DIFFUSE) "
     "ttff=2 | 3: C base SELECTARG1(CURRENT) a=MODULATE(CURRENT,TEXTURE) ttff=2 | 4: R refl "
     "BLENDTEXTUREALPHA(TEXTURE,CURRENT) a=SELECTARG1(CURRENT) ttff=3 | 5: DISABLE",
     0x3F000000,
     {0, 3, -1, -1}},
    {"0x53",
     "CUL",
     kMaterialLayered,
     0,
     "0: C base SELECTARG1(TEXTURE) ttff=2 res=current | 1: U base SELECTARG1(CURRENT) "
     "a=MODULATE(TEXTURE,TFACTOR) ttff=2 | 2: U base BLENDCURRENTALPHA(TEXTURE,CURRENT) "
     "a=SELECTARG1(DIFFUSE) "
     "ttff=2 | 3: C base SELECTARG1(CURRENT) a=MODULATE(CURRENT,TEXTURE) ttff=2 | 4: L set1 "
     "MODULATE(TEXTURE,CURRENT) a=SELECTARG1(CURRENT) ttff=2 clamp | 5: DISABLE",
     0x3F000000,
     {0, 3, 4, -1}},
    {"0x57",
     "CRUL",
     kMaterialLayered,
     0,
     "0: C base SELECTARG1(TEXTURE) ttff=2 res=current | 1: U base SELECTARG1(CURRENT) "
     "a=MODULATE(TEXTURE,TFACTOR) ttff=2 | 2: U base BLENDCURRENTALPHA(TEXTURE,CURRENT) "
     "a=SELECTARG1(DIFFUSE) "
     "ttff=2 | 3: C base SELECTARG1(CURRENT) a=MODULATE(CURRENT,TEXTURE) ttff=2 | 4: L set1 "
     "MODULATE(TEXTURE,CURRENT) a=SELECTARG1(CURRENT) ttff=2 clamp | 5: R base "
     "BLENDTEXTUREALPHA(TEXTURE,CURRENT) "
     "a=SELECTARG1(CURRENT) ttff=2 | 6: DISABLE",
     0x3F000000,
     {0, 3, 4, -1}},
    {"0x4B",
     "CU",
     kMaterialLayered | kMaterialLayeredModulate,
     0,
     "0: U base BLENDFACTORALPHA(TEXTURE,TFACTOR) ttff=2 res=current | 1: C base MODULATE(TEXTURE,CURRENT) "
     "a=SELECTARG1(TEXTURE) ttff=2 | 2: set0 MODULATE(DIFFUSE,CURRENT) a=MODULATE(DIFFUSE,CURRENT) | 3: "
     "DISABLE",
     0x3FFFFFFF,
     {1, -1, -1, -1}},
    {"0x4F",
     "CRU",
     kMaterialLayered | kMaterialLayeredModulate,
     0,
     "0: U base BLENDFACTORALPHA(TEXTURE,TFACTOR) ttff=2 res=current | 1: C base MODULATE(TEXTURE,CURRENT) "
     "a=SELECTARG1(TEXTURE) ttff=2 | 2: set0 MODULATE(DIFFUSE,CURRENT) a=MODULATE(DIFFUSE,CURRENT) | 3: R "
     "base "
     "BLENDTEXTUREALPHA(TEXTURE,CURRENT) a=SELECTARG1(CURRENT) ttff=2 | 4: DISABLE",
     0x3FFFFFFF,
     {1, -1, -1, -1}},
    {"0x5B",
     "CUL",
     kMaterialLayered | kMaterialLayeredModulate,
     0,
     "0: U base BLENDFACTORALPHA(TEXTURE,TFACTOR) ttff=2 res=current | 1: C base MODULATE(TEXTURE,CURRENT) "
     "a=SELECTARG1(TEXTURE) ttff=2 | 2: L set1 MODULATE(TEXTURE,CURRENT) a=MODULATE(DIFFUSE,CURRENT) clamp | "
     "3: "
     "DISABLE",
     0x3FFFFFFF,
     {1, -1, 2, -1}},
    {"0x5F",
     "CRUL",
     kMaterialLayered | kMaterialLayeredModulate,
     0,
     "0: U base BLENDFACTORALPHA(TEXTURE,TFACTOR) ttff=2 res=current | 1: C base MODULATE(TEXTURE,CURRENT) "
     "a=SELECTARG1(TEXTURE) ttff=2 | 2: L set1 MODULATE(TEXTURE,CURRENT) a=MODULATE(DIFFUSE,CURRENT) clamp | "
     "3: "
     "R base BLENDTEXTUREALPHA(TEXTURE,CURRENT) a=SELECTARG1(CURRENT) ttff=2 | 4: DISABLE",
     0x3FFFFFFF,
     {1, -1, 2, -1}},
    // Decal forms: the decal stage in front, the recipe one stage up.
    {"0x20",
     "D",
     0,
     0,
     "1: set0 SELECTARG1(DIFFUSE) a=MODULATE(DIFFUSE,TEMP) ttff=0 res=current | 2: DISABLE",
     -1,
     {-1, -1, -1, -1}},
    {"0x21",
     "CD",
     0,
     0,
     "1: C base MODULATE(TEXTURE,DIFFUSE) a=MODULATE(TEXTURE,DIFFUSE) ttff=2 res=current | 2: "
     "SELECTARG1(CURRENT) a=MODULATE(CURRENT,TEMP) | 3: DISABLE",
     -1,
     {0, -1, -1, -1}},
    {"0x25",
     "CUD",
     0,
     0,
     "1: U set0 BUMPENVMAP ttff=2 bm res=current | 2: C base MODULATE(TEXTURE,DIFFUSE) "
     "a=MODULATE(TEXTURE,DIFFUSE) ttff=2 | 3: SELECTARG1(CURRENT) a=MODULATE(CURRENT,TEMP) | 4: DISABLE",
     -1,
     {-1, -1, -1, -1}},
    {"0x30",
     "LD",
     0,
     0,
     "1: L set1 MODULATE(TEXTURE,DIFFUSE) a=MODULATE(DIFFUSE,TEMP) ttff=2 clamp res=current | 2: DISABLE",
     -1,
     {-1, -1, 0, -1}},
    {"0x23",
     "CRD",
     0,
     0,
     "1: R refl SELECTARG1(TEXTURE) ttff=2 res=current | 2: C base BLENDFACTORALPHA(TEXTURE,CURRENT) "
     "a=MODULATE(TEXTURE,TEMP) ttff=2 | 3: MODULATE(CURRENT,DIFFUSE) a=MODULATE(CURRENT,DIFFUSE) | 4: "
     "DISABLE",
     0x99000000,
     {1, -1, -1, -1}},
    {"0x36",
     "RULD",
     0,
     0,
     "1: U set0 BUMPENVMAP ttff=2 bm res=current | 2: R refl SELECTARG1(TEXTURE) ttff=3 | 3: L set1 "
     "MODULATE(TEXTURE,CURRENT) ttff=2 clamp | 4: L set1 BLENDFACTORALPHA(CURRENT,TEXTURE) "
     "a=MODULATE(DIFFUSE,TEMP) "
     "ttff=2 clamp | 5: DISABLE",
     0x66000000,
     {-1, -1, 2, 3}},
    {"0x63",
     "CUD",
     kMaterialLayered,
     0,
     "1: C base MODULATE(TEXTURE,DIFFUSE) ttff=2 res=current | 2: U base SELECTARG1(CURRENT) "
     "a=MODULATE(TEXTURE,TFACTOR) ttff=2 | 3: U base BLENDCURRENTALPHA(TEXTURE,CURRENT) "
     "a=MODULATE(DIFFUSE,TEMP) "
     "ttff=2 | 4: C base SELECTARG1(CURRENT) a=MODULATE(CURRENT,TEXTURE) ttff=2 | 5: DISABLE",
     0x3F000000,
     {3, -1, -1, -1}},
    // Pass-kind variants.
    {"kind 3 0x01",
     "C",
     kMaterialAlphaTest,
     kPassFill,
     "0: C base SELECTARG2(DIFFUSE) a=MODULATE(TEXTURE,DIFFUSE) ttff=2 res=current | 1: DISABLE",
     -1,
     {0, -1, -1, -1}},
    {"kind 0x103 0x01",
     "CRU",
     0,
     kPassTinted,
     "0: C base BLENDFACTORALPHA(TEXTURE,DIFFUSE) a=MODULATE(TEXTURE,DIFFUSE) ttff=2 res=current | 1: "
     "DISABLE",
     0x80FF0000,
     {0, -1, -1, -1}},
    {"kind 0x103 0x11",
     "CL",
     0,
     kPassTinted,
     "0: C base SELECTARG1(TEXTURE) a=MODULATE(TEXTURE,DIFFUSE) ttff=2 res=current | 1: L set1 "
     "MODULATE(CURRENT,TEXTURE) a=SELECTARG1(CURRENT) ttff=2 clamp | 2: BLENDFACTORALPHA(CURRENT,DIFFUSE) "
     "a=SELECTARG1(CURRENT) | 3: DISABLE",
     0x80FF0000,
     {0, -1, 1, -1}},
    {"kind 10 0x00",
     "C",
     0,
     kPassLightMapOnly,
     "0: set0 SELECTARG1(TFACTOR) a=SELECTARG1(TFACTOR) ttff=0 res=current | 1: DISABLE",
     0xFFFFFFFF,
     {-1, -1, -1, -1}},
    {"kind 10 0x10",
     "CL",
     0,
     kPassLightMapOnly,
     "0: L set1 SELECTARG1(TEXTURE) a=SELECTARG1(DIFFUSE) ttff=2 clamp res=current | 1: DISABLE",
     -1,
     {-1, -1, 0, -1}},
};

// Each row runs as a test of its own, so a wrong layout is reported under its recipe name and the
// remaining rows still run.
class StageRecipes : public MaterialDrawTest, public ::testing::WithParamInterface<RecipeCase> {};

TEST_P(StageRecipes, LayOutTheirTablesWithFactorAndStageOutputs) {
    const RecipeCase& c = GetParam();
    const std::string letters = c.textures;
    // The row's letters decide which textures exist; one that is absent stays null and is handed
    // to the material or the context as such.
    auto has = [&](char letter) { return letters.find(letter) != std::string::npos; };
    const bool layered = c.flags & kMaterialLayered;
    Texture_* colour = has('C') ? Colour(0x0000FF) : nullptr;
    Texture_* reflection = has('R') ? Colour(0x00FF00) : nullptr;
    Texture_* bump = nullptr;
    Texture_* second = nullptr;
    if (has('U')) {
        // U takes two forms. A plain bump material gets this texture directly, while a layered one
        // gets a V8U8 bump texture made from it. The source pointer is kept because the layered
        // recipes are expected to bind the source, not the converted texture.
        second = Colour(0xFF0000);
        if (layered) {
            ASSERT_EQ(GetBumpTexture(second, &bump, D3DFMT_V8U8), S_OK);
            textures.push_back(bump);
        } else {
            bump = second;
        }
    }
    Texture_* light = has('L') ? Colour(0x808080) : nullptr;
    Material_* material = MakeMaterial(colour, reflection, bump);
    // Added with |= so that the flags MakeMaterial has already set survive.
    material->flags |= c.flags;
    IDirect3DTexture9* mask = nullptr;
    DecalLayer decal;
    if (has('D')) {
        ASSERT_EQ(device->CreateTexture(1, 1, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &mask, nullptr),
                  D3D_OK);
        decal.maskTexture = mask;
    }
    // Set for all rows, although just the tinted ones expect it as their factor. In the others it
    // would show up as a wrong factor if the tint leaked into an untinted pass.
    request.tintColour = 0x80FF0000;
    context.request = &request;
    context.pass = c.pass;
    context.lightMap = light;

    // The request, pass and light map are read from the context, so they have to be in place
    // before this call.
    EXPECT_EQ(Apply(material, has('D') ? &decal : nullptr), 1);

    // What the call left on the stages, last writes winning.
    std::map<const void*, char> letterOf{{nullptr, '-'}, {mask, 'M'}};
    if (colour) letterOf[colour->DefaultTexture()] = 'C';
    if (reflection) letterOf[reflection->DefaultTexture()] = 'R';
    // Both branches name the source texture, since bump equals second when the material is not
    // layered. Binding the converted texture in a layered recipe would find no letter below and
    // throw.
    if (second) letterOf[(layered ? second : bump)->DefaultTexture()] = 'U';
    if (light) letterOf[light->DefaultTexture()] = 'L';
    StageMap actual;
    std::map<DWORD, std::pair<DWORD, DWORD>> address;
    // Stays at -1 when the log holds no texture factor call, which is what rows without a factor
    // expect.
    int64_t factor = -1;
    for (const auto& call : log) {
        if (call.method == "SetTexture") {
            // A texture that belongs to none of the letters throws here. Unbinding is recorded as
            // '-', which no table row writes, so it counts as a mismatch too.
            actual[{static_cast<DWORD>(call.U(0)), kTextureKey}] = static_cast<DWORD>(letterOf.at(call.P(1)));
        } else if (call.method == "SetTextureStageState" && Tracked(static_cast<DWORD>(call.U(1)))) {
            actual[{static_cast<DWORD>(call.U(0)), static_cast<DWORD>(call.U(1))}] =
                static_cast<DWORD>(call.U(2));
        } else if (call.method == "SetSamplerState" && call.U(1) == D3DSAMP_ADDRESSU) {
            // U and V arrive in separate calls, so they are paired per stage and judged once the
            // whole log has been read.
            address[static_cast<DWORD>(call.U(0))].first = static_cast<DWORD>(call.U(2));
        } else if (call.method == "SetSamplerState" && call.U(1) == D3DSAMP_ADDRESSV) {
            address[static_cast<DWORD>(call.U(0))].second = static_cast<DWORD>(call.U(2));
        } else if (call.method == "SetRenderState" && call.U(0) == D3DRS_TEXTUREFACTOR) {
            factor = static_cast<int64_t>(call.U(1));
        }
    }
    // Runs after the loop because a later call may replace an earlier mode. A stage clamped on one
    // axis alone gets no key and fails a row that asks for clamp.
    for (const auto& [stage, modes] : address)
        if (modes.first == D3DTADDRESS_CLAMP && modes.second == D3DTADDRESS_CLAMP)
            actual[{stage, kClampKey}] = 1;

    std::string text = c.stages;
    if (has('D')) text = kDecal + text;
    // The bump strength comes from the material under test, so the expected matrix follows
    // whatever value the fixture gives it.
    const StageMap expected = ParseRecipe(text, D3DTSS_TCI_PASSTHRU, material->bumpStrength);
    // The maps must agree in both directions: a state that is missing and a state the recipe does
    // not name are both failures.
    EXPECT_EQ(actual, expected) << "\n  got:     " << Describe(actual)
                                << "\n  expected:" << Describe(expected);
    EXPECT_EQ(factor, c.factor) << std::hex << factor;
    const int32_t outputs[4] = {context.colorStage, context.secondColorStage, context.lightMapStage,
                                context.secondLightMapStage};
    // Copied into vectors because comparing the arrays directly would compare their addresses.
    EXPECT_EQ(std::vector<int32_t>(outputs, outputs + 4), std::vector<int32_t>(c.outputs, c.outputs + 4));
    // The checks above are EXPECTs, so a failed comparison still gets to this release.
    if (mask) mask->Release();
}

// Test names may hold only letters, digits and underscores: "kind 3 0x01" becomes "kind_3_0x01".
// Row names must remain distinct after this replacement, as googletest rejects duplicates.
INSTANTIATE_TEST_SUITE_P(Tables, StageRecipes, ::testing::ValuesIn(kRecipes), [](const auto& info) {
    std::string name = info.param.name;
    for (char& ch : name)
        if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
    return name;
});

// Turns the candidate list into a vector so that a mismatch compares and prints as a whole.
std::vector<uint32_t> Candidates(uint32_t features, bool modulate) {
    return StageRecipeCandidates(features, modulate).ToVector();
}

TEST(StageRecipeCandidates, FollowTheOrderOfTheFeaturesLeft) {
    using V = std::vector<uint32_t>;
    // C R U L without flags; C R L; layered C R U L with additive reflection; layered C U L.
    EXPECT_EQ(Candidates(0x17, false),
              (V{0x17, 0x15, 0x11, 0x16, 0x12, 0x10, 0x07, 0x05, 0x01, 0x06, 0x02, 0x00}));
    // The sets with a light map come first, and the second half repeats them without bit 0x10:
    // 0x13, 0x11, 0x12, 0x10, then 0x03, 0x01, 0x02, 0x00.
    EXPECT_EQ(Candidates(0x13, false), (V{0x13, 0x11, 0x12, 0x10, 0x03, 0x01, 0x02, 0x00}));
    // Each additive reflection candidate is followed by its blending counterpart, 0x1E by 0x16 and
    // 0x0A by 0x02. The layered heads 0x57 and 0x47 drop bit 0x08, which in a layered code would
    // mean the modulating form.
    EXPECT_EQ(Candidates(0x5F, false), (V{0x57, 0x15, 0x11, 0x1E, 0x16, 0x1A, 0x12, 0x10, 0x47, 0x05, 0x01,
                                          0x0E, 0x06, 0x0A, 0x02, 0x00}));
    // The argument uses feature bits, with U as 0x04, while the layered code files U under 0x02.
    // Layered C U L therefore goes in as 0x55 and comes out as 0x53; the fallbacks behind it are
    // standard codes, where U is 0x04 again.
    EXPECT_EQ(Candidates(0x55, false), (V{0x53, 0x15, 0x11, 0x10, 0x43, 0x05, 0x01, 0x00}));
    // The modulating second layer, and a decal in every candidate.
    EXPECT_EQ(Candidates(0x45, true), (V{0x4B, 0x05, 0x01, 0x00}));
    // Dropping C leaves 0x20, not 0x00: the decal is never reduced away.
    EXPECT_EQ(Candidates(0x21, false), (V{0x21, 0x20}));
    // C R is not a candidate when U is present.
    EXPECT_EQ(Candidates(0x07, false), (V{0x07, 0x05, 0x01, 0x06, 0x02, 0x00}));
}

// The three helpers share one conversion and differ in where the byte goes: AlphaFactor fills the
// top byte alone, GreyFactor repeats it in all four, and WhiteFactor sets the colour bytes to
// 0xFF.
TEST(StageRecipeFactors, TruncateTheValueTimes255) {
    EXPECT_EQ(AlphaFactor(1.0f - 0.4f), 0x99000000u);
    EXPECT_EQ(AlphaFactor(0.4f), 0x66000000u);
    EXPECT_EQ(GreyFactor(0.4f), 0x66666666u);
    // This value tells truncation from rounding: 0.25 * 255 is 63.75, which is cut to 63 = 0x3F,
    // where rounding would give 0x40.
    EXPECT_EQ(AlphaFactor(0.25f), 0x3F000000u);
    EXPECT_EQ(WhiteFactor(0.25f), 0x3FFFFFFFu);
    EXPECT_EQ(AlphaFactor(1.0f), 0xFF000000u);
    // Values outside what the conversion can hold are cut instead of being undefined.
    EXPECT_EQ(AlphaFactor(-3.0f), 0u);
    // NaN needs a check of its own because it fails every ordering comparison and would pass
    // through std::clamp unchanged.
    EXPECT_EQ(AlphaFactor(std::nanf("")), 0u);
    EXPECT_EQ(AlphaFactor(1e30f), 0xFF000000u);
}

// --- Validation and fallbacks

class StageValidation : public MaterialDrawTest {
protected:
    // A running total for the device, so tests take a reading first and compare differences.
    DWORD Validations() const { return platform::d3d9::ValidateDeviceCallCount(device); }
    // The material supplies C R U and the context supplies L, which together make 0x17. The light
    // map stays in the context for later calls in the same test.
    Material_* Full() {
        Material_* m = MakeMaterial(Colour(0x0000FF), Colour(0x00FF00), Colour(0xFF0000));
        context.lightMap = Colour(0x808080);
        return m;
    }
};

TEST_F(StageValidation, AStageLimitMarksLongRecipesInvalidAndTheNextCallReduces) {
    // Recipe 0x17 fills stages 0 to 3 and is one too long, while 0x15 and 0x13 fill three and fit.
    engine->textureStageLimit = 3;
    Material_* material = Full(); // C R U L: start code 0x17

    // Both validations happen within this call: 0x17 is rejected, then the next candidate, 0x15,
    // is tried and used.
    EXPECT_EQ(Apply(material), 1);
    EXPECT_TRUE(table.entries[0x17].tested);
    EXPECT_FALSE(table.entries[0x17].valid) << "four stages on a three-stage device";
    EXPECT_TRUE(table.entries[0x15].tested && table.entries[0x15].valid);
    EXPECT_EQ(Stage(0, D3DTSS_COLOROP), static_cast<DWORD>(D3DTOP_BUMPENVMAP));
    EXPECT_EQ(Stage(3, D3DTSS_COLOROP), static_cast<DWORD>(D3DTOP_DISABLE));
    EXPECT_EQ(context.fullQuality, 1) << "a rejected first validation alone keeps full quality";

    // The start code is known to be invalid: U goes, and 0x13 is tried. Its reflection blend
    // passes, which is the last word on full quality.
    const DWORD before = platform::d3d9::ValidateDeviceCallCount(device);
    // The result of the first call is not simply reused. With 0x17 already marked invalid, bit
    // 0x04 is removed before the candidates are walked, so the walk starts at 0x13 even though
    // 0x15 is known to pass.
    EXPECT_EQ(Apply(material), 1);
    EXPECT_TRUE(table.entries[0x13].tested && table.entries[0x13].valid);
    EXPECT_EQ(platform::d3d9::ValidateDeviceCallCount(device) - before, 2u) << "the blend check and 0x13";
    // Tells the two recipes apart: 0x15 starts with the bump texture at stage 0, 0x13 with the
    // reflection.
    EXPECT_EQ(Stage(0, D3DTSS_TEXCOORDINDEX), D3DTSS_TCI_CAMERASPACEREFLECTIONVECTOR);
    EXPECT_EQ(Stage(3, D3DTSS_COLOROP), static_cast<DWORD>(D3DTOP_DISABLE));
    EXPECT_EQ(context.fullQuality, 1);
}

TEST_F(StageValidation, EachCodeIsValidatedOncePerDevice) {
    Material_* lightMapped = MakeMaterial(Colour(0x0000FF));
    Material_* reflective = MakeMaterial(Colour(0x00FF00), Colour(0x00FFFF));
    Texture_* light = Colour(0x808080);
    const DWORD before = Validations();
    // Many rounds show that the count depends on the number of codes, not of draws. Even rounds
    // use the light map and take 0x11, odd ones take 0x01.
    for (int i = 0; i < 10000; ++i) {
        context.lightMap = i % 2 ? nullptr : light;
        lightMapped->ApplyDeviceStates(&context, nullptr); // 0x11
        // Cleared so that the reflective material takes 0x03 in even rounds as well, rather than
        // 0x13.
        context.lightMap = nullptr;
        reflective->ApplyDeviceStates(&context, nullptr); // 0x03 and its blend check
    }
    EXPECT_EQ(Validations() - before, 4u) << "0x11, 0x01, 0x03 and the blend check of 0x03";
    for (uint32_t code : {0x11u, 0x01u, 0x03u})
        EXPECT_TRUE(table.entries[code].tested && table.entries[code].valid) << code;
    EXPECT_TRUE(table.entries[0x03].blendTested && table.entries[0x03].blendValid);

    // A second device has a table of its own and asks again.
    StageValidationTable other{};
    // The new table starts zeroed, so nothing counts as tested although the device has seen these
    // recipes. Only the reflective material is applied, which adds 0x03 and its blend check: 4 + 2
    // = 6.
    context.validation = &other;
    EXPECT_EQ(Apply(reflective), 1);
    EXPECT_EQ(Validations() - before, 6u);
}

TEST_F(StageValidation, LayeredColourAndSecondLayerFallsBackToTheStandardRecipe) {
    platform::d3d9::ValidatePolicy policy;
    // The layered recipe 0x43 needs this operation at its third stage, the standard 0x05 does not.
    policy.forbiddenOps = {D3DTOP_BLENDCURRENTALPHA};
    platform::d3d9::SetValidatePolicy(policy);
    Texture_* source = Colour(0xFF0000);
    Texture_* bump = nullptr;
    ASSERT_EQ(GetBumpTexture(source, &bump, D3DFMT_V8U8), S_OK);
    textures.push_back(bump);
    Material_* material = MakeMaterial(Colour(0x0000FF), nullptr, bump);
    material->flags |= kMaterialLayered;

    EXPECT_EQ(Apply(material), 1);
    // The features 0x45 are filed as code 0x43, and the rejection has to land in that entry for
    // later draws to find it.
    EXPECT_TRUE(table.entries[0x43].tested);
    EXPECT_FALSE(table.entries[0x43].valid);
    EXPECT_FALSE(table.entries[0x45].tested) << "filed under C R Y, not C U Y";
    EXPECT_TRUE(table.entries[0x05].tested && table.entries[0x05].valid);
    EXPECT_EQ(Stage(0, D3DTSS_COLOROP), static_cast<DWORD>(D3DTOP_BUMPENVMAP));
    EXPECT_EQ(Bound(0), source->DefaultTexture()) << "the bump source stands for the second layer";
}

TEST_F(StageValidation, KnownInvalidLaterCandidatesClearFullQuality) {
    platform::d3d9::ValidatePolicy policy;
    // Rules out each recipe with a bump stage, so the candidates for C U L begin with a rejected
    // 0x15 followed by 0x11.
    policy.forbiddenOps = {D3DTOP_BUMPENVMAP};
    platform::d3d9::SetValidatePolicy(policy);
    Material_* material = MakeMaterial(Colour(0x0000FF), nullptr, Colour(0xFF0000));
    context.lightMap = Colour(0x808080);

    // 0x15 is rejected; 0x11 passes.
    EXPECT_EQ(Apply(material), 1);
    EXPECT_EQ(context.fullQuality, 1);
    EXPECT_TRUE(table.entries[0x11].valid);

    // With 0x11 known to be invalid, the candidate after 0x15 is skipped and full quality goes.
    StageValidationTable marked{};
    // Marks 0x11 as tested and not valid, while 0x15 is still untested in this table. The call
    // therefore validates and rejects 0x15, skips 0x11 and settles on 0x10, the light map alone.
    marked.entries[0x11] = {1, 0, 0, 0, 1};
    context.validation = &marked;
    EXPECT_EQ(Apply(material), 1);
    EXPECT_EQ(context.fullQuality, 0);
    // Also shows that the results go to the table the context points at, not to the fixture's own.
    EXPECT_TRUE(marked.entries[0x10].tested && marked.entries[0x10].valid);
}

TEST_F(StageValidation, ARejectedReflectionBlendSelectsItsFirstArgument) {
    platform::d3d9::ValidatePolicy policy;
    // Recipe 0x02 blends the reflection with the diffuse colour at stage 1 using this operation,
    // so its separate blend check fails here.
    policy.forbiddenOps = {D3DTOP_BLENDFACTORALPHA};
    platform::d3d9::SetValidatePolicy(policy);
    Material_* full = MakeMaterial(nullptr, Colour(0x00FF00));
    // At full strength the factor's alpha is 0xFF and the blend reduces to its first argument.
    // Selecting that argument gives the same picture, which is why quality is not lowered.
    full->reflectionStrength = 1.0f;
    EXPECT_EQ(Apply(full), 1);
    EXPECT_EQ(Stage(1, D3DTSS_COLOROP), static_cast<DWORD>(D3DTOP_SELECTARG1));
    EXPECT_EQ(Stage(1, D3DTSS_COLORARG1), D3DTA_CURRENT);
    EXPECT_EQ(context.fullQuality, 1) << "factor 0xFF000000 needs no blend";
    EXPECT_TRUE(table.entries[0x02].blendTested);
    EXPECT_FALSE(table.entries[0x02].blendValid);

    Material_* half = MakeMaterial(nullptr, Colour(0x00FF00));
    // Half strength gives an alpha of 127, since 127.5 is cut. The diffuse share now counts and is
    // lost when the first argument is selected, so full quality has to be cleared.
    half->reflectionStrength = 0.5f;
    EXPECT_EQ(Apply(half), 1);
    EXPECT_EQ(context.fullQuality, 0);
}

TEST_F(StageValidation, TheLayeredReflectionSetLeftByTheReductionTakesTheStandardRecipe) {
    // A device that rejected layered C R U earlier: U goes, colour and reflection stay.
    Material_* material = MakeMaterial(Colour(0x0000FF), Colour(0x00FF00), Colour(0xFF0000));
    material->flags |= kMaterialLayered;
    // Stands in for an earlier rejection: the table already knows 0x47 as tested and invalid, so
    // the very first call takes the reduction path.
    table.entries[0x47] = {1, 0, 0, 0, 1};
    EXPECT_EQ(Apply(material), 1);
    EXPECT_TRUE(table.entries[0x03].tested && table.entries[0x03].valid);
    // The two numberings meet here. Removing U (0x04) from the features 0x47 leaves 0x43, but as a
    // recipe code 0x43 means layered colour with a second layer. The reduced set must be looked up
    // as the standard 0x03 instead.
    EXPECT_FALSE(table.entries[0x43].tested) << "no layered recipe lays out reflection without U";
    EXPECT_EQ(Stage(0, D3DTSS_TEXCOORDINDEX), D3DTSS_TCI_CAMERASPACEREFLECTIONVECTOR);
    // Stage 1 blends the colour texture over the reflection, the second half of the standard
    // layout 0x03.
    EXPECT_EQ(Stage(1, D3DTSS_COLOROP), static_cast<DWORD>(D3DTOP_BLENDFACTORALPHA));
}

TEST_F(StageValidation, BumpFromColourAppliesTheColourLayerToTheBumpStage) {
    Texture_* colour = Colour(0x0000FF);
    Material_* material = MakeMaterial(colour, nullptr, Colour(0xFF0000));
    material->flags |= kMaterialBumpFromColor;
    // The two layers get different address modes, mirror for colour and clamp for bump, so the
    // sampler state reveals which layer each stage took.
    TextureLayer layer = IdentityTextureLayer(D3DTADDRESS_MIRROR);
    material->layers[kColorLayer] = std::make_unique<TextureLayer>(layer);
    TextureLayer bumpLayer = IdentityTextureLayer(D3DTADDRESS_CLAMP);
    material->layers[kBumpLayer] = std::make_unique<TextureLayer>(bumpLayer);
    EXPECT_EQ(Apply(material), 1);
    // Zero is no valid address mode, so the first check cannot pass unless GetSamplerState has
    // really written a value.
    DWORD address = 0;
    device->GetSamplerState(0, D3DSAMP_ADDRESSU, &address);
    EXPECT_EQ(address, static_cast<DWORD>(D3DTADDRESS_MIRROR)) << "the bump stage takes the colour layer";
    // Stage 1 holds the colour texture in recipe 0x05 and uses its own layer as usual.
    device->GetSamplerState(1, D3DSAMP_ADDRESSU, &address);
    EXPECT_EQ(address, static_cast<DWORD>(D3DTADDRESS_MIRROR));
}

} // namespace
