// A placement whose parameters by name answer a test's values, each parameter answering its value
// as it is (the framework's working objects keep no native values).
#pragma once

#include "TviaCadXchg/TviaCadXchgPlacement.h"
#include "libs/TviaCore/mzcomobjects.h"

#include <map>
#include <string>
#include <utility>

namespace placementtest {

class parameterStandInC : public mzComBaseImplT<mzIDispatch> {
public:
    explicit parameterStandInC(mzComVariantC value) : value_(std::move(value)) {}
    mzStatus invokeByName(const mzComStringC& name, uint32_t, const mzComVariantArrayC&,
                          mzComVariantC& result, mzComPtrT<mzIException>&) override {
        if (name.toUtf8() != "GetValue") return 1;
        result = value_;
        return mzStatusOk;
    }

private:
    mzComVariantC value_;
};

// An unknown name answers an empty value.
class placementStandInC : public mzComBaseImplT<mzIDispatch> {
public:
    mzStatus invokeByName(const mzComStringC& name, uint32_t, const mzComVariantArrayC& args,
                          mzComVariantC& result, mzComPtrT<mzIException>&) override {
        if (name.toUtf8() != "GetParameterByName" || args.count() != 1) return 1;
        mzComStringC key;
        args.at(0).toString(key);
        const auto found = values.find(key.toUtf8());
        const mzComPtrT<mzIDispatch> parameter(static_cast<mzIDispatch*>(
            new parameterStandInC(found == values.end() ? mzComVariantC() : found->second)));
        result = mzComVariantC(parameter);
        return mzStatusOk;
    }
    std::map<std::string, mzComVariantC> values;
};

} // namespace placementtest
