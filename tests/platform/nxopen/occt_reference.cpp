/*
 * Gives a reference volume for a CAD file by reading it with the OCCT reader its suffix selects
 * and integrating the resulting shape. The suffix is matched in lower case, and a path with
 * another ending is read as STL.
 */
#include "tests/platform/nxopen/occt_reference.h"

#include <BRepGProp.hxx>
#include <BRep_Builder.hxx>
#include <GProp_GProps.hxx>
#include <IGESControl_Reader.hxx>
#include <RWStl.hxx>
#include <STEPControl_Reader.hxx>
#include <TopoDS_Face.hxx>

namespace nxtest {

double OcctVolume(const std::string& path) {
    TopoDS_Shape shape;
    bool mesh = false;
    if (path.ends_with(".step")) {
        STEPControl_Reader r;
        r.ReadFile(path.c_str());
        r.TransferRoots();
        shape = r.OneShape();
    } else if (path.ends_with(".iges")) {
        IGESControl_Reader r;
        r.ReadFile(path.c_str());
        r.TransferRoots();
        shape = r.OneShape();
    } else {
        TopoDS_Face face;
        // An STL file holds triangles only, so the face carries a triangulation and no surface.
        // The mesh flag makes the integration use those triangles.
        BRep_Builder().MakeFace(face, RWStl::ReadFile(path.c_str()));
        shape = face;
        mesh = true;
    }
    GProp_GProps p;
    BRepGProp::VolumeProperties(shape, p, Standard_False, Standard_False, mesh);
    return p.Mass();
}

} // namespace nxtest
