#include "plugin/TviaCore/loader/proxy_args.h"

#include "plugin/TviaCore/mzcomobjects.h"

class proxyObjectC;

proxyAutoTypeCastC::~proxyAutoTypeCastC() {
    delete completion;
}

proxyArgumentListC::proxyArgumentListC(const mzComVariantArrayC& arguments) : count_(arguments.count()) {
    if (count_ < 0) count_ = 0;
    if (count_ == 0) return;
    auto* converters = static_cast<proxyAutoTypeCastC*>(
        ::operator new(sizeof(proxyAutoTypeCastC) * static_cast<size_t>(count_)));
    for (int32_t i = 0; i < count_; ++i)
        ::new (converters + i) proxyAutoTypeCastC(arguments.at(i));
    converters_ = std::unique_ptr<proxyAutoTypeCastC[], proxyConvertersDeleterS>(
        converters, proxyConvertersDeleterS{count_});
}

void proxyConvertersDeleterS::operator()(proxyAutoTypeCastC* converters) const {
    for (int32_t i = count; i-- > 0;)
        converters[i].~proxyAutoTypeCastC();
    ::operator delete(converters);
}

proxyArgumentListC::~proxyArgumentListC() = default;

proxyAutoTypeCastC& proxyArgumentListC::at(int32_t index) {
    current_ = index;
    if (index < 0 || index >= count_ || !converters_) raiseTypeCastError();
    return converters_[static_cast<size_t>(index)];
}

void proxyArgumentListC::toVariantArray(mzComVariantArrayC& out) const {
    mzComVariantArrayC array;
    array.resize(count_);
    for (int32_t i = 0; i < count_; ++i)
        array[i] = converters_[static_cast<size_t>(i)].value;
    out = array;
}

bool proxyArgumentListC::runCompletion(int32_t index) {
    if (index < 0 || index >= count_ || !converters_) return true;
    proxyAutoTypeCastC& c = converters_[static_cast<size_t>(index)];
    if (!c.completion) return true;
    const bool ok = c.completion->run();
    delete c.completion;
    c.completion = nullptr;
    return ok;
}

bool proxyArgumentListC::runCompletions() {
    for (int32_t i = 0; i < count_; ++i)
        if (!runCompletion(i)) return false;
    return true;
}

void proxyArgumentListC::release(int32_t* failedIndex) {
    int32_t failed = -1;
    for (int32_t i = 0; i < count_ && failed < 0; ++i)
        if (!runCompletion(i)) failed = i;
    converters_.reset();
    count_ = 0;
    if (failedIndex) *failedIndex = failed;
    if (failed >= 0) raiseTypeCastError();
}

void raiseTypeCastError() {
    throw proxyAutoTypeCastExceptionC{};
}

void raiseExecuteError(const mzComStringC& message, const mzComStringC& category, int32_t code) {
    throw proxyExecuteExceptionC{code, category, message};
}

void raiseExecuteComError(const mzComPtrT<mzIException>& exception, int32_t code) {
    throw proxyExecuteComExceptionC{code, exception};
}

mzComStringC proxyTypeDisplayName(const std::type_info& element) {
    if (element == typeid(int*) || element == typeid(int32_t*)) return "int";
    if (element == typeid(double*)) return "double";
    if (element == typeid(mzComStringC*)) return "string";
    if (element == typeid(mzComPtrT<mzIDispatch>*) || element == typeid(mzComPtrT<mzIUnknown>*) ||
        element == typeid(proxyObjectC**))
        return "object";
    if (element == typeid(proxyAutoTypeCastC**)) return "any";
    if (element == typeid(proxyAutoParaListC**)) return "list of any";
    return typeNameOf(element);
}

mzComStringC proxyAutoTypeCastC::toString(bool flag) const {
    mzComStringC text;
    if ((flag ? value.getString(text) : value.toString(text)) != mzStatusOk) raiseTypeCastError();
    return text;
}

int32_t proxyAutoTypeCastC::toInt(bool flag) const {
    int32_t number = 0;
    if (!flag && !value.isValid()) raiseTypeCastError();
    if (value.getInt(number) != mzStatusOk) raiseTypeCastError();
    return number;
}

mzComVariantArrayC proxyAutoTypeCastC::toVariantArray(bool flag) const {
    mzComVariantArrayC array;
    if ((flag ? value.getVariantArray(array) : value.toVariantArray(array)) != mzStatusOk)
        raiseTypeCastError();
    return array;
}
