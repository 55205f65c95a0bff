// The saver interfaces through which object encoders and the identifier tables write: texts become
// string ids and materials material ids of wherever the object is stored.
#pragma once

#include <cstdint>

class Material_;

namespace qornvis {
class qvhMaterialWrapper;
}

// What an encoder needs of wherever its object goes (a database object).
class CQORNSaverInterface {
public:
    virtual uint32_t GetStringID(const char* text) = 0;
    // 0 for null; else the material's id in the object's material table (ids count from 1), 0
    // when the table is full.
    virtual uint16_t AddMaterial(Material_* material) = 0;
    // Stores what was collected for the whole object (the material table).
    virtual bool Finish() = 0;

protected:
    ~CQORNSaverInterface() = default;
};

namespace persistence {

// The saver the tables write their records through.
class IqpSaver : public CQORNSaverInterface {
public:
    virtual uint32_t AddStringText(const char* text) = 0;
    virtual uint16_t AddMaterialWrapper(const qornvis::qvhMaterialWrapper& material) = 0;

protected:
    ~IqpSaver() = default;
};

} // namespace persistence
