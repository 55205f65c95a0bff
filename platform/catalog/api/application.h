// The running framework application as its clients reach it: the engine application object that
// engine operation 8 hands out, its message interfaces, the character-set converters, and the
// interface through which a script object of the framework carries a node of the meta tree.
#pragma once

#include "platform/catalog/api/dispatch.h"

#include <cstdint>

// The engine application object.
struct mzIComApplication : mzIUnknown {
    MZ_INTERFACE_ID(mzIComApplication)
    // The application's identity: name, version text, vendor text, interface folder, module name.
    /* 3 */ virtual mzStatus registerIdentity(const mzComStringC& name, const mzComStringC& version,
                                              const mzComStringC& vendor, const mzComStringC& interfaces,
                                              const mzComStringC& module) = 0;
    // Makes the object the framework's application object; flags 0 at registration, 128 when the
    // application terminates (the framework lets the object go).
    /* 4 */ virtual mzStatus setApplicationObject(const mzComPtrT<mzIDispatch>& object, uint32_t flags) = 0;
    /* 5 */ virtual mzStatus applicationOperation5() = 0;
    /* 6 */ virtual mzStatus applicationOperation6() = 0;
    // The framework object: signals are connected and loops run on it.
    /* 7 */ virtual mzStatus framework(mzComPtrT<mzIDispatch>& out) = 0;
    // Completes the application's initialisation; the argument is reserved (null).
    /* 8 */ virtual mzStatus completeInitialisation(void* reserved) = 0;
    // The parent window of the framework's dialogs.
    /* 9 */ virtual mzStatus setParentWindow(uint64_t window) = 0;

protected:
    ~mzIComApplication() = default;
};

// Operation 4 of mzIComApplication at termination.
constexpr uint32_t kApplicationTerminating = 128;

struct mzIComAppMessageIface : mzIUnknown {
    MZ_INTERFACE_ID(mzIComAppMessageIface)
    /* 3 */ virtual mzStatus showMessageBox(const mzComStringC& message, int32_t buttons, int32_t& reply) = 0;
    /* 4 */ virtual mzStatus showWindowMessage(const mzComStringC& message) = 0;

protected:
    ~mzIComAppMessageIface() = default;
};

struct mzIComAppMessageIfaceExt : mzIComAppMessageIface {
    MZ_INTERFACE_ID(mzIComAppMessageIfaceExt)
    // Shows an exception chain; the text is shown with it (may be empty).
    /* 5 */ virtual mzStatus showException(const mzComPtrT<mzIException>& exception,
                                           const mzComStringC& text) = 0;

protected:
    ~mzIComAppMessageIfaceExt() = default;
};

// A converter between two character sets. A text that crosses it carries one byte of the encoded
// text in each UTF-16 unit (0 to 255), in and out.
struct mzICharsetConverter : mzIUnknown {
    MZ_INTERFACE_ID(mzICharsetConverter)
    /* 3 */ virtual mzStatus converterOperation3() = 0;
    // 0 when the whole input was converted; the output is left alone otherwise.
    /* 4 */ virtual mzStatus convert(const mzComStringC& input, mzComStringC& output) = 0;

protected:
    ~mzICharsetConverter() = default;
};

// The converter factory; its class identifier is its interface identifier.
struct mzICharsetFactory : mzIUnknown {
    MZ_INTERFACE_ID(mzICharsetFactory)
    /* 3 */ virtual mzStatus factoryOperation3() = 0;
    /* 4 */ virtual mzStatus factoryOperation4() = 0;
    // 1 when a set is unknown.
    /* 5 */ virtual mzStatus createConverter(const mzComStringC& from, const mzComStringC& to,
                                             mzComPtrT<mzICharsetConverter>& out) = 0;

protected:
    ~mzICharsetFactory() = default;
};

struct metaTreeNodeS;

// A script object that stands for a node of the meta tree.
struct prxMetaBaseI : mzIUnknown {
    MZ_INTERFACE_ID(prxMetaBaseI)
    /* 3 */ virtual mzStatus getNode(metaTreeNodeS** node, int32_t reserved) = 0;
    /* 4 */ virtual mzStatus setNode(metaTreeNodeS* node, int32_t flag) = 0;

protected:
    ~prxMetaBaseI() = default;
};
