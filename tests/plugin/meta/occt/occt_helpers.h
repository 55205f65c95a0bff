// Shared by the Open CASCADE tests of the 3D and the feature model: row matrices of gp_Trsf, seeded
// rigid motions and the real parts' files read.
#pragma once

#include "plugin/TviaMetaApi/common/vectors.h"

#include <BRepTools.hxx>
#include <BRep_Builder.hxx>
#include <IGESControl_Reader.hxx>
#include <STEPControl_Reader.hxx>
#include <TopoDS_Shape.hxx>
#include <gp_Ax2.hxx>
#include <gp_Dir.hxx>
#include <gp_GTrsf.hxx>
#include <gp_Pnt.hxx>
#include <gp_Quaternion.hxx>
#include <gp_Trsf.hxx>
#include <gp_Vec.hxx>

#include <filesystem>
#include <random>

namespace wq5test {

// The row-vector matrix of a transformation: row r is the image of axis r, row 3 the translation.
inline matrixC4x4<double> RowMatrix(const gp_GTrsf& t);
inline matrixC4x4<double> RowMatrix(const gp_Trsf& t) {
    return RowMatrix(gp_GTrsf(t));
}

// The same of a general (affine) transformation.
inline matrixC4x4<double> RowMatrix(const gp_GTrsf& t) {
    matrixC4x4<double> m;
    for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < 3; ++c)
            m[4 * r + c] = t.Value(c + 1, r + 1);
        m[12 + r] = t.Value(r + 1, 4);
    }
    return m;
}

inline gp_Dir RandomDirection(std::mt19937_64& random) {
    std::normal_distribution<double> n;
    for (;;) {
        const double x = n(random), y = n(random), z = n(random);
        if (x * x + y * y + z * z > 1e-6) return gp_Dir(x, y, z);
    }
}

// A rotation about a random axis through a random point, then a translation; every other one also
// mirrors in a random plane.
inline gp_Trsf RandomRigid(std::mt19937_64& random, bool mirror) {
    std::uniform_real_distribution<double> angle(-3.14159265358979323846, 3.14159265358979323846),
        shift(-100, 100);
    gp_Trsf rotation, translation;
    rotation.SetRotation(gp_Quaternion(gp_Vec(RandomDirection(random)), angle(random)));
    translation.SetTranslation(gp_Vec(shift(random), shift(random), shift(random)));
    gp_Trsf t = translation * rotation;
    if (mirror) {
        gp_Trsf plane;
        plane.SetMirror(gp_Ax2(gp_Pnt(shift(random), shift(random), shift(random)), RandomDirection(random)));
        t = plane * t;
    }
    return t;
}

// A BRep, IGES (.iges) or STEP (.step) file as one shape; null when it cannot be read.
inline TopoDS_Shape ReadShapeFile(const std::filesystem::path& file) {
    TopoDS_Shape shape;
    if (file.extension() == ".step" || file.extension() == ".iges") {
        STEPControl_Reader step;
        IGESControl_Reader iges;
        XSControl_Reader& reader = file.extension() == ".step" ? static_cast<XSControl_Reader&>(step) : iges;
        if (reader.ReadFile(file.string().c_str()) != IFSelect_RetDone) return shape;
        reader.TransferRoots();
        return reader.OneShape();
    }
    BRep_Builder builder;
    BRepTools::Read(shape, file.string().c_str(), builder);
    return shape;
}

} // namespace wq5test
