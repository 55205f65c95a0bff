#include "plugin/meta/auxiliary/attachment.h"

#include "platform/win32/files.h"
#include "platform/win32/threads.h"

#include <atomic>
#include <string>
#include <vector>

namespace {

// Fresh temporary names tried before giving up (another process may hold every one).
constexpr int kTemporaryNameAttempts = 64;

std::atomic<uint32_t> g_temporaryCounter{0};

bool IsSeparator(char16_t c) {
    return c == u'/' || c == u'\\';
}

mzComStringC Units(const std::u16string& text) {
    return mzComStringC(text.data(), static_cast<int32_t>(text.size()));
}

int32_t IntAnswer(const mzIDispatchC& object, const char* method, const mzComVariantArrayC& arguments) {
    mzComVariantC result;
    if (object.isEmpty() || object.invokeRaw(mzComStringC(method), arguments, result) != 0) return 0;
    int32_t value = 0;
    return result.toInt(value) == 0 ? value : 0;
}

mzComStringC TextAnswer(const mzIDispatchC& object, const char* method) {
    mzComVariantC result;
    if (object.isEmpty() || object.invokeRaw(mzComStringC(method), mzComVariantArrayC(), result) != 0)
        return mzComStringC();
    return dispatchValueText(result);
}

mzComVariantC PropertyObject(const mzIDispatchC& object, const char* name) {
    mzComVariantC result;
    if (object.isEmpty() || object.getProperty(mzComStringC(name), result) != 0) return mzComVariantC();
    return result;
}

// Writes the attachment's bytes into a file created here, never into one that exists.
bool WriteExclusive(const mAttachmentDataC& data, const mzComStringC& path, bool& exists) {
    exists = false;
    const int32_t size = data.getSize();
    if (size <= 0) return false;
    std::vector<uint8_t> bytes(static_cast<size_t>(size));
    if (data.getData(bytes.data(), size) != size) return false;
    const std::u16string p = path.toStdWString();
    HANDLE file =
        CreateFileW(p.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        exists = GetLastError() == ERROR_FILE_EXISTS || GetLastError() == ERROR_ALREADY_EXISTS;
        return false;
    }
    DWORD written = 0;
    const bool ok = WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) &&
                    written == bytes.size();
    CloseHandle(file);
    if (!ok) DeleteFileW(p.c_str());
    return ok;
}

// The temporary copy of an attachment in the target's folder, made through the framework's path
// objects; removed again by remove().
class temporaryCopyC {
public:
    // False when NAME gives no file name, a path call fails or no fresh file could be written.
    bool make(const mAttachmentC& attachment, const mzComStringC& target) {
        const mzComStringC bare = attachmentBareName(attachment.getNameValue());
        if (bare.length() == 0) return false;
        const mzComStringC extension = attachmentExtension(bare);
        const mzComStringC stem = bare.left(bare.length() - extension.length());
        const mzIDispatchC onTarget = createPathName();
        if (!pathNameAppend(onTarget, target)) return false;
        const mzComStringC folder = dispatchValueText(pathNameGetPath(onTarget));
        for (int attempt = 0; attempt < kTemporaryNameAttempts; ++attempt) {
            mzComStringC name("~");
            name += stem;
            name += mzComStringC("-%1-%2")
                        .arg(static_cast<uint32_t>(GetCurrentProcessId()))
                        .arg(++g_temporaryCounter);
            name += extension;
            mzIDispatchC path = createPathName();
            if ((folder.length() > 0 && !pathNameAppend(path, folder)) || !pathNameAppend(path, name))
                return false;
            const mzComStringC native = pathNameNative(path);
            if (native.length() == 0) return false;
            bool exists = false;
            if (WriteExclusive(attachment.getData(), native, exists)) {
                path_ = path;
                native_ = native;
                return true;
            }
            if (!exists) return false;
        }
        return false;
    }

    // Deletes the copy: through the path object, else directly. False when it stays.
    bool remove() {
        if (native_.length() == 0) return true;
        const bool removed = pathNameUnlink(path_) != 0 || DeleteFileW(native_.toStdWString().c_str());
        native_ = mzComStringC();
        return removed;
    }

    const mzComStringC& native() const { return native_; }

private:
    mzIDispatchC path_;
    mzComStringC native_;
};

} // namespace

mzComStringC attachmentBareName(const mzComStringC& name) {
    const std::u16string text = name.toStdWString();
    size_t start = 0;
    for (size_t i = 0; i < text.size(); ++i)
        if (IsSeparator(text[i])) start = i + 1;
    if (start == 0 && text.size() >= 2 && text[1] == u':') start = 2;
    const std::u16string bare = text.substr(start);
    if (bare.empty() || bare == u"." || bare == u"..") return mzComStringC();
    return Units(bare);
}

mzComStringC attachmentExtension(const mzComStringC& name) {
    const std::u16string text = name.toStdWString();
    size_t start = 0;
    for (size_t i = 0; i < text.size(); ++i)
        if (IsSeparator(text[i])) start = i + 1;
    const size_t dot = text.rfind(u'.');
    if (dot == std::u16string::npos || dot < start) return mzComStringC();
    return Units(text.substr(dot));
}

mzComStringC mAttachmentC::getIdent() const {
    return metaObjStrC(getChild("IDENT"), 0).getValue();
}

mzComStringC mAttachmentC::getMimeType() const {
    return metaObjStrC(getChild("MIMETYPE"), 0).getValue();
}

int32_t mAttachmentC::loadFile(const mzComStringC& path) const {
    mAttachmentDataC data = getData();
    return data.loadFile(path);
}

int32_t mAttachmentC::saveAs(const mzComStringC& target, const mzComStringC& formats) const {
    if (!getNode()) return kAttachmentFailed;
    if (attachmentExtension(getNameValue()).compare(attachmentExtension(target), 0) == 0)
        return getData().saveFile(target) ? kAttachmentWritten : kAttachmentFailed;
    temporaryCopyC copy;
    if (!copy.make(*this, target)) return kAttachmentFailed;
    const mzIDispatchC manager = createGeoFormatManager();
    mzComStringC rest = formats;
    bool converted = false;
    for (;;) {
        const mzComStringC part = rest.takeToken(mzComStringC(","));
        // An empty part ends the list: formats behind two commas in a row are not tried.
        if (part.length() == 0) break;
        if (geoFormatConvertFile(manager, copy.native(), target, part, mzComStringC())) {
            converted = true;
            break;
        }
    }
    const bool removed = copy.remove();
    return converted && removed ? kAttachmentConverted : kAttachmentFailed;
}

int32_t mAttachmentC::convertTo(const mzComStringC& target, const mzComStringC& format,
                                const mzComStringC& options) const {
    if (!getNode()) return kAttachmentFailed;
    temporaryCopyC copy;
    if (!copy.make(*this, target)) return kAttachmentFailed;
    const bool converted =
        geoFormatConvertFile(createGeoFormatManager(), copy.native(), target, format, options) != 0;
    const bool removed = copy.remove();
    return converted && removed ? kAttachmentConverted : kAttachmentFailed;
}

int32_t getAttachmentCount(const metaObjectVirtualDataBaseC& owner) {
    return owner.countChildren(mAttachmentC::tag());
}

mAttachmentC getAttachmentAt(const metaObjectVirtualDataBaseC& owner, int32_t index) {
    return mAttachmentC(owner.findChildByKeyNumber(index, mAttachmentC::tag()), 0);
}

mAttachmentC findAttachment(const metaObjectVirtualDataBaseC& owner, const mzComStringC& ident,
                            const mzComStringC& mimeType) {
    for (int32_t i = 0; i < getAttachmentCount(owner); ++i) {
        const mAttachmentC attachment = getAttachmentAt(owner, i);
        if (attachment.getIdent() != ident) continue;
        if (mimeType.length() == 0 || attachment.getMimeType().contains(mimeType, 1)) return attachment;
    }
    return mAttachmentC();
}

mzIDispatchC createGeoFormatManager() {
    return mzIDispatchC::create(kGeoFormatManagerClass);
}

mzIDispatchC createPathName() {
    return mzIDispatchC::create(kPathNameClass);
}

int32_t geoFormatConvertFile(const mzIDispatchC& manager, const mzComStringC& source,
                             const mzComStringC& target, const mzComStringC& format,
                             const mzComStringC& options) {
    mzComVariantArrayC arguments;
    arguments.append(mzComVariantC(source));
    arguments.append(mzComVariantC(target));
    arguments.append(mzComVariantC(format));
    arguments.append(mzComVariantC(options));
    return IntAnswer(manager, "convertFile", arguments);
}

int32_t pathNameAppend(const mzIDispatchC& path, const mzComStringC& text) {
    mzComVariantArrayC arguments;
    arguments.append(mzComVariantC(text));
    return IntAnswer(path, "append", arguments);
}

int32_t pathNameUnlink(const mzIDispatchC& path) {
    return IntAnswer(path, "unlink", mzComVariantArrayC());
}

mzComStringC pathNameExt(const mzIDispatchC& path) {
    return TextAnswer(path, "Ext");
}

mzComStringC pathNameNative(const mzIDispatchC& path) {
    return TextAnswer(path, "native");
}

mzComVariantC pathNameGetPath(const mzIDispatchC& path) {
    return PropertyObject(path, "Path");
}

mzComVariantC pathNameGetName(const mzIDispatchC& path) {
    return PropertyObject(path, "Name");
}

mzComStringC dispatchValueText(const mzComVariantC& value) {
    mzComPtrT<mzIDispatch> object;
    if (value.isDispatch() && value.getDispatch(object) == 0 && object) {
        mzComVariantC inner;
        if (mzIDispatchC(object).getDefaultProperty(inner) != 0) return mzComStringC();
        mzComStringC text;
        return inner.isString() && inner.toString(text) == 0 ? text : mzComStringC();
    }
    mzComStringC text;
    return value.isString() && value.toString(text) == 0 ? text : mzComStringC();
}
