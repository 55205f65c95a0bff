// NXOpen's data exchange: STEP, IGES and STL import into the work part, STL and STEP export.
#pragma once

#include "platform/nxopen/nxopen/base.h"

#include <vector>

namespace NXOpen {

class Body;

class ObjectSelector {
public:
    void Add(const std::vector<NXObject*>& objects) {
        objects_.insert(objects_.end(), objects.begin(), objects.end());
    }
    void Add(NXObject* object) { objects_.push_back(object); }
    std::vector<NXObject*> objects_;
};

// What an importer shares: the file, where the result goes and the settings NX reads.
class Importer {
public:
    enum ImportTo { ImportToWorkPart = 0, ImportToNewPart = 1 };
    virtual ~Importer() = default;
    void SetInputFile(const NXString& file) { input_ = file; }
    void SetOutputFile(const NXString& file) { output_ = file; }
    void SetSettingsFile(const NXString& file) { settings_ = file; }
    void SetImportTo(ImportTo to) { to_ = to; }
    void SetLayer(int layer) { layer_ = layer; }
    void SetHold(bool hold) { hold_ = hold; }
    void SetFixupTolerance(double tolerance) { tolerance_ = tolerance; }
    void SetFlattenAssembly(bool flatten) { flatten_ = flatten; }
    // Reads the file into the work part (or a new part) as an unparameterised body; throws with
    // the reader's message when it cannot. The body.
    NXObject* Commit();
    void Destroy();
    std::vector<Body*> bodies_;

protected:
    Importer(int kind) : kind_(kind) {}
    int kind_;
    NXString input_, output_, settings_;
    ImportTo to_ = ImportToWorkPart;
    int layer_ = 1;
    bool hold_ = false, flatten_ = false;
    double tolerance_ = 0.0254;
};
class Step214Importer : public Importer {
public:
    Step214Importer() : Importer(0) {}
};
class IgesImporter : public Importer {
public:
    IgesImporter() : Importer(1) {}
};
class StlImporter : public Importer {
public:
    StlImporter() : Importer(2) {}
};

class StlCreator {
public:
    enum OutputType { OutputTypeBinary = 0, OutputTypeText = 1 };
    void SetOutputFile(const NXString& file) { file_ = file; }
    void SetOutputType(OutputType type) { type_ = type; }
    void SetAutoNormalGen(bool on) { normals_ = on; }
    void SetHeaderInfo(const NXString& header) { header_ = header; }
    void SetTriangleTolerance(double tolerance) { tolerance_ = tolerance; }
    ObjectSelector* ExportSelectionBlock() { return &selection_; }
    NXObject* Commit();
    void Destroy();

private:
    NXString file_, header_;
    OutputType type_ = OutputTypeBinary;
    bool normals_ = true;
    double tolerance_ = 0.08;
    ObjectSelector selection_;
};

class StepCreator {
public:
    void SetOutputFile(const NXString& file) { file_ = file; }
    void SetSettingsFile(const NXString& file) { settings_ = file; }
    ObjectSelector* ExportSelectionBlock() { return &selection_; }
    NXObject* Commit();
    void Destroy();

private:
    NXString file_, settings_;
    ObjectSelector selection_;
};

class DexManager {
public:
    Step214Importer* CreateStep214Importer();
    IgesImporter* CreateIgesImporter();
    StlImporter* CreateStlImporter();
    StlCreator* CreateStlCreator();
    StepCreator* CreateStepCreator();
};

} // namespace NXOpen
