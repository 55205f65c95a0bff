// Revolution profiles for drilling recognition: a profile of segment codes (0 step out, 1 step in,
// 2 cylinder, 3 narrowing cone, 4 widening cone) built as vertices (axial position, radius) from the
// axis vertex A to the axis vertex B with seeded lengths and radii, and placed as a sketch text: the
// profile's lines (plus the closing line on the axis) shuffled and randomly reversed, on one side of
// a centre line with a seeded position and direction, under a seeded right-handed MAT.
#pragma once

#include "plugin/TviaMetaApi/common/vectors.h"
#include "tests/support/num_text.h"

#include <algorithm>
#include <cmath>
#include <random>
#include <string>
#include <utility>
#include <vector>

namespace wq5test {

struct ProfileVertex {
    double axial = 0.0;
    double radius = 0.0;
};

// Vertices for the codes, A = (0, 0) first; every vertex between A and B off the axis.
inline std::vector<ProfileVertex> ProfileOf(const std::string& codes, std::mt19937_64& random) {
    std::uniform_real_distribution<double> len(0.5, 6.0), grow(0.5, 3.0), keep(0.3, 0.7);
    std::vector<ProfileVertex> v{{0.0, 0.0}};
    for (size_t i = 0; i < codes.size(); ++i) {
        ProfileVertex p = v.back();
        const bool last = i + 1 == codes.size();
        switch (codes[i]) {
        case '0':
            p.radius += grow(random);
            break;
        case '1':
            p.radius = last ? 0.0 : p.radius * keep(random);
            break;
        case '2':
            p.axial += len(random);
            break;
        case '3':
            p.axial += len(random);
            p.radius = last ? 0.0 : p.radius * keep(random);
            break;
        case '4':
            p.axial += len(random);
            p.radius += grow(random);
            break;
        }
        v.push_back(p);
    }
    return v;
}

// Where a profile lies in its sketch: the axis origin S and unit direction d, A at S + offset d,
// the profile on the side of the normal n = side (-d.y, d.x), and the sketch's MAT.
struct ProfilePlacement {
    double sx = 0, sy = 0, dx = 1, dy = 0, offset = 0, side = 1;
    matrixC4x4<double> mat;

    std::pair<double, double> At(const ProfileVertex& v) const {
        const double z = offset + v.axial;
        return {sx + dx * z - side * dy * v.radius, sy + dy * z + side * dx * v.radius};
    }
};

inline ProfilePlacement RandomPlacement(std::mt19937_64& random) {
    std::uniform_real_distribution<double> u(-20, 20), angle(-3.14159265358979323846, 3.14159265358979323846);
    ProfilePlacement p;
    p.sx = u(random), p.sy = u(random);
    const double a = angle(random);
    p.dx = std::cos(a), p.dy = std::sin(a);
    p.offset = u(random) * 0.25;
    p.side = random() % 2 ? 1.0 : -1.0;
    // A right-handed frame: rows x, y, x cross y, origin.
    const double b = angle(random), c = angle(random) * 0.5;
    const double x[3] = {std::cos(b) * std::cos(c), std::sin(b) * std::cos(c), std::sin(c)};
    const double h[3] = {-std::sin(b), std::cos(b), 0.0};
    const double n[3] = {x[1] * h[2] - x[2] * h[1], x[2] * h[0] - x[0] * h[2], x[0] * h[1] - x[1] * h[0]};
    for (int k = 0; k < 3; ++k)
        p.mat[k] = x[k], p.mat[4 + k] = h[k], p.mat[8 + k] = n[k], p.mat[12 + k] = u(random);
    return p;
}

inline std::string MatOf(const matrixC4x4<double>& m) {
    std::string text = "MAT{";
    for (int i = 0; i < 16; ++i)
        text += Num(m[i]) + " ";
    return text + "}";
}

inline std::string LineText(std::pair<double, double> a, std::pair<double, double> b) {
    return "LINE{POINT{" + Num(a.first) + " " + Num(a.second) + "} POINT{" + Num(b.first) + " " +
           Num(b.second) + "}} ";
}

// A SKETCH named name: the profile's lines and the closing line on the axis (shuffled and randomly
// reversed unless shuffle is off), and the centre line from S along d.
inline std::string ProfileSketchText(const std::string& name, const std::vector<ProfileVertex>& v,
                                     const ProfilePlacement& p, std::mt19937_64& random,
                                     bool shuffle = true) {
    std::vector<std::pair<std::pair<double, double>, std::pair<double, double>>> lines;
    for (size_t i = 0; i + 1 < v.size(); ++i)
        lines.emplace_back(p.At(v[i]), p.At(v[i + 1]));
    lines.emplace_back(p.At(v.back()), p.At(v.front()));
    if (shuffle) std::shuffle(lines.begin(), lines.end(), random);
    std::string loop = "LOOP{";
    for (auto& [a, b] : lines) {
        if (shuffle && random() % 2) std::swap(a, b);
        loop += LineText(a, b);
    }
    loop += "}";
    const std::pair<double, double> s{p.sx, p.sy}, e{p.sx + p.dx * 3.0, p.sy + p.dy * 3.0};
    return "SKETCH{NAME{\"" + name + "\"} " + MatOf(p.mat) + " " + loop + " CENTER{POINT{" + Num(s.first) +
           " " + Num(s.second) + "} POINT{" + Num(e.first) + " " + Num(e.second) + "}}}";
}

} // namespace wq5test
