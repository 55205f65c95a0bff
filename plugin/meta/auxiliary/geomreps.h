// Geometry representations of a part or assembly document, the list "GEOMREPS": other forms of the
// document's geometry (a mesh, a whole file of another format) that follow the document's scaling,
// transforms and unit changes through the class registered for their tag under
// "mGeomRepresentationC". An alternative-format representation ("ALTFMTREP") keeps files as binary
// data, untouched by all three.
#pragma once

#include "plugin/TviaMetaApi/common/vectors.h"
#include "plugin/TviaMetaApi/metaread/metabindata.h"
#include "plugin/TviaMetaApi/metaread/metacontainers.h"
#include "plugin/TviaMetaApi/metaread/metaregistry.h"

class mGeomRepresentationC : public metaObjectC {
public:
    META_VIEW_CONSTRUCTORS(mGeomRepresentationC, metaObjectC)
    static const char* lookupClassName() { return "mGeomRepresentationC"; }

    // Each answered by the class registered for the node's tag; without one 0, no effect and a view
    // without node.
    virtual int32_t scale(double factor);
    virtual int32_t transform(const matrixC4x4<double>& m);
    virtual void setUnitBase(double unitBase, bool flag);
    virtual metaObjectC getContent();
    // The name of the content's node; empty without content.
    mzComStringC getContentName();
};

class mGeomRepAltFormatContentC : public metaObjBinDataC {
public:
    META_VIEW_CONSTRUCTORS(mGeomRepAltFormatContentC, metaObjBinDataC)
    static mzComStringC tag() { return mzComStringC("ALTFMTREPCONTENT"); }
    // A view on a new detached "ALTFMTREPCONTENT" node.
    static mGeomRepAltFormatContentC create(int32_t owned);

    // The four strings (created when missing).
    metaObjStrC getFormatName() const { return metaObjStrC(getChild("FMTNAME"), 0); }
    metaObjStrC getFormatVersion() const { return metaObjStrC(getChild("FMTVERSION"), 0); }
    metaObjStrC getFormatOptions() const { return metaObjStrC(getChild("FMTOPTIONS"), 0); }
    metaObjStrC getFileName() const { return metaObjStrC(getChild("FILENAME"), 0); }
};

class mGeomRepAltFormatC : public mGeomRepresentationC {
public:
    META_VIEW_CONSTRUCTORS(mGeomRepAltFormatC, mGeomRepresentationC)
    static mzComStringC tag() { return mzComStringC("ALTFMTREP"); }

    // The stored files are opaque: nothing changes, 0.
    int32_t scale(double factor) override;
    int32_t transform(const matrixC4x4<double>& m) override;
    // The first "ALTFMTREPCONTENT" child, looked up without creating it.
    metaObjectC getContent() override;
    // The whole file at path as a new last content child with its four strings; false, and nothing
    // attached, when the file cannot be read whole.
    bool addContentFile(const mzComStringC& path, const mzComStringC& fileName,
                        const mzComStringC& formatName, const mzComStringC& formatVersion,
                        const mzComStringC& formatOptions) const;
    int32_t contentCount() const { return countChildren("ALTFMTREPCONTENT"); }
    mGeomRepAltFormatContentC contentAt(int32_t i) const {
        return mGeomRepAltFormatContentC(findChildByKeyNumber(i, "ALTFMTREPCONTENT"), 0);
    }
};

class mGeomRepresentationsC : public metaObjListObjectCommonBaseTemplateC<mGeomRepresentationC> {
public:
    META_VIEW_CONSTRUCTORS(mGeomRepresentationsC, metaObjListObjectCommonBaseTemplateC<mGeomRepresentationC>)
    static mzComStringC tag() { return mzComStringC("GEOMREPS"); }

    // Every element in order, whatever its tag; scale and transform answer 1.
    int32_t scale(double factor) const;
    int32_t transform(const matrixC4x4<double>& m) const;
    void setUnitBase(double unitBase, bool flag) const;
    mGeomRepresentationC at(int32_t index) const { return element(index); }
    // The first element whose content node has exactly that name; a view without node otherwise.
    mGeomRepresentationC findByContentName(const mzComStringC& name) const;
};
