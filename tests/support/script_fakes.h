// Script objects for the binding tests: a C++ fake that answers chosen method names with chosen
// values or errors and records every call, in order, with its arguments.
#pragma once

#include "plugin/TviaCore/mzcombase.h"
#include "plugin/TviaCore/mzcomobjects.h"
#include "plugin/TviaCore/mzcomvariant.h"

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace wq5test {

class RecordingFake : public mzComDispatchBaseC {
public:
    using Handler = std::function<mzComVariantC(const mzComVariantArrayC& arguments)>;
    struct Failure {
        std::string source;
        std::string description;
    };

    // The method answers the value.
    RecordingFake& answer(const std::string& method, const mzComVariantC& value) {
        handlers_[method] = [value](const mzComVariantArrayC&) { return value; };
        return *this;
    }
    RecordingFake& on(const std::string& method, Handler handler) {
        handlers_[method] = std::move(handler);
        return *this;
    }
    // The method fails with an exception of the source and description.
    RecordingFake& raise(const std::string& method, const std::string& source,
                         const std::string& description) {
        failures_[method] = {source, description};
        return *this;
    }

    // The method fails without recording an exception.
    RecordingFake& failQuietly(const std::string& method) {
        quiet_.push_back(method);
        return *this;
    }

    mzStatus invokeByName(const mzComStringC& name, uint32_t flags, const mzComVariantArrayC& arguments,
                          mzComVariantC& result, mzComPtrT<mzIException>& exception) override {
        const std::string method = name.toUtf8();
        log.push_back(method);
        lastArguments = arguments;
        lastFlags = flags;
        if (auto f = failures_.find(method); f != failures_.end()) {
            exception = mzComMakeException(mzComStringC::fromUtf8(f->second.source.c_str()),
                                           mzComStringC::fromUtf8(f->second.description.c_str()));
            return 1;
        }
        for (const std::string& q : quiet_)
            if (q == method) return 1;
        auto h = handlers_.find(method);
        if (h == handlers_.end()) {
            exception = mzComMakeException(mzComStringC("Dispatch Call"),
                                           mzComStringC::fromUtf8(("no method " + method).c_str()));
            return 4;
        }
        result = h->second(arguments);
        return 0;
    }

    // Drops the answers and the last arguments, which may hold the fake's own object: a test that
    // hands the fake to itself breaks the cycle so.
    void forget() {
        handlers_.clear();
        failures_.clear();
        quiet_.clear();
        lastArguments = mzComVariantArrayC();
    }

    std::vector<std::string> log;
    mzComVariantArrayC lastArguments;
    uint32_t lastFlags = 0;

private:
    std::map<std::string, Handler> handlers_;
    std::map<std::string, Failure> failures_;
    std::vector<std::string> quiet_;
};

// A new fake held by a dispatch pointer; raw stays valid while the pointer holds it.
inline mzComPtrT<mzIDispatch> MakeFake(RecordingFake** raw) {
    auto* fake = new RecordingFake;
    *raw = fake;
    return mzComPtrT<mzIDispatch>(static_cast<mzIDispatch*>(fake));
}

} // namespace wq5test
