// The vector interface that crosses library borders: the receiving side fills or reads a list
// through ten virtual operations and never touches the sender's container or allocator.
#pragma once

#include <cstddef>
#include <stdexcept>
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

// Over a vector of its own.
template <class T, class Interface = IqornVector<T>, class Vector = std::vector<T>>
class qornVector final : public Interface {
public:
    void Clear() override { items_.clear(); }
    void Reserve(size_t count) override {
        if (count > items_.max_size()) throw std::length_error("vector<T> too long");
        items_.reserve(count);
    }
    // A copy of one of our own elements stays valid while the storage grows.
    void PushBack(const T& element) override {
        T copy = element;
        items_.push_back(std::move(copy));
    }
    size_t Size() const override { return items_.size(); }
    const T& At(size_t index) const override {
        if (index >= items_.size()) throw std::out_of_range("invalid vector<T> subscript");
        return items_[index];
    }
    T& At(size_t index) override {
        if (index >= items_.size()) throw std::out_of_range("invalid vector<T> subscript");
        return items_[index];
    }
    const T& Element(size_t index) const override { return items_[index]; }
    T& Element(size_t index) override { return items_[index]; }
    void ForEach(IqornVectorVisitor<T>& visitor) override {
        for (T& item : items_)
            visitor.Visit(&item);
    }
    size_t Append(const IqornVector<T>& source, bool keep) override {
        if (!keep) Clear();
        const size_t n = source.Size();
        for (size_t i = 0; i < n; ++i)
            PushBack(source.Element(i));
        return n;
    }

    Vector& items() { return items_; }
    const Vector& items() const { return items_; }

private:
    Vector items_;
};

// Over a vector that lives elsewhere.
template <class T, class Vector = std::vector<T>> class qornVectorWrapper final : public IqornVector<T> {
public:
    explicit qornVectorWrapper(Vector& items) : items_(items) {}
    void Clear() override { items_.clear(); }
    void Reserve(size_t count) override {
        if (count > items_.max_size()) throw std::length_error("vector<T> too long");
        items_.reserve(count);
    }
    void PushBack(const T& element) override {
        T copy = element;
        items_.push_back(std::move(copy));
    }
    size_t Size() const override { return items_.size(); }
    const T& At(size_t index) const override {
        if (index >= items_.size()) throw std::out_of_range("invalid vector<T> subscript");
        return items_[index];
    }
    T& At(size_t index) override {
        if (index >= items_.size()) throw std::out_of_range("invalid vector<T> subscript");
        return items_[index];
    }
    const T& Element(size_t index) const override { return items_[index]; }
    T& Element(size_t index) override { return items_[index]; }
    void ForEach(IqornVectorVisitor<T>& visitor) override {
        for (T& item : items_)
            visitor.Visit(&item);
    }
    size_t Append(const IqornVector<T>& source, bool keep) override {
        if (!keep) Clear();
        const size_t n = source.Size();
        for (size_t i = 0; i < n; ++i)
            PushBack(source.Element(i));
        return n;
    }

private:
    Vector& items_;
};
