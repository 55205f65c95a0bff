// The generated fixed-function programs compile and link for any combination of states, not
// only for those the pixel tests draw.
#include "platform/d3d9/gl/ffp_shader.h"
#include "platform/d3d9/gl/gl_api.h"
#include "platform/d3d9/gl/opengl.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>

namespace {

using namespace platform::d3d9::gl;

// Each field is drawn from the one generator, so the seed decides the whole series of keys.
// Adding, removing or moving a pick shifts every draw after it and changes which keys the test
// covers.
PipelineKey RandomKey(std::mt19937& rng) {
    const auto pick = [&](int lo, int hi) {
        return static_cast<uint8_t>(std::uniform_int_distribution<int>(lo, hi)(rng));
    };
    PipelineKey k;
    // Clearing the raw bytes also zeroes the padding and the light and stage entries beyond
    // lightCount and stageCount, which the loops below leave alone.
    std::memset(&k, 0, sizeof k);
    k.transformed = pick(0, 3) == 0;
    k.positionSize = k.transformed ? 4 : pick(3, 4);
    k.hasNormal = pick(0, 1);
    k.hasDiffuse = pick(0, 1);
    k.hasSpecular = pick(0, 1);
    k.hasPointSize = pick(0, 1);
    k.lighting = !k.transformed && pick(0, 1);
    if (k.lighting) {
        k.lightCount = pick(0, kMaxLights);
        for (int i = 0; i < k.lightCount; ++i)
            k.lightType[i] = pick(1, 3);
    }
    k.localViewer = pick(0, 1);
    k.normalizeNormals = pick(0, 1);
    // Multiplying by the flag turns the source into 0 when the key has no diffuse colour, so a key
    // does not ask for a vertex colour that is absent.
    k.diffuseSource = static_cast<ColourSource>(pick(0, 2) * k.hasDiffuse);
    k.ambientSource = static_cast<ColourSource>(pick(0, 1) * k.hasDiffuse);
    k.specularSource = static_cast<ColourSource>(pick(0, 1) * 2 * k.hasSpecular);
    k.emissiveSource = ColourSource::Material;
    // The object-space form exists only for directional lights and colours from the material.
    k.objectLighting = k.lighting && k.hasNormal && pick(0, 1);
    // This replaces the sources and light types drawn above, so it has to run after them.
    if (k.objectLighting) {
        k.diffuseSource = k.ambientSource = k.specularSource = ColourSource::Material;
        for (int i = 0; i < k.lightCount; ++i)
            k.lightType[i] = D3DLIGHT_DIRECTIONAL;
    }
    k.fogEnable = pick(0, 1);
    k.vertexFog = pick(0, 3);
    k.tableFog = pick(0, 3);
    k.rangeFog = pick(0, 1);
    k.tableFogW = pick(0, 1);
    k.stageCount = pick(0, kMaxStages);
    k.specularEnable = pick(0, 1);
    k.alphaFunc = pick(0, 7);
    k.flatShading = pick(0, 1);
    k.clipPlanes = k.transformed ? 0 : pick(0, 255);
    for (int i = 0; i < k.stageCount; ++i) {
        StageKey& s = k.stages[i];
        // The colour operation starts at 2 because 1 is D3DTOP_DISABLE, which would end the stage
        // chain; the alpha operation may be disabled by itself.
        s.colourOp = pick(2, 26);
        s.alphaOp = pick(1, 26);
        for (int a = 0; a < 3; ++a) {
            // The low bits choose the argument and bits 4 and 5 are the complement and
            // alpha-replicate modifiers. Picks of 2 and 3 give 0x32, the texture's alpha
            // replicated and complemented.
            s.colourArg[a] = static_cast<uint8_t>(pick(0, 6) | (pick(0, 3) << 4));
            s.alphaArg[a] = static_cast<uint8_t>(pick(0, 6) | (pick(0, 3) << 4));
        }
        s.resultTemp = pick(0, 1);
        s.texture = pick(0, 1);
        s.coordSet = pick(0, 7);
        s.coordGen = pick(0, 4);
        s.coordSize = pick(0, 4);
        s.transformCount = pick(0, 4);
        s.projected = pick(0, 1);
    }
    return k;
}

TEST(FixedFunctionShaders, EveryCombinationCompilesAndLinks) {
    std::string reason;
    if (!OpenGlAvailable(&reason)) GTEST_SKIP() << "no OpenGL here: " << reason;
    std::string error;
    auto context = Context::Create(error);
    ASSERT_TRUE(context) << error;
    Context::Scope scope(*context);
    ASSERT_TRUE(scope.ok());
    const Api& gl = GL();
    // The fixed seed makes a failing key come back on the next run with the same standard library.
    std::mt19937 rng(20240611);
    for (int n = 0; n < 100; ++n) {
        const PipelineKey key = RandomKey(rng);
        const ShaderSources sources = GenerateShaders(key);
        const GLuint program = gl.CreateProgram();
        for (const auto& [type, text] : {std::pair{GL_VERTEX_SHADER, &sources.vertex},
                                         std::pair{GL_FRAGMENT_SHADER, &sources.fragment}}) {
            const GLuint shader = gl.CreateShader(type);
            const char* source = text->c_str();
            gl.ShaderSource(shader, 1, &source, nullptr);
            gl.CompileShader(shader);
            GLint ok = 0;
            gl.GetShaderiv(shader, GL_COMPILE_STATUS, &ok);
            char log[1024] = {};
            gl.GetShaderInfoLog(shader, sizeof log, nullptr, log);
            // A shader that does not compile ends the test here, with the log and the source,
            // since linking it would only add a second error.
            ASSERT_TRUE(ok) << log << "\n" << source;
            gl.AttachShader(program, shader);
            // An attached shader is merely marked for deletion; GL frees it when the program goes.
            gl.DeleteShader(shader);
        }
        gl.LinkProgram(program);
        GLint linked = 0;
        gl.GetProgramiv(program, GL_LINK_STATUS, &linked);
        char log[1024] = {};
        gl.GetProgramInfoLog(program, sizeof log, nullptr, log);
        EXPECT_TRUE(linked) << log << "\n" << sources.vertex << "\n" << sources.fragment;
        gl.DeleteProgram(program);
    }
}

} // namespace
