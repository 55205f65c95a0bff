// The vector interface that crosses library borders: the receiving side fills or reads a list
// through ten virtual operations and never touches the sender's container or allocator.
#pragma once

#include <cstddef>
#include <stdexcept>
#include <utility>
#include <vector>

template <class T> class IqornVectorVisitor {
public:
    virtual void Begin() {}
    virtual void End() {}
    virtual void Visit(T* element) = 0;

protected:
    ~IqornVectorVisitor() = default;
};

// No virtual destructor: whoever made the concrete object destroys it.
template <class T> class IqornVector {
public:
    virtual void Clear() = 0;
    virtual void Reserve(size_t count) = 0;
    virtual void PushBack(const T& element) = 0;
    virtual size_t Size() const = 0;
    virtual const T& At(size_t index) const = 0;
    virtual T& At(size_t index) = 0;
    virtual const T& Element(size_t index) const = 0; // no range test
    virtual T& Element(size_t index) = 0;             // no range test
    virtual void ForEach(IqornVectorVisitor<T>& visitor) = 0;
    // Clears first unless keep; appends every element of the source; the source's size.
    virtual size_t Append(const IqornVector<T>& source, bool keep) = 0;

protected:
    ~IqornVector() = default;
};

// The operations over any std::vector-like storage; Self gives it through storage().
template <class T, class Interface, class Vector, class Self> class qornVectorOver : public Interface {
public:
    void Clear() override { items().clear(); }
    void Reserve(size_t count) override {
        if (count > items().max_size()) throw std::length_error("vector<T> too long");
        items().reserve(count);
    }
    // A copy of one of our own elements stays valid while the storage grows.
    void PushBack(const T& element) override {
        T copy = element;
        items().push_back(std::move(copy));
    }
    size_t Size() const override { return items().size(); }
    const T& At(size_t index) const override {
        if (index >= items().size()) throw std::out_of_range("invalid vector<T> subscript");
        return items()[index];
    }
    T& At(size_t index) override {
        if (index >= items().size()) throw std::out_of_range("invalid vector<T> subscript");
        return items()[index];
    }
    const T& Element(size_t index) const override { return items()[index]; }
    T& Element(size_t index) override { return items()[index]; }
    void ForEach(IqornVectorVisitor<T>& visitor) override {
        for (T& item : items())
            visitor.Visit(&item);
    }
    size_t Append(const IqornVector<T>& source, bool keep) override {
        if (!keep) Clear();
        const size_t n = source.Size();
        for (size_t i = 0; i < n; ++i)
            PushBack(source.Element(i));
        return n;
    }

    Vector& items() { return static_cast<Self*>(this)->storage(); }
    const Vector& items() const { return static_cast<const Self*>(this)->storage(); }

protected:
    ~qornVectorOver() = default;
};

// Over a vector of its own.
template <class T, class Interface = IqornVector<T>, class Vector = std::vector<T>>
class qornVector final : public qornVectorOver<T, Interface, Vector, qornVector<T, Interface, Vector>> {
public:
    Vector& storage() { return items_; }
    const Vector& storage() const { return items_; }

private:
    Vector items_;
};

// Over a vector that lives elsewhere.
template <class T, class Vector = std::vector<T>>
class qornVectorWrapper final
    : public qornVectorOver<T, IqornVector<T>, Vector, qornVectorWrapper<T, Vector>> {
public:
    explicit qornVectorWrapper(Vector& items) : items_(items) {}
    Vector& storage() { return items_; }
    const Vector& storage() const { return items_; }

private:
    Vector& items_;
};
