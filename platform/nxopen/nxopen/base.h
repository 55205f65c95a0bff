// NXOpen's base types: text, exceptions, points and matrices, and the objects every NX object is
// (TaggedObject, NXObject, DisplayableObject), found by tag through NXObjectManager.
//
// NX owns its objects: a pointer the API hands out stays valid for the whole session, also after
// the object is deleted (calls on it then throw). The same tag always gives the same pointer.
#pragma once

#include <cstdint>
#include <exception>
#include <string>
#include <vector>

typedef unsigned int tag_t;

namespace NXOpen {

class NXString {
public:
    NXString() = default;
    NXString(const char* utf8) : text_(utf8 ? utf8 : "") {}
    NXString(std::string utf8) : text_(std::move(utf8)) {}
    const char* GetUTF8Text() const { return text_.c_str(); }
    const char* GetText() const { return text_.c_str(); }
    const char* GetLocaleText() const { return text_.c_str(); }
    const std::string& str() const { return text_; }
    bool operator==(const NXString& o) const { return text_ == o.text_; }
    bool operator!=(const NXString& o) const { return text_ != o.text_; }

private:
    std::string text_;
};

class NXException : public std::exception {
public:
    NXException(int code, std::string message) : code_(code), message_(std::move(message)) {}
    // The exception NX throws for a code, with NX's text for it.
    static NXException Create(int code);
    int ErrorCode() const { return code_; }
    const char* Message() const { return message_.c_str(); }
    const char* GetMessage() const { return message_.c_str(); }
    const char* what() const noexcept override { return message_.c_str(); }

private:
    int code_;
    std::string message_;
};

struct Point2d {
    double X = 0, Y = 0;
};
struct Point3d {
    double X = 0, Y = 0, Z = 0;
    Point3d() = default;
    Point3d(double x, double y, double z) : X(x), Y(y), Z(z) {}
};
struct Vector3d {
    double X = 0, Y = 0, Z = 0;
    Vector3d() = default;
    Vector3d(double x, double y, double z) : X(x), Y(y), Z(z) {}
};
// Rows: the x, y and z axes.
struct Matrix3x3 {
    double Xx = 1, Xy = 0, Xz = 0;
    double Yx = 0, Yy = 1, Yz = 0;
    double Zx = 0, Zy = 0, Zz = 1;
};
struct Matrix4x4 {
    double Rxx = 1, Rxy = 0, Rxz = 0, Rxw = 0;
    double Ryx = 0, Ryy = 1, Ryz = 0, Ryw = 0;
    double Rzx = 0, Rzy = 0, Rzz = 1, Rzw = 0;
    double Sx = 0, Sy = 0, Sz = 0, Ss = 1;
};

class BasePart;

class TaggedObject {
public:
    virtual ~TaggedObject() = default;
    tag_t Tag() const { return tag_; }
    TaggedObject(const TaggedObject&) = delete;
    TaggedObject& operator=(const TaggedObject&) = delete;

protected:
    explicit TaggedObject(tag_t tag) : tag_(tag) {}
    // Throws NX's exception when the tag no longer names a live object.
    void CheckAlive() const;

private:
    tag_t tag_;
};

class NXObject : public TaggedObject {
public:
    enum AttributeType {
        AttributeTypeInvalid = 0,
        AttributeTypeNull = 1,
        AttributeTypeBoolean = 2,
        AttributeTypeInteger = 3,
        AttributeTypeReal = 4,
        AttributeTypeString = 5,
        AttributeTypeTime = 6,
        AttributeTypeReference = 7,
        AttributeTypeAny = 100,
    };
    struct AttributeInformation {
        AttributeType Type = AttributeTypeInvalid;
        NXString Category;
        NXString Title;
        NXString StringValue;
        int IntegerValue = 0;
        double RealValue = 0;
        bool BooleanValue = false;
        NXString TimeValue;
        NXString Unit;
        NXString Expression;
        bool Locked = false;
        bool OwnedBySystem = false;
        bool Array = false;
        int ArrayElementIndex = -1;
    };

    NXString Name() const;
    // Throws for a name NX does not accept (empty after trimming, or with control characters).
    void SetName(const NXString& name);
    NXString JournalIdentifier() const;
    BasePart* OwningPart() const;

    bool HasUserAttribute(const NXString& title, AttributeType type, int index) const;
    NXString GetStringUserAttribute(const NXString& title, int index) const;
    int GetIntegerUserAttribute(const NXString& title, int index) const;
    double GetRealUserAttribute(const NXString& title, int index) const;
    bool GetBooleanUserAttribute(const NXString& title, int index) const;
    AttributeInformation GetUserAttribute(const NXString& title, AttributeType type, int index) const;
    std::vector<AttributeInformation> GetUserAttributes() const;
    void SetUserAttribute(const NXString& title, int index, const NXString& value, int updateOption);
    void SetUserAttribute(const NXString& title, int index, int value, int updateOption);
    void SetUserAttribute(const NXString& title, int index, double value, int updateOption);
    void SetBooleanUserAttribute(const NXString& title, int index, bool value, int updateOption);
    void DeleteUserAttribute(AttributeType type, const NXString& title, bool deleteEntireArray,
                             int updateOption);
    void SetAttributeLocked(const NXString& title, int index, bool locked);

protected:
    using TaggedObject::TaggedObject;
};

class DisplayableObject : public NXObject {
public:
    int Layer() const;
    void SetLayer(int layer);
    int Color() const;
    void SetColor(int color);
    bool IsBlanked() const;
    void Blank();
    void Unblank();
    void Highlight();
    void Unhighlight();
    void RedisplayObject();
    void SetNameLocation(const Point3d& location);

protected:
    using NXObject::NXObject;
};

class TaggedObjectManager {
public:
    // The object of a tag; null for a tag that names nothing.
    static TaggedObject* GetTaggedObject(tag_t tag);
};

class NXObjectManager {
public:
    static TaggedObject* Get(tag_t tag) { return TaggedObjectManager::GetTaggedObject(tag); }
};

} // namespace NXOpen
