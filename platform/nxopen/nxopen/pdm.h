// NXOpen's data management under Teamcenter: the PDM session (default folder, create-operation
// builder), the session's PDM preferences, the new-part builder FileNew, attribute-properties
// builders, and a part's PDM side (database attributes, check-in). The server behind them is
// the session's connection (docs/pdm-server.md).
#pragma once

#include "platform/nxopen/nxopen/base.h"

#include <map>
#include <vector>

namespace NXOpen {

class BasePart;

namespace Preferences {

// The session's PDM preferences; NX's values, kept as given.
class SessionPdm {
public:
    int UnpopulatedBehaviour();
    void SetUnpopulatedBehaviour(int behaviour);
    int SynchroniseOnSave();
    void SetSynchroniseOnSave(int synchronise);
    int SynchroniseOnLoad();
    void SetSynchroniseOnLoad(int synchronise);
};

// The session's sketch preferences; they change nothing the session computes.
class SessionSketch {
public:
    bool ContinuousAutoDimensioningSetting() const { return autoDimensioning_; }
    void SetContinuousAutoDimensioningSetting(bool on) { autoDimensioning_ = on; }
    bool CreateInferredConstraints() const { return inferConstraints_; }
    void SetCreateInferredConstraints(bool on) { inferConstraints_ = on; }
    bool UseSolvingTolerance() const { return solvingTolerance_; }
    void SetUseSolvingTolerance(bool on) { solvingTolerance_ = on; }
    enum DimensionLabelType {
        DimensionLabelTypeExpression = 0,
        DimensionLabelTypeName = 1,
        DimensionLabelTypeValue = 2
    };
    DimensionLabelType DimensionLabel() const { return dimensionLabel_; }
    void SetDimensionLabel(DimensionLabelType label) { dimensionLabel_ = label; }

private:
    bool autoDimensioning_ = true, inferConstraints_ = true, solvingTolerance_ = false;
    DimensionLabelType dimensionLabel_ = DimensionLabelTypeValue;
};

class SessionPreferences {
public:
    SessionPdm* Pdm() { return &pdm_; }
    SessionSketch* Sketch() { return &sketch_; }

private:
    SessionPdm pdm_;
    SessionSketch sketch_;
};

} // namespace Preferences

class Expression;

// Sets attributes on objects: NX objects, or the logical objects of a create operation (text
// only). Without a data type the value is a string.
class AttributePropertiesBuilder {
public:
    enum DataTypeOptions {
        DataTypeOptionsNotSet = 0,
        DataTypeOptionsBoolean = 1,
        DataTypeOptionsInteger = 2,
        DataTypeOptionsNumber = 3,
        DataTypeOptionsString = 4,
    };
    void SetTitle(const NXString& title) { title_ = title; }
    void SetCategory(const NXString& category) { category_ = category; }
    void SetDataType(DataTypeOptions type) { dataType_ = type; }
    void SetStringValue(const NXString& value) { value_ = value; }
    void SetBooleanValue(bool value) { boolean_ = value; }
    void SetIntegerValue(int value) { integer_ = value; }
    void SetNumberValue(double value) { number_ = value; }
    // The unit of a number attribute, by the unit's name ("MilliMeter", "KiloGram", ...).
    void SetUnits(const NXString& unit) { units_ = unit; }
    // The attribute takes its value from the expression of the part (null: no link).
    void SetExpression(Expression* expression) { expression_ = expression; }
    // An array attribute: CreateAttribute writes the element of the index.
    void SetArray(bool array) { array_ = array; }
    void SetArrayIndex(int index) { arrayIndex_ = index; }
    // Sets the attribute of the title and value on every object; false when the title is empty.
    // Throws NX's refusal (512006 for a locked attribute, 512044 for a title NX does not take).
    bool CreateAttribute();
    NXObject* Commit();
    void Destroy();

    std::vector<NXObject*> objects_;

private:
    NXString title_, category_, value_, units_;
    DataTypeOptions dataType_ = DataTypeOptionsNotSet;
    bool boolean_ = false;
    int integer_ = 0;
    double number_ = 0;
    Expression* expression_ = nullptr;
    bool array_ = false;
    int arrayIndex_ = 0;
};

class AttributeManager {
public:
    AttributePropertiesBuilder*
    CreateAttributePropertiesBuilder(BasePart* part, const std::vector<NXObject*>& objects, int option);
};

namespace PDM {

// What a create operation will make: its attributes by title, set through an
// AttributePropertiesBuilder. Not an object of any part (its tag is 0).
class LogicalObject : public NXObject {
public:
    LogicalObject() : NXObject(0) {}
    std::vector<NXObject*> GetUserAttributeSourceObjects() { return {this}; }

    struct Value {
        std::string category, text;
    };
    std::map<std::string, Value> attributes_;
    bool autoAssigned_ = false;
};

class PartOperationCreateBuilder {
public:
    void SetModelType(const NXString& type) { modelType_ = type.str(); } // "master" or "altrep"
    void SetMasterFileName(const NXString& cliName) { masterFile_ = cliName.str(); }
    void SetOperationSubType(int subType) { subType_ = subType; }
    void SetItemType(const NXString& type) { itemType_ = type.str(); }
    // The one logical object of the operation.
    std::vector<LogicalObject*> CreateLogicalObjects();
    // Attributes the operation gives itself: an alternative representation without a name is
    // named "altrep" + its number among the revision's representations.
    void AutoAssignAttributes(const std::vector<LogicalObject*>& objects);
    // What the commit makes follows from the logical objects' attributes from here on.
    void CreateSpecificationsForLogicalObjects(const std::vector<LogicalObject*>& objects);
    NXObject* Commit(); // FileNew::Commit commits the operation; this alone makes nothing
    void Destroy();

    std::string modelType_ = "master", masterFile_, itemType_;
    int subType_ = 0;
    std::vector<LogicalObject*> objects_;
    bool specified_ = false;
};

class PdmSession {
public:
    // The folder new items go to: a path of folder names from the root folder, separated by "/"
    // or "\". Throws for a folder of the path that does not exist.
    void SetDefaultFolder(const NXString& folderPath);
    // The builder of a new item or representation; the type is NX's and kept.
    PartOperationCreateBuilder* CreateCreateOperationBuilder(int type);
};

class DatabaseAttributeManager;

class CheckinInput {
public:
    CheckinInput(bool first, bool second, bool third) : flags_{first, second, third} {}
    bool flags_[3];
};

// The parts a check-in did not take, with the reason; the caller deletes it.
class ErrorList {
public:
    int Length() const { return static_cast<int>(errors_.size()); }
    int ErrorCode(int index) const;
    NXString ErrorMessage(int index) const;
    struct Entry {
        BasePart* part;
        int code;
        std::string message;
    };
    std::vector<Entry> errors_;
};

// A part kept by the server: its encoded name, its database attributes as the session holds
// them (loaded from the server when first asked), and check-in.
class PdmPart {
public:
    explicit PdmPart(tag_t part) : part_(part) {}
    DatabaseAttributeManager* NewDatabaseAttributeManager();
    // Saves each modified part through the vault and records its check-in; a part that is not
    // kept by the server, or that the server refuses, is listed with the reason. The flags are
    // NX's and do not change what is done.
    ErrorList* CheckinParts(const std::vector<BasePart*>& parts, const CheckinInput& input);

    tag_t part_;
    bool loaded_ = false;
    std::map<std::string, std::string> values_;
    std::vector<std::string> changed_;
};

class DatabaseAttributeManager {
public:
    explicit DatabaseAttributeManager(PdmPart* part) : part_(part) {}
    // Reads the item's attributes from the server, dropping what was set and not stored; the
    // flag is NX's. DB_PART_REV is the part's own revision.
    void LoadAttributes(bool flag);
    // Throws for a title the item does not have.
    NXString GetAttribute(const NXString& title);
    void SetAttribute(const NXString& title, const NXString& value);
    // Writes what was set to the server. DB_PART_NO and DB_PART_REV name the part and cannot
    // change: another value is refused.
    void StoreAttributes();

private:
    PdmPart* part_;
};

} // namespace PDM

// The new-part builder: a part from a template, under Teamcenter an item (or an alternative
// representation) made through the attached create operation.
class FileNew {
public:
    void SetTemplateFileName(const NXString& file) { template_ = file.str(); }
    void SetTemplateType(int type) { templateType_ = type; }
    void SetTemplatePresentationName(const NXString& name) { presentation_ = name.str(); }
    void SetApplicationName(const NXString& name) { application_ = name.str(); }
    // 1 millimetres, 0 inches, 2 the template's units (millimetres without a template).
    void SetUnits(int units) { units_ = units; }
    void SetUsesMasterModel(const NXString& uses) { usesMaster_ = uses.str(); }
    void SetItemType(const NXString& type) { itemType_ = type.str(); }
    void SetMakeDisplayedPart(bool display) { display_ = display; }
    void SetRelationType(const NXString& type) { relation_ = type.str(); }
    void SetSpecialization(const NXString& specialization) { specialization_ = specialization.str(); }
    void SetMasterPart(BasePart* part) { master_ = part; }
    void SetCanCreateAltrep(bool can) { canAltrep_ = can; }
    void SetPartOperationCreateBuilder(PDM::PartOperationCreateBuilder* builder) { operation_ = builder; }
    void SetNewFileName(const NXString& file) { newFile_ = file.str(); }
    // The new part (loaded, the work part, displayed when asked). Throws NX's exception for what
    // cannot be made: an item that exists, a missing template, a missing operation under
    // Teamcenter.
    NXObject* Commit();
    void Destroy();

    std::string template_, presentation_, application_, usesMaster_, itemType_, relation_, specialization_,
        newFile_;
    int templateType_ = 0, units_ = 1;
    bool display_ = false, canAltrep_ = false;
    BasePart* master_ = nullptr;
    PDM::PartOperationCreateBuilder* operation_ = nullptr;
};

} // namespace NXOpen
