// Attachments: named files carried in a model document ("ATTACH": NAME, IDENT, MIMETYPE and the
// bytes in ATTDATA), found by identifier and MIME type, written out as they are or converted to
// another format through the catalog framework's geometry-format manager.
//
// A conversion goes through a temporary copy of the attachment in the target's folder. NAME comes
// from the document, so only its bare file name is used; the copy gets a fresh name (with the
// attachment's extension) and is created exclusively, so no file of the folder is overwritten or
// deleted; a name that is empty, "." or ".." converts nothing.
#pragma once

#include "plugin/TviaCore/loader/mzcomdsp.h"
#include "plugin/TviaMetaApi/metaread/metabindata.h"

inline constexpr char kGeoFormatManagerClass[] = "vuredoru.geoformatmgr";
inline constexpr char kPathNameClass[] = "vuredoru.pathname";
// Results of saveAs and convertTo.
inline constexpr int32_t kAttachmentFailed = 0;
inline constexpr int32_t kAttachmentWritten = 1;
inline constexpr int32_t kAttachmentConverted = 2;

class mAttachmentDataC : public metaObjBinDataC {
public:
    META_VIEW_CONSTRUCTORS(mAttachmentDataC, metaObjBinDataC)
    static mzComStringC tag() { return mzComStringC("ATTDATA"); }
};

class mAttachmentC : public metaObjectC {
public:
    META_VIEW_CONSTRUCTORS(mAttachmentC, metaObjectC)
    static mzComStringC tag() { return mzComStringC("ATTACH"); }

    mzComStringC getIdent() const;
    mzComStringC getMimeType() const;
    mAttachmentDataC getData() const { return mAttachmentDataC(getChild(mAttachmentDataC::tag()), 0); }
    // The whole file as the data: 1 when every byte was read, 0 otherwise.
    int32_t loadFile(const mzComStringC& path) const;
    // The data into the target when the extensions of NAME and target agree ignoring case (1);
    // otherwise converted with the first of the comma-separated formats that succeeds (2), trying
    // none behind an empty part; 0 on failure.
    int32_t saveAs(const mzComStringC& target, const mzComStringC& formats) const;
    // Converted into the target with the format and options, whatever the extensions: 2 or 0.
    int32_t convertTo(const mzComStringC& target, const mzComStringC& format,
                      const mzComStringC& options) const;
};

int32_t getAttachmentCount(const metaObjectVirtualDataBaseC& owner);
mAttachmentC getAttachmentAt(const metaObjectVirtualDataBaseC& owner, int32_t index);
// The first "ATTACH" whose IDENT equals ident exactly and whose MIMETYPE contains the MIME type text
// (any, when that is empty); no node when none.
mAttachmentC findAttachment(const metaObjectVirtualDataBaseC& owner, const mzComStringC& ident,
                            const mzComStringC& mimeType);

// The file name after the last "/" or "\" (and after a drive "x:"); empty for "", "." and "..".
mzComStringC attachmentBareName(const mzComStringC& name);
// From the last "." of the text's file name to its end, dot included; empty without a ".".
mzComStringC attachmentExtension(const mzComStringC& name);

// The catalog framework's objects, created by class name and called by name.
mzIDispatchC createGeoFormatManager();
mzIDispatchC createPathName();
// "convertFile"(source, target, format, options): non-zero when the target was written.
int32_t geoFormatConvertFile(const mzIDispatchC& manager, const mzComStringC& source,
                             const mzComStringC& target, const mzComStringC& format,
                             const mzComStringC& options);
// The call's integer answer; 0 when the call fails.
int32_t pathNameAppend(const mzIDispatchC& path, const mzComStringC& text);
int32_t pathNameUnlink(const mzIDispatchC& path);
mzComStringC pathNameExt(const mzIDispatchC& path);
mzComStringC pathNameNative(const mzIDispatchC& path);
// The properties "Path" and "Name", objects with a default value.
mzComVariantC pathNameGetPath(const mzIDispatchC& path);
mzComVariantC pathNameGetName(const mzIDispatchC& path);
// An object's default value (or a plain value) as text; empty when there is none.
mzComStringC dispatchValueText(const mzComVariantC& value);
