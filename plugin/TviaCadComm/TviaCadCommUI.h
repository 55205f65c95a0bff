// The framework's user-interface services: the working dialog, the framework menu with its entry
// lists and entries, the file-open dialog, the parent window of framework dialogs, the about box,
// the help, message boxes and the translation of resource texts. Each operation reaches a framework
// object by name and calls it by name; failures are shown through displayLastInvokeException where
// this says so and are otherwise results (empty texts, false, empty wrappers). Nothing raises.
#pragma once

#include "plugin/TviaCadComm/TviaCadComm.h"

#include <cstdint>

namespace TviaCadComm {

// The source of the user-interface services' trace records.
inline constexpr char kTraceFileUI[] = "TviaCadComm\\TviaCadCommUI";

// "iface.menuservice"; empty after "failed to retrieve iface.menuservice" (40000).
mzIDispatchC getMenuService();

// The framework's working dialog, fetched from "iface.commservice" when the wrapper is made. The
// destructor hides it; calls on a wrapper whose construction failed fail and are shown.
class workingDialogC : public mzComApiPtrT<mzIDispatchC> {
public:
    workingDialogC();
    ~workingDialogC() override;
    workingDialogC(const workingDialogC&) = default;
    workingDialogC& operator=(const workingDialogC&) = delete;
    void show(const mzComStringC& text) const;
    void hide() const;
};

// One menu entry; each getter reads the property of its name, with the default when it cannot be
// read ("" for texts, 0 for the key, false for the separator), and shows nothing.
class cadIfaceUIEntryC : public mzComApiPtrT<mzIDispatchC> {
public:
    using mzComApiPtrT<mzIDispatchC>::mzComApiPtrT;
    cadIfaceUIEntryC() = default;
    mzComStringC getDisplayText() const;
    mzComStringC getDisplayShortText() const;
    mzComStringC getHelpText() const;
    mzComStringC getSmallIcon() const;
    mzComStringC getLargeIcon() const;
    mzComStringC getExtraLargeIcon() const;
    mzComStringC getParent() const;
    mzComStringC getCallback() const;
    int32_t getKey() const;
    bool isSeparator() const;

private:
    mzComStringC text(const char* property) const;
};

// A list of menu entries, numbered as the framework numbers them.
class cadIfaceUIEntriesC : public mzComApiPtrT<mzIDispatchC> {
public:
    using mzComApiPtrT<mzIDispatchC>::mzComApiPtrT;
    cadIfaceUIEntriesC() = default;
    // 0 when the count cannot be read.
    int32_t count() const;
    // Empty when the answer holds no object.
    cadIfaceUIEntryC item(int index) const;
};

// The framework menu.
class cadIfaceUIC : public mzComApiPtrT<mzIDispatchC> {
public:
    using mzComApiPtrT<mzIDispatchC>::mzComApiPtrT;
    cadIfaceUIC() = default;
    // Runs the entry inside the API context; false after the failure was shown.
    bool executeMenuItem(int index) const;
    // Whether the framework allows the entry in the context word ("app", "part", "asm"); false
    // after a shown failure, and false without a message for an answer that is no boolean.
    bool testMenuItem(int index, const mzComStringC& context) const;
    // The entries of an environment ("" the menu, "app", "toolbar", "context"); empty after a
    // shown failure.
    cadIfaceUIEntriesC getMenuListForEnvironment(const mzComStringC& environment) const;
    // The framework's answers as texts; "" when an answer is no text. Nothing is shown.
    mzComStringC getMenuName() const;
    mzComStringC getToolbarName() const;
    mzComStringC getMenuSmallIcon() const;
    mzComStringC getMenuLargeIcon() const;
    mzComStringC getMenuExtraLargeIcon() const;
    mzComStringC getToolbarSmallIcon() const;
    mzComStringC getToolbarLargeIcon() const;
    mzComStringC getToolbarExtraLargeIcon() const;

private:
    mzComStringC answerText(const char* method) const;
};

// The framework menu, fetched ("GetMenu", "Open") inside the API context on the first call that
// succeeds and kept until the component server stops; empty after a shown failure, and the next
// call tries again.
cadIfaceUIC getCadIfaceUI();

// "openFileDialog"(first, second, third) of "iface.commservice": the chosen text; "" on failure.
mzComStringC openFileDialog(const mzComStringC& first, const mzComStringC& second, const mzComStringC& third);
// Hands the window to the engine application object as the parent of framework dialogs; false
// when the engine or its application object cannot be had.
bool setUIParentWindow(uint64_t window);
bool showAbout();
bool showHelp(const mzComStringC& text);
// The value as a text; "" when it has no text form.
mzComStringC variantToString(const mzComVariantC& value);

// Appends the text as a string value; the array.
mzComVariantArrayC& appendTextArgument(mzComVariantArrayC& array, const mzComStringC& text);
// The method's answer for one or two text arguments, as it came (empty after a failure); no status,
// no message.
mzComVariantC invokeWithTextArgs(const mzIDispatchC& object, const mzComStringC& method,
                                 const mzComStringC& a);
mzComVariantC invokeWithTextArgs(const mzIDispatchC& object, const mzComStringC& method,
                                 const mzComStringC& a, const mzComStringC& b);

// --- Message boxes and translation

// "ShowMessageBox"(first, second, third, fourth) of "iface.commservice"; nothing is examined.
void showMessageBox(const mzComStringC& first, const mzComStringC& second, const mzComStringC& third,
                    const mzComStringC& fourth);
// The CAD assistant's confirmation dialog "ConfirmUI" with the six properties; the user's answer,
// "" on any failure. Each failure is written at 40000 and nothing is shown.
mzComStringC showVLTMessageBox(const mzComStringC& title, const mzComStringC& text,
                               const mzComStringC& dialogType, const mzComStringC& iconType,
                               const mzComStringC& informativeText, const mzComStringC& detailedText);
// The resource text or message identifier in the user's language, as the framework translates it
// for the module; where the framework has no text (it answers the identifier, or fails, which is
// shown), the plug-in's own translation catalogue gives it.
mzComStringC translateResourceText(const mzComStringC& input,
                                   const mzComStringC& module = vorOruModuleName());

} // namespace TviaCadComm
