#include "plugin/TviaCore/mzcomobjects.h"

#include "plugin/TviaCore/mzsync.h"
#include "plugin/TviaCore/runtime_singleton.h"

#include <cstdio>
#include <cstdlib>
#include <cxxabi.h>
#include <map>

// --- Identifier texts and unique identifiers

namespace {

int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// The module's counter of unique identifiers; the thread id keeps identifiers of two threads apart.
uint32_t g_uniqueCounter = 0;

} // namespace

void mzIIDS::toText(char* buffer) const noexcept {
    if (len == 0) {
        std::snprintf(buffer, kTextSize, "0000:%.31s", data);
        return;
    }
    const uint32_t n = len < 32 ? len : 32;
    std::snprintf(buffer, kTextSize, "%04x:", n);
    for (uint32_t i = 0; i < n; ++i)
        std::snprintf(buffer + 5 + 2 * i, 3, "%02x", static_cast<unsigned char>(data[i]));
}

void mzIIDS::toText(mzComStringC& text) const {
    char buffer[kTextSize];
    toText(buffer);
    text = buffer;
}

bool mzIIDS::fromText(const char* text) noexcept {
    if (!text) return false;
    size_t size = 0;
    while (text[size])
        ++size;
    *this = mzIIDS();
    if (size > 4 && text[0] == '0' && text[1] == '0' && text[2] == '0' && text[3] == '0' && text[4] == ':') {
        *this = mzIIDS(text + 5);
        return true;
    }
    if (size < 5 || text[4] != ':') return false;
    uint32_t count = 0;
    for (int i = 0; i < 4; ++i) {
        const int v = HexValue(text[i]);
        if (v < 0) return false;
        count = count * 16 + static_cast<uint32_t>(v);
    }
    if (count > 32) return false;
    for (uint32_t i = 0; i < count; ++i) {
        const size_t at = 5 + 2 * static_cast<size_t>(i);
        if (at + 1 >= size) return false;
        const int hi = HexValue(text[at]), lo = HexValue(text[at + 1]);
        if (hi < 0 || lo < 0) return false;
        data[i] = static_cast<char>(hi * 16 + lo);
    }
    len = count;
    return true;
}

bool mzIIDS::fromText(const mzComStringC& text) {
    return fromText(text.toUtf8().c_str());
}

uint32_t mzIIDS::makeUnique(const char* prefix, mzIIDS& out) {
    if (!prefix) prefix = "";
    size_t size = 0;
    while (prefix[size])
        ++size;
    if (size > 6) return 1;
    char text[64];
    int n = std::snprintf(text, sizeof text, "%3s:%8x:%8x:%4x", prefix, mzCurrentProcessId(),
                          mzCurrentThreadId(), g_uniqueCounter++);
    if (n > 32) n = 32;
    out = mzIIDS(text, static_cast<uint32_t>(n));
    return 0;
}

// --- Exceptions

mzComExceptionC::mzComExceptionC(const mzComStringC& category, const mzComStringC& message, int32_t code)
    : code_(code), message_(message), category_(category) {}

mzStatus mzComExceptionC::getCategory(mzComStringC& out) {
    out = category_;
    return mzStatusOk;
}

mzStatus mzComExceptionC::getMessage(mzComStringC& out) {
    out = message_;
    return mzStatusOk;
}

mzStatus mzComExceptionC::getInner(mzComPtrT<mzIException>& out) {
    out = inner_;
    return mzStatusOk;
}

mzStatus mzComExceptionC::appendInner(mzIUnknown* next) {
    if (mzComPtrT<mzIException> inner = inner_) return inner->appendInner(next);
    if (next) inner_ = mzComPtrT<mzIException>::queryFrom(next);
    return mzStatusOk;
}

mzStatus mzComExceptionC::getCode(int32_t& out) {
    out = code_;
    return mzStatusOk;
}

mzComPtrT<mzIException> mzComMakeException(const mzComStringC& category, const mzComStringC& message,
                                           mzIException* inner) {
    mzComPtrT<mzIException> made(new mzComExceptionC(category, message));
    if (inner) made->appendInner(inner);
    return made;
}

mzComPtrT<mzIException> mzComMakeException(const mzComStringC& category, const mzComStringC& message,
                                           int32_t code) {
    return mzComPtrT<mzIException>(new mzComExceptionC(category, message, code));
}

mzStatus mzComExceptionText(const mzComPtrT<mzIException>& exception, mzComStringC& out,
                            const mzComStringC& separator) {
    if (!exception) return mzStatusFailed;
    mzComStringC text;
    mzComPtrT<mzIException> current = exception;
    // A chain that comes back to an exception already written would never end.
    for (int guard = 0; current && guard < 4096; ++guard) {
        mzComStringC category, message;
        current->getCategory(category);
        current->getMessage(message);
        text += separator;
        text += category;
        text += separator;
        text += message;
        mzComPtrT<mzIException> inner;
        current->getInner(inner);
        current = inner;
    }
    out = text;
    return mzStatusOk;
}

mzComStringC mzComExceptionText(mzComPtrT<mzIException> exception, const mzComStringC& separator) {
    mzComStringC text;
    mzComExceptionText(exception, text, separator);
    return text;
}

// --- Type names

std::string demangledTypeName(const std::type_info& type) {
    int status = 0;
    char* text = abi::__cxa_demangle(type.name(), nullptr, nullptr, &status);
    std::string out = status == 0 && text ? text : type.name();
    std::free(text);
    return out;
}

std::string cleanTypeName(std::string_view name) {
    std::string text(name);
    for (const char* word : {"class ", "struct ", "const "}) {
        const std::string w(word);
        for (size_t at = text.find(w); at != std::string::npos; at = text.find(w, at))
            text.erase(at, w.size());
    }
    std::erase(text, ' ');
    const size_t colons = text.rfind("::");
    if (colons == std::string::npos) return text;
    const size_t angle = text.rfind('<', colons);
    if (angle == std::string::npos) return text.substr(colons + 2);
    text.erase(angle + 1, colons + 2 - (angle + 1));
    return text;
}

namespace {

class mzComTypeLookupCache {
public:
    mzComStringC find(const char* identity, bool& found) {
        mzSpinLockHolderC hold(lock_, true);
        auto it = names_.find(identity);
        found = it != names_.end();
        return found ? it->second : mzComStringC();
    }
    mzComStringC store(const char* identity, const std::type_info& type) {
        mzSpinLockHolderC hold(lock_, false);
        auto it = names_.find(identity);
        if (it == names_.end())
            it = names_.emplace(identity, mzComStringC(cleanTypeName(demangledTypeName(type)).c_str())).first;
        return it->second;
    }

private:
    mzSpinRWLockC lock_;
    std::map<const char*, mzComStringC> names_;
};

void DestroyTypeCache();
constinit mzRuntimeSingletonT<mzComTypeLookupCache> g_typeCache(kPriorityTypeNameCache, false,
                                                                DestroyTypeCache);
void DestroyTypeCache() {
    g_typeCache.destroy();
}

} // namespace

mzComStringC typeNameOf(const std::type_info& type) {
    mzComTypeLookupCache* cache = g_typeCache.instance();
    // The identity of a type is the address of its name text.
    const char* identity = type.name();
    bool found = false;
    mzComStringC name = cache->find(identity, found);
    return found ? name : cache->store(identity, type);
}
