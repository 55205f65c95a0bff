// Owning pointers for the engine objects the scene tests make: a failing assertion leaks nothing.
// Kept apart from the model fixture, whose includers may have a ModelPtr of their own.
#pragma once

#include <memory>

class Model_;
class Object_;

namespace wq5test {

template <class T> struct Releaser {
    void operator()(T* p) const {
        if (p) p->Release();
    }
};
template <class T> using ReleasedPtr = std::unique_ptr<T, Releaser<T>>;
using ModelPtr = ReleasedPtr<Model_>;
using ObjectPtr = ReleasedPtr<Object_>;

} // namespace wq5test
