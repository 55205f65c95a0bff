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

// Writes a STEP file: of the chosen bodies, or (export from a part file) of the solid bodies of the
// part named as input file that lie on the layers of the mask ("1-3,5,7-8"; "1-256" all).
class StepCreator {
public:
    enum ExportFromOption { ExportFromOptionDisplayPart = 0, ExportFromOptionExistingPart = 1 };
    class ObjectTypesBuilder {
    public:
        void SetSolids(bool on) { solids_ = on; }
        bool Solids() const { return solids_; }

    private:
        bool solids_ = false;
    };
    void SetOutputFile(const NXString& file) { file_ = file; }
    NXString OutputFile() const { return file_; }
    void SetInputFile(const NXString& file) { input_ = file; }
    NXString InputFile() const { return input_; }
    void SetSettingsFile(const NXString& file) { settings_ = file; }
    NXString SettingsFile() const { return settings_; }
    void SetExportFrom(int from) { from_ = from; }
    void SetFileSaveFlag(bool on) { save_ = on; }
    bool FileSaveFlag() const { return save_; }
    void SetLayerMask(const NXString& mask) { mask_ = mask; }
    NXString LayerMask() const { return mask_; }
    void SetProcessHoldFlag(bool on) { hold_ = on; }
    ObjectTypesBuilder* ObjectTypes() { return &types_; }
    ObjectSelector* ExportSelectionBlock() { return &selection_; }
    // Throws 1600005 for a bad mask or no output file, 1600013 for an input part that is not
    // loaded, 1600010 when nothing could be written (no solid on the mask's layers).
    NXObject* Commit();
    void Destroy();

private:
    NXString file_, input_, settings_, mask_ = NXString("1-256");
    int from_ = ExportFromOptionDisplayPart;
    bool save_ = false, hold_ = false;
    ObjectTypesBuilder types_;
    ObjectSelector selection_;
};

// The layers of a STEP layer mask: numbers 1 to 256 and runs "a-b", separated by ","; false for
// anything else.
bool ParseLayerMask(const std::string& mask, std::vector<bool>& layers);

class DexManager {
public:
    Step214Importer* CreateStep214Importer();
    IgesImporter* CreateIgesImporter();
    StlImporter* CreateStlImporter();
    StlCreator* CreateStlCreator();
    StepCreator* CreateStepCreator();
};

} // namespace NXOpen
