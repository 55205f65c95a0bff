// A placement record as the catalog's dialog hands it to a strategy, for the placement tests and
// the strategies' fuzz target: its type, parameters by name and index (their values kept as they
// are, native values included) and its component path.
#pragma once

#include "plugin/TviaCore/mzcombase.h"
#include "plugin/TviaCore/mzcomstring.h"
#include "plugin/TviaCore/mzcomvariant.h"

#include <string>
#include <utility>
#include <vector>

namespace cadlinktest {

// A placement parameter that answers its name and its value as it is (native values included).
class placementParameterC : public mzComBaseImplT<mzIDispatch> {
public:
    placementParameterC(std::string name, mzComVariantC value)
        : name_(std::move(name)), value_(std::move(value)) {}
    mzStatus invokeByName(const mzComStringC& name, uint32_t, const mzComVariantArrayC&,
                          mzComVariantC& result, mzComPtrT<mzIException>&) override {
        const std::string method = name.toUtf8();
        if (method == "GetValue")
            result = value_;
        else if (method == "GetName")
            result = mzComVariantC(mzComStringC::fromUtf8(name_.c_str()));
        else
            return 1;
        return mzStatusOk;
    }

private:
    std::string name_;
    mzComVariantC value_;
};

// A placement record as the catalog's dialog hands it over: its type, parameters by name (an
// unknown name answers an empty value) and by index, and its component path (an index out of
// range fails).
class placementRecordC : public mzComBaseImplT<mzIDispatch> {
public:
    void add(const std::string& name, const mzComVariantC& value) {
        parameters.emplace_back(
            name, mzComPtrT<mzIDispatch>(static_cast<mzIDispatch*>(new placementParameterC(name, value))));
    }
    mzStatus invokeByName(const mzComStringC& name, uint32_t, const mzComVariantArrayC& args,
                          mzComVariantC& result, mzComPtrT<mzIException>&) override {
        const std::string method = name.toUtf8();
        int32_t index = -1;
        if (args.count() == 1) args.at(0).toInt(index);
        if (method == "GetType") {
            result = mzComVariantC(mzComStringC(type.c_str()));
        } else if (method == "GetParameterByName" && args.count() == 1) {
            mzComStringC key;
            args.at(0).toString(key);
            result = mzComVariantC();
            for (const auto& [n, p] : parameters)
                if (n == key.toUtf8()) result = mzComVariantC(p);
        } else if (method == "GetCountParameters") {
            result = mzComVariantC(static_cast<int32_t>(parameters.size()));
        } else if (method == "GetParameter" && index >= 0 &&
                   index < static_cast<int32_t>(parameters.size())) {
            result = mzComVariantC(parameters[static_cast<size_t>(index)].second);
        } else if (method == "GetCountComponentPathEntries") {
            result = mzComVariantC(static_cast<int32_t>(path.size()));
        } else if (method == "GetComponentPathEntry" && index >= 0 &&
                   index < static_cast<int32_t>(path.size())) {
            result = mzComVariantC(static_cast<int32_t>(path[static_cast<size_t>(index)]));
        } else {
            return 1;
        }
        return mzStatusOk;
    }
    std::string type;
    std::vector<std::pair<std::string, mzComPtrT<mzIDispatch>>> parameters;
    std::vector<int> path;
};

} // namespace cadlinktest
