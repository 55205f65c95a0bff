// Vertex lighting and fog against the fixed-function formulas.
#include "tests/platform/d3d9/gl/pixel_fixture.h"

#include <algorithm>
#include <cmath>

namespace {

// Reference vector of the tests: expected colours are worked out in double precision on this side
// and narrowed to float only where a value goes to the device, so rounding in the model stays far
// below one colour step.
struct Vec {
    double x, y, z;
};
Vec Sub(Vec a, Vec b) {
    return {a.x - b.x, a.y - b.y, a.z - b.z};
}
Vec Add(Vec a, Vec b) {
    return {a.x + b.x, a.y + b.y, a.z + b.z};
}
double Dot(Vec a, Vec b) {
    return a.x * b.x + a.y * b.y + a.z * b.z;
}
// Divides by the length without a zero check, so a zero vector would give NaN in each component.
// Callers pass directions, offsets and surface normals that cannot vanish.
Vec Normalise(Vec a) {
    const double l = std::sqrt(Dot(a, a));
    return {a.x / l, a.y / l, a.z / l};
}

// A colour as the lighting sums produce it, with 1 as full intensity. Channels may run above 1
// while terms are added; Pack brings them back into range.
struct Rgb {
    double r, g, b;
};

// Turns a computed colour into what a pixel should hold: each channel is clamped to 0..1 first, as
// lit colours saturate, then scaled and rounded to nearest, halves upwards. So 0.5 gives 127.5 and
// becomes 128, and 1.01 becomes 255. Alpha is fixed at 0xff, so tests that look at alpha mask or
// replace it.
D3DCOLOR Pack(Rgb c) {
    const auto q = [](double v) { return static_cast<DWORD>(std::lround(std::clamp(v, 0.0, 1.0) * 255)); };
    return D3DCOLOR_XRGB(q(c.r), q(c.g), q(c.b));
}

// Alpha defaults to 1; the tests that follow the specular or diffuse alpha pass their own.
D3DCOLORVALUE Cv(float r, float g, float b, float a = 1) {
    return {r, g, b, a};
}

// The member order is the memory layout the vertex format prescribes: position, normal, then
// diffuse colour. Draws take sizeof this struct as the stride, so a member added or moved here
// must be matched in kLitFvf.
struct LitVertex { // D3DFVF_XYZ | D3DFVF_NORMAL | D3DFVF_DIFFUSE
    float x, y, z, nx, ny, nz;
    D3DCOLOR colour;
};
constexpr DWORD kLitFvf = D3DFVF_XYZ | D3DFVF_NORMAL | D3DFVF_DIFFUSE;

// Adds an orthographic camera to the pixel fixture. Tests that map pixels back to world positions
// call OrthoCamera before they draw; the fog test needs perspective and sets a projection of its
// own instead.
class LightingTest : public PixelTest {
protected:
    // The camera 10 units in front of the origin looking along +z; x from -8 to 8 covers the
    // 16 pixels, so pixel (px, py) sees world (px - 8, 8 - py).
    void OrthoCamera() {
        D3DMATRIX view = IdentityMatrix();
        // Row vectors keep the translation in the fourth row, so world z = 0 lands at depth 10.
        // The sphere of radius 7 then spans depths 3 to 17, inside the 1 to 20 given to the
        // projection.
        view._43 = 10;
        device_->SetTransform(D3DTS_VIEW, &view);
        const D3DMATRIX proj = Ortho(16, 16, 1, 20);
        device_->SetTransform(D3DTS_PROJECTION, &proj);
    }
};

// Draws a finely divided sphere lit per vertex, then works backwards from each pixel: its position
// gives the point on the sphere, that point gives the normal, and the normal gives the colour the
// formula predicts. The mesh must be fine enough for interpolated vertex colours to match the
// exact value at each pixel.
TEST_F(LightingTest, DirectionalLightOnASphereFollowsTheFormula) {
    OrthoCamera();
    const double r = 7;
    // Makes 49 * 97 = 4753 vertices, which 16-bit indices can address, and 48 * 96 * 2 = 9216
    // triangles. Raising these counts must keep the vertex count within WORD.
    const int rings = 48, segments = 96;
    std::vector<LitVertex> vertices;
    for (int i = 0; i <= rings; ++i)
        for (int j = 0; j <= segments; ++j) {
            // t runs from the +y pole to the -y pole and p goes once round the y axis. The last
            // column, at p = 2 pi, repeats the first, so the index loop never has to wrap.
            const double t = M_PI * i / rings, p = 2 * M_PI * j / segments;
            const Vec n{std::sin(t) * std::cos(p), std::cos(t), std::sin(t) * std::sin(p)};
            vertices.push_back({static_cast<float>(r * n.x), static_cast<float>(r * n.y),
                                static_cast<float>(r * n.z), static_cast<float>(n.x), static_cast<float>(n.y),
                                static_cast<float>(n.z), kWhite});
        }
    std::vector<WORD> indices;
    for (int i = 0; i < rings; ++i)
        for (int j = 0; j < segments; ++j) {
            // a is a grid vertex and b the one below it in the next ring. For i = 1, j = 2, a is
            // 97 + 2 = 99 and b is 196, giving triangles 99, 196, 100 and 100, 196, 197. At the
            // poles one triangle of each pair has no area and draws nothing.
            const WORD a = static_cast<WORD>(i * (segments + 1) + j), b = static_cast<WORD>(a + segments + 1);
            indices.insert(indices.end(), {a, b, static_cast<WORD>(a + 1), static_cast<WORD>(a + 1), b,
                                           static_cast<WORD>(b + 1)});
        }
    // The direction the light travels, not the direction towards it, which is why the expected
    // value negates the dot product. Its positive z lights the side that faces the camera.
    const Vec direction = Normalise({0.4, -0.5, 0.7});
    D3DLIGHT9 light{};
    light.Type = D3DLIGHT_DIRECTIONAL;
    light.Diffuse = Cv(1.0f, 0.8f, 0.6f);
    light.Ambient = Cv(0.1f, 0.1f, 0.2f);
    light.Direction = {static_cast<float>(direction.x), static_cast<float>(direction.y),
                       static_cast<float>(direction.z)};
    ASSERT_EQ(device_->SetLight(0, &light), D3D_OK);
    ASSERT_EQ(device_->LightEnable(0, TRUE), D3D_OK);
    D3DMATERIAL9 material{};
    material.Diffuse = Cv(0.9f, 0.7f, 0.5f);
    material.Ambient = Cv(0.5f, 0.5f, 0.5f);
    ASSERT_EQ(device_->SetMaterial(&material), D3D_OK);
    ASSERT_EQ(device_->SetRenderState(D3DRS_AMBIENT, 0x00202020), D3D_OK);
    // The vertices carry white as their diffuse colour; taken from there, it would replace the
    // material's 0.9, 0.7, 0.5 that the expected value uses.
    ASSERT_EQ(device_->SetRenderState(D3DRS_DIFFUSEMATERIALSOURCE, D3DMCS_MATERIAL), D3D_OK);
    // With no culling the winding of the mesh does not matter; both halves are drawn and the near
    // one has to end up visible.
    ASSERT_EQ(device_->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE), D3D_OK);
    Clear(kBlack);
    ASSERT_EQ(device_->SetFVF(kLitFvf), D3D_OK);
    ASSERT_EQ(device_->BeginScene(), D3D_OK);
    ASSERT_EQ(device_->DrawIndexedPrimitiveUP(D3DPT_TRIANGLELIST, 0, static_cast<UINT>(vertices.size()),
                                              static_cast<UINT>(indices.size() / 3), indices.data(),
                                              D3DFMT_INDEX16, vertices.data(), sizeof(LitVertex)),
              D3D_OK);
    ASSERT_EQ(device_->EndScene(), D3D_OK);
    const std::vector<D3DCOLOR> pixels = Read();
    const double ga = 0x20 / 255.0;
    int checked = 0;
    for (UINT py = 0; py < kHeight; ++py)
        for (UINT px = 0; px < kWidth; ++px) {
            const double x = px - 8.0, y = 8.0 - py;
            // Near the silhouette the normal turns quickly from one pixel to the next, so a small
            // error in position or in the mesh would show as a large colour error. The limit is a
            // radius of 0.8 * 7 = 5.6 pixels.
            if (x * x + y * y > 0.8 * 0.8 * r * r) continue; // away from the silhouette
            // The camera looks along +z, so the visible point is the one with negative z.
            const Vec n = Normalise({x, y, -std::sqrt(r * r - x * x - y * y)});
            const double nl = std::max(0.0, -Dot(n, direction));
            // Material ambient times the sum of global and light ambient, plus material diffuse
            // times light diffuse times the cosine. On the unlit side red is 0.5 * (0.1255 + 0.1)
            // = 0.113, or 29 of 255; facing the light it passes 1 and saturates.
            const Rgb expected{0.5 * (ga + 0.1) + 0.9 * 1.0 * nl, 0.5 * (ga + 0.1) + 0.7 * 0.8 * nl,
                               0.5 * (ga + 0.2) + 0.5 * 0.6 * nl};
            EXPECT_TRUE(Near(Pack(expected), pixels[py * kWidth + px])) << "at " << px << ", " << py;
            ++checked;
        }
    // Guards against a loop that skips everything and passes: the radius of 5.6 leaves 97 of the
    // 256 pixels.
    EXPECT_GT(checked, 80);
}

// Two directional lights on a sphere under world matrices that turn and scale it, with and without
// normalised normals: the normal goes through the inverse transpose of the world matrix (a
// uniform scale then only changes an unnormalised normal's length, a non-uniform one also its
// direction), and both lights add up, whichever way the program computes it.
TEST_F(LightingTest, TurnedAndScaledNormalsLightAsTheInverseTransposeSays) {
    OrthoCamera();
    const double r = 7;
    // The unit-scale mesh is built once and drawn for each case; only the world matrix and the
    // normalising state change, so differences between cases come from the transform of the
    // normals.
    const int rings = 48, segments = 96;
    std::vector<LitVertex> vertices;
    for (int i = 0; i <= rings; ++i)
        for (int j = 0; j <= segments; ++j) {
            const double t = M_PI * i / rings, p = 2 * M_PI * j / segments;
            const Vec n{std::sin(t) * std::cos(p), std::cos(t), std::sin(t) * std::sin(p)};
            vertices.push_back({static_cast<float>(r * n.x), static_cast<float>(r * n.y),
                                static_cast<float>(r * n.z), static_cast<float>(n.x), static_cast<float>(n.y),
                                static_cast<float>(n.z), kWhite});
        }
    std::vector<WORD> indices;
    for (int i = 0; i < rings; ++i)
        for (int j = 0; j < segments; ++j) {
            const WORD a = static_cast<WORD>(i * (segments + 1) + j), b = static_cast<WORD>(a + segments + 1);
            indices.insert(indices.end(), {a, b, static_cast<WORD>(a + 1), static_cast<WORD>(a + 1), b,
                                           static_cast<WORD>(b + 1)});
        }
    const Vec directions[2] = {Normalise({0.4, -0.5, 0.7}), Normalise({-0.6, 0.2, 0.5})};
    // The second light adds ambient to red alone, so the ambient sum is 0.15, 0.1, 0.2, the
    // figures in the expected colour below.
    const Rgb diffuse[2] = {{0.6, 0.5, 0.4}, {0.3, 0.4, 0.5}}, ambient[2] = {{0.1, 0.1, 0.2}, {0.05, 0, 0}};
    for (int l = 0; l < 2; ++l) {
        D3DLIGHT9 light{};
        light.Type = D3DLIGHT_DIRECTIONAL;
        light.Diffuse = Cv(static_cast<float>(diffuse[l].r), static_cast<float>(diffuse[l].g),
                           static_cast<float>(diffuse[l].b));
        light.Ambient = Cv(static_cast<float>(ambient[l].r), static_cast<float>(ambient[l].g),
                           static_cast<float>(ambient[l].b));
        light.Direction = {static_cast<float>(directions[l].x), static_cast<float>(directions[l].y),
                           static_cast<float>(directions[l].z)};
        ASSERT_EQ(device_->SetLight(static_cast<DWORD>(l), &light), D3D_OK);
        ASSERT_EQ(device_->LightEnable(static_cast<DWORD>(l), TRUE), D3D_OK);
    }
    D3DMATERIAL9 material{};
    material.Diffuse = Cv(0.9f, 0.7f, 0.5f);
    material.Ambient = Cv(0.5f, 0.5f, 0.5f);
    material.Emissive = Cv(0.05f, 0.1f, 0);
    ASSERT_EQ(device_->SetMaterial(&material), D3D_OK);
    ASSERT_EQ(device_->SetRenderState(D3DRS_AMBIENT, 0x00202020), D3D_OK);
    ASSERT_EQ(device_->SetRenderState(D3DRS_DIFFUSEMATERIALSOURCE, D3DMCS_MATERIAL), D3D_OK);
    ASSERT_EQ(device_->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE), D3D_OK);

    struct Case {
        const char* name;
        double angle;      // about z
        double sx, sy, sz; // scale before the turn
        BOOL normalize;
    };
    const Case cases[] = {
        {"turned, scaled by 0.8, normalised", 0.5, 0.8, 0.8, 0.8, TRUE},
        {"turned, scaled by 0.8, not normalised (brighter by 1.25)", 0.5, 0.8, 0.8, 0.8, FALSE},
        {"turned, squashed in y, normalised", 0.5, 1, 0.6, 1, TRUE},
        {"turned, squashed in y, not normalised", 0.5, 1, 0.6, 1, FALSE},
    };
    const double ga = 0x20 / 255.0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const double cs = std::cos(c.angle), sn = std::sin(c.angle);
        // Row vectors: scale, then turn.
        D3DMATRIX world = IdentityMatrix();
        // Each row is a scaled axis after the turn: the model's x axis goes to sx * (cs, sn) and
        // its y axis to sy * (-sn, cs). Scaling after the turn would put the factors on the
        // columns and shear the squashed cases differently.
        world._11 = static_cast<float>(c.sx * cs), world._12 = static_cast<float>(c.sx * sn);
        world._21 = static_cast<float>(-c.sy * sn), world._22 = static_cast<float>(c.sy * cs);
        world._33 = static_cast<float>(c.sz);
        ASSERT_EQ(device_->SetTransform(D3DTS_WORLD, &world), D3D_OK);
        ASSERT_EQ(device_->SetRenderState(D3DRS_NORMALIZENORMALS, c.normalize), D3D_OK);
        Clear(kBlack);
        ASSERT_EQ(device_->SetFVF(kLitFvf), D3D_OK);
        ASSERT_EQ(device_->BeginScene(), D3D_OK);
        ASSERT_EQ(device_->DrawIndexedPrimitiveUP(D3DPT_TRIANGLELIST, 0, static_cast<UINT>(vertices.size()),
                                                  static_cast<UINT>(indices.size() / 3), indices.data(),
                                                  D3DFMT_INDEX16, vertices.data(), sizeof(LitVertex)),
                  D3D_OK);
        ASSERT_EQ(device_->EndScene(), D3D_OK);
        const std::vector<D3DCOLOR> pixels = Read();
        int checked = 0;
        for (UINT py = 0; py < kHeight; ++py)
            for (UINT px = 0; px < kWidth; ++px) {
                // Undo the turn; the point is then on the ellipsoid of radii r * scale.
                const double x = px - 8.0, y = 8.0 - py;
                // Takes a pixel back to the unit sphere: the transposed rotation undoes the turn,
                // then dividing by radius times scale undoes the size. This relies on the turn
                // being about the viewing axis, which leaves x and y independent of z.
                const double u = (x * cs + y * sn) / (r * c.sx), v = (-x * sn + y * cs) / (r * c.sy);
                if (u * u + v * v > 0.7 * 0.7) continue; // away from the silhouette
                const double w = -std::sqrt(1 - u * u - v * v);
                // The model's normal (u, v, w) through the inverse transpose: divided by the
                // scale, then turned.
                const Vec m{u / c.sx, v / c.sy, w / c.sz};
                Vec n{m.x * cs - m.y * sn, m.x * sn + m.y * cs, m.z};
                // Without this the length left by the scale goes into the cosine. At pixel (8, 8)
                // the normal is (0, 0, -1 / sz), so a scale of 0.8 makes it 1.25 long and each
                // diffuse term 1.25 times as bright.
                if (c.normalize) n = Normalise(n);
                Rgb expected{0.05 + 0.5 * (ga + 0.15), 0.1 + 0.5 * (ga + 0.1), 0.5 * (ga + 0.2)};
                for (int l = 0; l < 2; ++l) {
                    // Each light is cut off at zero on its own, before the sum; a light behind the
                    // surface must not take away from the other one.
                    const double nl = std::max(0.0, -Dot(n, directions[l]));
                    expected.r += 0.9 * diffuse[l].r * nl;
                    expected.g += 0.7 * diffuse[l].g * nl;
                    expected.b += 0.5 * diffuse[l].b * nl;
                }
                EXPECT_TRUE(Near(Pack(expected), pixels[py * kWidth + px], 2)) << "at " << px << ", " << py;
                ++checked;
            }
        // The scale of 0.8 leaves 45 pixels within 0.7 of the outline, so the limit sits just
        // below that.
        EXPECT_GT(checked, 40);
    }
}

// A quad facing the camera with a light straight in front of its centre: the four corners are
// lit alike, so every pixel shows the formula evaluated at a corner.
TEST_F(LightingTest, PointAndSpotLightsAttenuateAndCut) {
    OrthoCamera();
    // Puts the corner at (4, 4, 0) and the light at (0, 0, -3), so the distance d is sqrt(41),
    // about 6.40, and the cosine at the corner is 3 / 6.40, about 0.469.
    const double half = 4, distance = 3;
    const Vec corner{half, half, 0}, lightPos{0, 0, -distance};
    const Vec toLight = Sub(lightPos, corner);
    const double d = std::sqrt(Dot(toLight, toLight));
    const Vec L = Normalise(toLight), normal{0, 0, -1};
    const double nl = Dot(normal, L);
    const double cornerAngle = std::acos(Dot(Normalise(Sub(corner, lightPos)), Vec{0, 0, 1}));
    // One light set-up with its expected spot factor. Attenuation and range are not given as
    // expected values, since the loop derives them from these fields.
    struct Case {
        const char* name;
        D3DLIGHTTYPE type;
        float a0, a1, a2, range, theta, phi, falloff;
        bool vertexDiffuse, specular;
        double spot; // expected spot factor (1 for point lights)
    };
    // Theta and Phi are full cone angles, so the corner's angle from the axis, about 1.083
    // radians, is doubled. Adding or taking 0.2 puts the corner 0.1 radians inside or outside the
    // cone edge.
    const float inside = static_cast<float>(cornerAngle * 2 + 0.2),
                outside = static_cast<float>(cornerAngle * 2 - 0.2);
    const double rho = std::cos(cornerAngle);
    // The falloff between the cones: the cosine at the corner measured from the outer edge,
    // divided by the span between the edges, raised to Falloff. It must match the "spot falloff"
    // case, whose Phi / 2 is inside / 2 + 0.3 and whose exponent is 2. The result is about 0.816
    // squared, or 0.67.
    const double between = std::pow(
        (rho - std::cos(inside / 2 + 0.3)) / (std::cos(outside / 2) - std::cos(inside / 2 + 0.3)), 2.0);
    const Case cases[] = {
        {"constant", D3DLIGHT_POINT, 1, 0, 0, 100, 0, 0, 1, false, false, 1},
        {"linear", D3DLIGHT_POINT, 0, 0.5f, 0, 100, 0, 0, 1, false, false, 1},
        {"quadratic", D3DLIGHT_POINT, 0.5f, 0, 0.02f, 100, 0, 0, 1, false, false, 1},
        {"out of range", D3DLIGHT_POINT, 1, 0, 0, static_cast<float>(d - 0.1), 0, 0, 1, false, false, 0},
        {"spot inside", D3DLIGHT_SPOT, 1, 0, 0, 100, inside, inside + 0.1f, 1, false, false, 1},
        {"spot outside", D3DLIGHT_SPOT, 1, 0, 0, 100, outside - 0.1f, outside, 1, false, false, 0},
        {"spot falloff", D3DLIGHT_SPOT, 1, 0, 0, 100, outside, inside + 0.6f, 2, false, false, between},
        {"vertex colour", D3DLIGHT_POINT, 1, 0, 0, 100, 0, 0, 1, true, false, 1},
        {"specular", D3DLIGHT_POINT, 1, 0, 0, 100, 0, 0, 1, false, true, 1},
    };
    // Differs from the material's diffuse colour in each channel, so it shows which source was
    // used. It is ignored unless the case reads diffuse from the vertex.
    const D3DCOLOR vertexColour = 0xff40c080;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        D3DLIGHT9 light{};
        light.Type = c.type;
        light.Diffuse = Cv(1.0f, 0.9f, 0.8f);
        light.Specular = Cv(0.6f, 0.6f, 0.6f);
        light.Ambient = Cv(0.2f, 0.2f, 0.2f);
        light.Position = {0, 0, static_cast<float>(-distance)};
        light.Direction = {0, 0, 1};
        light.Range = c.range;
        light.Attenuation0 = c.a0, light.Attenuation1 = c.a1, light.Attenuation2 = c.a2;
        light.Theta = c.theta, light.Phi = c.phi, light.Falloff = c.falloff;
        // The light sits at index 3 while this test sets none at 0 to 2, so it has to be found by
        // its index and not by assuming that lights start at 0.
        ASSERT_EQ(device_->SetLight(3, &light), D3D_OK);
        ASSERT_EQ(device_->LightEnable(3, TRUE), D3D_OK);
        D3DMATERIAL9 material{};
        material.Diffuse = Cv(0.8f, 0.6f, 0.4f);
        material.Ambient = Cv(0.5f, 0.25f, 1.0f);
        material.Specular = Cv(1, 1, 1);
        material.Emissive = Cv(0.05f, 0.1f, 0.0f);
        material.Power = 8;
        ASSERT_EQ(device_->SetMaterial(&material), D3D_OK);
        // With no global ambient, what remains besides emissive comes from the light and is scaled
        // by its attenuation. The out-of-range case must therefore fall to the bare emissive 0.05,
        // 0.1, 0.
        device_->SetRenderState(D3DRS_AMBIENT, 0);
        device_->SetRenderState(D3DRS_DIFFUSEMATERIALSOURCE,
                                c.vertexDiffuse ? D3DMCS_COLOR1 : D3DMCS_MATERIAL);
        device_->SetRenderState(D3DRS_SPECULARENABLE, c.specular);
        // Past the range the light gives nothing, whatever the factors say. Within it, at d =
        // 6.40, the linear case gives 1 / 3.20 = 0.31 and the quadratic one 1 / (0.5 + 0.02 * 41)
        // = 0.76.
        const double att = c.range < d ? 0 : 1 / (c.a0 + c.a1 * d + c.a2 * d * d);
        const double k = att * c.spot;
        const Rgb md = c.vertexDiffuse ? Rgb{0x40 / 255.0, 0xc0 / 255.0, 0x80 / 255.0} : Rgb{0.8, 0.6, 0.4};
        Rgb e{0.05 + 0.5 * 0.2 * k + md.r * 1.0 * nl * k, 0.1 + 0.25 * 0.2 * k + md.g * 0.9 * nl * k,
              0.0 + 1.0 * 0.2 * k + md.b * 0.8 * nl * k};
        e = {std::min(e.r, 1.0), std::min(e.g, 1.0), std::min(e.b, 1.0)};
        if (c.specular) {
            // Camera-space positions: the camera sits 10 units before the quad.
            const Vec p{corner.x, corner.y, 10}, lp{0, 0, 10 - distance};
            // The halfway vector between the directions to the eye and to the light. The eye is
            // the origin in camera space, so the direction to it is the negated position. The view
            // only translates, so the normal needs no change.
            const Vec h = Normalise(Add(Normalise(Vec{-p.x, -p.y, -p.z}), Normalise(Sub(lp, p))));
            // The exponent is the material's Power. Here the dot product is about 0.697, so the
            // highlight adds about 0.034, or 9 of 255, to each channel.
            const double s = 0.6 * std::pow(Dot(normal, h), 8) * k;
            e = {e.r + s, e.g + s, e.b + s};
        }
        const std::vector<LitVertex> quad = {
            {-4, 4, 0, 0, 0, -1, vertexColour},
            {4, 4, 0, 0, 0, -1, vertexColour},
            {4, -4, 0, 0, 0, -1, vertexColour},
            {-4, -4, 0, 0, 0, -1, vertexColour},
        };
        Clear(kBlack);
        DrawUp(D3DPT_TRIANGLEFAN, kLitFvf, quad, 2);
        // The centre and an off-centre pixel must agree, because equal corner colours interpolate
        // to a flat quad. Lighting evaluated per pixel would make the centre brighter, since its
        // cosine is 1 and not 0.469.
        EXPECT_TRUE(Near(Pack(e), Pixel(8, 8)));
        EXPECT_TRUE(Near(Pack(e), Pixel(5, 10)));
    }
}

TEST_F(LightingTest, WithoutLightingVerticesKeepTheirColours) {
    OrthoCamera();
    ASSERT_EQ(device_->SetRenderState(D3DRS_LIGHTING, FALSE), D3D_OK);
    const std::vector<LitVertex> quad = {{-8, 8, 0, 0, 0, -1, 0xff336699},
                                         {8, 8, 0, 0, 0, -1, 0xff336699},
                                         {8, -8, 0, 0, 0, -1, 0xff336699},
                                         {-8, -8, 0, 0, 0, -1, 0xff336699}};
    Clear(kBlack);
    DrawUp(D3DPT_TRIANGLEFAN, kLitFvf, quad, 2);
    // Compared exactly: an unlit colour passes through without arithmetic that could round it.
    EXPECT_EQ(Pixel(4, 4), 0xff336699u);
    // Lighting on without lights: emissive plus ambient only.
    ASSERT_EQ(device_->SetRenderState(D3DRS_LIGHTING, TRUE), D3D_OK);
    D3DMATERIAL9 material{};
    material.Ambient = Cv(0.5f, 1, 0);
    material.Emissive = Cv(0.25f, 0, 0);
    ASSERT_EQ(device_->SetMaterial(&material), D3D_OK);
    ASSERT_EQ(device_->SetRenderState(D3DRS_AMBIENT, 0x00808080), D3D_OK);
    DrawUp(D3DPT_TRIANGLEFAN, kLitFvf, quad, 2);
    // Red is 0.25 + 0.5 * 0.502 = 0.501 and green 0.502, both 128 of 255. Blue must be 0, so the
    // vertex colour's 0x99 has to be gone once lighting is on.
    EXPECT_TRUE(Near(Pack({0.25 + 0.5 * 128 / 255.0, 128 / 255.0, 0}), Pixel(4, 4)));
}

TEST_F(LightingTest, FogMixesTheFogColourByDistance) {
    // A perspective camera: quads at eye depth z, fog by eye distance.
    const D3DMATRIX proj = Perspective(static_cast<float>(M_PI / 2), 1, 1, 100);
    // No view transform is set here, so a quad's world z is meant to be its eye depth.
    device_->SetTransform(D3DTS_PROJECTION, &proj);
    device_->SetRenderState(D3DRS_LIGHTING, FALSE);
    device_->SetRenderState(D3DRS_FOGENABLE, TRUE);
    device_->SetRenderState(D3DRS_FOGCOLOR, 0xff0000ff);
    // Fog start, end and density are floats handed over as the bits of a DWORD; a plain integer 10
    // would be read as a tiny float.
    device_->SetRenderState(D3DRS_FOGSTART, Bits(10));
    device_->SetRenderState(D3DRS_FOGEND, Bits(50));
    device_->SetRenderState(D3DRS_FOGDENSITY, Bits(0.05f));
    struct Case {
        DWORD table, vertex;
        float z;
        double factor;
    };
    // Linear fog is (50 - z) / 40, clamped: depth 20 gives 0.75, depth 5 gives 1.125 and becomes
    // 1, depth 60 gives -0.25 and becomes 0. At depth 20 the density of 0.05 makes the exponent
    // exactly 1, which squaring leaves alone, so both exponential modes expect the same 0.368.
    const Case cases[] = {
        {D3DFOG_LINEAR, D3DFOG_NONE, 5, 1},
        {D3DFOG_LINEAR, D3DFOG_NONE, 20, 0.75},
        {D3DFOG_LINEAR, D3DFOG_NONE, 40, 0.25},
        {D3DFOG_LINEAR, D3DFOG_NONE, 60, 0},
        {D3DFOG_EXP, D3DFOG_NONE, 20, std::exp(-1.0)},
        {D3DFOG_EXP2, D3DFOG_NONE, 20, std::exp(-1.0)},
        {D3DFOG_NONE, D3DFOG_LINEAR, 30, 0.5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.table << " " << c.vertex << " " << c.z);
        device_->SetRenderState(D3DRS_FOGTABLEMODE, c.table);
        device_->SetRenderState(D3DRS_FOGVERTEXMODE, c.vertex);
        // At depth z the view reaches z to each side, so a half-width of 2z overfills it and
        // leaves no uncovered border.
        const float s = c.z * 2; // fills the 90 degree view
        const std::vector<WorldVertex> quad = {
            {-s, s, c.z, kRed}, {s, s, c.z, kRed}, {s, -s, c.z, kRed}, {-s, -s, c.z, kRed}};
        Clear(kBlack);
        DrawUp(D3DPT_TRIANGLEFAN, kWorldFvf, quad, 2);
        const Rgb expected{c.factor, 0, 1 - c.factor};
        EXPECT_TRUE(Near(Pack(expected), Pixel(8, 8)));
        // Near the corner the straight-line distance to the eye is about 1.5 times the depth. At
        // depth 20 that would give a factor near 0.49, so expecting 0.75 here too shows that fog
        // follows depth.
        EXPECT_TRUE(Near(Pack(expected), Pixel(1, 14)));
    }
}

} // namespace

// The specular register a stage reads: the highlight, or, when nothing can shine (a black material
// specular), black with the material's specular alpha.
TEST_F(LightingTest, TheSpecularRegisterHoldsTheHighlightOrTheMaterialsSpecularAlpha) {
    OrthoCamera();
    D3DLIGHT9 light{};
    light.Type = D3DLIGHT_DIRECTIONAL;
    // Diffuse and ambient stay zero, so the light contributes a highlight and nothing else.
    light.Specular = Cv(1, 1, 1);
    light.Direction = {0, 0, 1};
    ASSERT_EQ(device_->SetLight(0, &light), D3D_OK);
    ASSERT_EQ(device_->LightEnable(0, TRUE), D3D_OK);
    device_->SetRenderState(D3DRS_AMBIENT, 0);
    // The stage passes the specular register straight to the target, colour and alpha alike, so
    // the pixel read back is the register itself.
    device_->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
    device_->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_SPECULAR);
    device_->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_SELECTARG1);
    device_->SetTextureStageState(0, D3DTSS_ALPHAARG1, D3DTA_SPECULAR);
    const std::vector<LitVertex> quad = {{-8, 8, 0, 0, 0, -1, 0xff336699},
                                         {8, 8, 0, 0, 0, -1, 0xff336699},
                                         {8, -8, 0, 0, 0, -1, 0xff336699},
                                         {-8, -8, 0, 0, 0, -1, 0xff336699}};
    for (const float shine : {0.0f, 1.0f}) {
        SCOPED_TRACE(shine);
        D3DMATERIAL9 material{};
        material.Specular = Cv(shine, shine, shine, 0.5f);
        material.Power = 4;
        ASSERT_EQ(device_->SetMaterial(&material), D3D_OK);
        Clear(kBlack);
        DrawUp(D3DPT_TRIANGLEFAN, kLitFvf, quad, 2);
        // Lit at the corners, (+-8, +-8, 10) from the camera, and the same at each of them.
        const Vec h = Normalise(Add(Normalise(Vec{-8, -8, -10}), Vec{0, 0, -1}));
        // The normal is (0, 0, -1), so its dot product with h is -h.z, about 0.912. To the fourth
        // power that is 0.691, or 176 of 255, when shine is 1, and zero when shine is 0.
        const double s = shine * std::pow(-h.z, 4);
        // Pack's opaque alpha is masked off and replaced by 0x80, the material's specular alpha of
        // 0.5 rounded up from 127.5.
        EXPECT_TRUE(Near(0x80000000 | (Pack({s, s, s}) & 0xffffff), Pixel(8, 8)));
    }
}

// The diffuse alpha a stage reads, blended red over a blue target: the material's diffuse alpha,
// clamped, whether the program lights in object space (a directional light) or in camera space
// (a point light); the vertex's alpha when the diffuse colour comes from the vertex; one without
// lighting and without a vertex colour.
TEST_F(LightingTest, TheDiffuseAlphaIsTheMaterialsTheVertexsOrOne) {
    OrthoCamera();
    struct Case {
        const char* name;
        D3DLIGHTTYPE light;
        float materialAlpha;
        bool fromVertex;
        bool lit;
        double alpha;
    };
    const Case cases[] = {
        {"directional light", D3DLIGHT_DIRECTIONAL, 0.25f, false, true, 0.25},
        {"point light", D3DLIGHT_POINT, 0.25f, false, true, 0.25},
        {"above one", D3DLIGHT_DIRECTIONAL, 1.5f, false, true, 1},
        {"vertex colour", D3DLIGHT_DIRECTIONAL, 0.25f, true, true, 0x40 / 255.0},
        {"unlit", D3DLIGHT_DIRECTIONAL, 0.25f, false, false, 1},
    };
    // A vertex without a colour. It is a separate type because the unlit case depends on the
    // diffuse colour being absent, not merely ignored.
    struct Plain {
        float x, y, z, nx, ny, nz;
    };
    const std::vector<Plain> plainQuad = {
        {-8, 8, 0, 0, 0, -1}, {8, 8, 0, 0, 0, -1}, {8, -8, 0, 0, 0, -1}, {-8, -8, 0, 0, 0, -1}};
    const D3DCOLOR vertexColour = D3DCOLOR_ARGB(0x40, 0xff, 0, 0);
    const std::vector<LitVertex> colouredQuad = {{-8, 8, 0, 0, 0, -1, vertexColour},
                                                 {8, 8, 0, 0, 0, -1, vertexColour},
                                                 {8, -8, 0, 0, 0, -1, vertexColour},
                                                 {-8, -8, 0, 0, 0, -1, vertexColour}};
    // Colour and alpha straight from the diffuse register; red from the ambient terms only.
    ASSERT_EQ(device_->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_DIFFUSE), D3D_OK);
    ASSERT_EQ(device_->SetTextureStageState(0, D3DTSS_ALPHAARG1, D3DTA_DIFFUSE), D3D_OK);
    ASSERT_EQ(device_->SetRenderState(D3DRS_AMBIENT, 0x00ffffff), D3D_OK);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Direction and position are both filled in so that one set-up serves either light type.
        // Its colours stay zero, so it adds no light, yet its type still decides how the lighting
        // is computed.
        D3DLIGHT9 light{};
        light.Type = c.light;
        light.Direction = {0, 0, 1};
        light.Position = {0, 0, -5};
        light.Range = 100;
        // A point light divides by its attenuation sum, which would be zero if all three factors
        // were left at zero.
        light.Attenuation0 = 1;
        ASSERT_EQ(device_->SetLight(0, &light), D3D_OK);
        ASSERT_EQ(device_->LightEnable(0, TRUE), D3D_OK);
        D3DMATERIAL9 material{};
        material.Ambient = Cv(1, 0, 0);
        material.Diffuse = Cv(0, 0, 0, c.materialAlpha);
        ASSERT_EQ(device_->SetMaterial(&material), D3D_OK);
        ASSERT_EQ(device_->SetRenderState(D3DRS_LIGHTING, c.lit ? TRUE : FALSE), D3D_OK);
        ASSERT_EQ(device_->SetRenderState(D3DRS_DIFFUSEMATERIALSOURCE,
                                          c.fromVertex ? D3DMCS_COLOR1 : D3DMCS_MATERIAL),
                  D3D_OK);
        ASSERT_EQ(device_->SetRenderState(D3DRS_ALPHABLENDENABLE, FALSE), D3D_OK);
        Clear(0xff0000ff);
        ASSERT_EQ(device_->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE), D3D_OK);
        ASSERT_EQ(device_->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA), D3D_OK);
        ASSERT_EQ(device_->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA), D3D_OK);
        if (c.fromVertex)
            DrawUp(D3DPT_TRIANGLEFAN, kLitFvf, colouredQuad, 2);
        else
            DrawUp(D3DPT_TRIANGLEFAN, D3DFVF_XYZ | D3DFVF_NORMAL, plainQuad, 2);
        // Unlit without a vertex colour the diffuse colour is white.
        const Rgb source = c.lit ? Rgb{1, 0, 0} : Rgb{1, 1, 1};
        // Source times alpha plus the blue target times one minus alpha. At alpha 0.25 red over
        // blue gives 0.25, 0, 0.75, or 64, 0, 191; at alpha 1 no blue from the target remains.
        const Rgb expected{source.r * c.alpha, source.g * c.alpha, source.b * c.alpha + (1 - c.alpha)};
        const D3DCOLOR got = Pixel(8, 8);
        // Alpha is left out because the blend applies to it as well: 0.25 * 0.25 + 0.75 = 0.81 in
        // the first case, which Pack's fixed 0xff does not model.
        EXPECT_TRUE(Near(Pack(expected) & 0x00ffffff, got & 0x00ffffff)) << std::hex << got;
    }
}
