// The measurement proxy that the catalog's measuring dialog reaches as "iface.measure": the script
// methods, the dialog's callback handler, and the small progress-indicator calls of the same unit.
// The CAD side derives it and does the measuring.
#pragma once

#include "plugin/TviaCore/loader/mzcomdsp.h"
#include "plugin/TviaCore/loader/proxyobj.h"
#include "plugin/TviaCore/mzcomstring.h"
#include "plugin/TviaCore/mzcomvariant.h"

namespace TviaCadXchg {

class cadMeasureProxyC : public proxyObjectC {
public:
    cadMeasureProxyC() = default;
    ~cadMeasureProxyC() override;
    const proxyTypeDescriptorC* getStaticTypeInfo() const override { return staticTypeInfo(); }
    static const proxyTypeDescriptorC* staticTypeInfo();

    // The measuring itself; every status is 0 for success.
    virtual unsigned int measureDistanceChainStart(const mzComStringC& title, int minimumCount,
                                                   int maximumCount, int kind) = 0;
    virtual unsigned int measureEnd(mzComVariantC& result) = 0;
    virtual unsigned int measureAbort() = 0;
    virtual unsigned int measureConfigure() { return 0; }
    // Ask the dialog, through its handler, to lock or unlock its own interface; NX is not touched.
    // Failed calls are ignored. 0.
    virtual unsigned int LockUI();
    virtual unsigned int UnlockUI();

    // "MeasureCallbackUpdate"(first, second) of the handler read as int: 0 when that worked; 1
    // without a handler, or after showing the failed call's exception.
    unsigned int measureCallbackUpdate(mzComStringC first, mzComStringC second);
    // "GetProperty"(name) and "SetProperty"(name, value) of the handler; the call's status.
    unsigned int getHandlerProperty(const mzComStringC& name, mzComVariantC& value);
    unsigned int setHandlerProperty(const mzComStringC& name, const mzComVariantC& value);

    // The script methods' behaviour as members, with the same answers and errors.
    // A non-zero status raises "Error in measureDistanceChain"; otherwise 1.
    int scriptMeasureDistanceChainStart(const mzComStringC& title, int minimumCount, int maximumCount,
                                        int kind);
    // The subclass's result, whatever its status.
    mzComVariantC scriptMeasureEnd();
    // 1 when the operation answered 0, else 0.
    int scriptMeasureAbort();
    int scriptMeasureConfigure();
    // Keeps the object as the handler, replacing any earlier one. 1.
    int scriptMeasureCallbackHandlerSet(const mzIDispatchC& handler);

    const mzIDispatchC& callbackHandler() const { return handler_; }

private:
    mzIDispatchC handler_;
};

// A progress object of "progress.factory"'s "CreateProgress"(three numbers, the flag as 0 or 1);
// an empty object when the answer is no object.
mzIDispatchC createProgress(double first, double second, double third, bool flag);
// A marquee of "progress.factory"'s "CreateMarquee".
mzIDispatchC createMarquee();
// "SetRange" with one or two numbers, "SetText" with the text; the answers are not used.
void setProgressRange(const mzIDispatchC& progress, double range);
void setProgressRange(const mzIDispatchC& progress, double from, double to);
void setProgressText(const mzIDispatchC& progress, const mzComStringC& text);

} // namespace TviaCadXchg
