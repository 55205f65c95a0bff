#include "plugin/TviaCore/string_receivers.h"

#include "plugin/TviaCore/mzcomstring.h"

#include <utility>

mzStatus mzIByteReceiverImpl::receive(const char* data, int32_t count) {
    if (data && count > 0) collected.append(data, static_cast<size_t>(count));
    return mzStatusOk;
}

mzStatus mzIWCharReceiverImpl::receive(const char16_t* data, int32_t count) {
    if (data && count > 0) collected.append(data, static_cast<size_t>(count));
    return mzStatusOk;
}

namespace {

template <class Receiver, class Deliver> auto Collect(Deliver deliver) {
    // The counted pointer holds the receiver's only reference; its release destroys it.
    Receiver* receiver = new Receiver;
    mzComPtrT<mzIUnknown> held(static_cast<mzComBaseC*>(receiver));
    deliver(receiver);
    // Moved out: the receiver goes with held, and a copy would allocate once more for a long text.
    return std::move(receiver->collected);
}

} // namespace

std::string mzComStringC::toStdString() const {
    return Collect<mzIByteReceiverImpl>(
        [&](mzIByteReceiver* r) { getStringService()->toLocal8Bit(handle_, r); });
}

std::string mzComStringC::toAscii() const {
    return Collect<mzIByteReceiverImpl>([&](mzIByteReceiver* r) { getStringService()->toAscii(handle_, r); });
}

std::string mzComStringC::toUtf8() const {
    return Collect<mzIByteReceiverImpl>([&](mzIByteReceiver* r) { getStringService()->toUtf8(handle_, r); });
}

std::string mzComStringC::toEncoded(void* codec) const {
    return Collect<mzIByteReceiverImpl>(
        [&](mzIByteReceiver* r) { getStringService()->toEncoded(handle_, codec, r); });
}

std::u16string mzComStringC::toStdWString() const {
    return Collect<mzIWCharReceiverImpl>(
        [&](mzIWCharReceiver* r) { getStringService()->toWChar(handle_, r); });
}

_bstr_t mzComStringC::toBstr() const {
    const std::u16string units =
        Collect<mzIWCharReceiverImpl>([&](mzIWCharReceiver* r) { getStringService()->toBstr(handle_, r); });
    // Up to the first zero unit, as SysAllocString copies.
    return _bstr_t(units.c_str());
}
