#include "framework/expr/scope.h"

#include "framework/util/drawing_helpers.h"

#include <array>
#include <cctype>
#include <cstring>

namespace {

constexpr uint32_t kBuckets = 211;

uint32_t HashName(const char* name, size_t length) {
    uint32_t h = 0;
    for (size_t i = 0; i < length; ++i) {
        h = (h << 4) + static_cast<uint32_t>(static_cast<int32_t>(static_cast<signed char>(name[i])));
        const uint32_t g = h & 0xF0000000u;
        if (g != 0) h = h ^ g ^ (g >> 24);
    }
    return h % kBuckets;
}

struct FunctionRecord {
    void* userData = nullptr;
    QBValueFunctionProc valueFunction = nullptr;
    QBTextFunctionProc textFunction = nullptr;
    int32_t minArgs = 0;
    int32_t maxArgs = 0;
};

struct NameEntry {
    int32_t offset;
    int32_t length;
    int32_t next; // 1-based entry number of the next name in the bucket, 0 at the end
};

class CQBScopeImpl final : public CQBScope {
public:
    explicit CQBScopeImpl(CQBScopeImpl* parent) : parent_(parent) {
        if (parent_) parent_->AddRef();
        heads_.fill(0);
    }

    int32_t AddRef() override { return ++references_; }
    int32_t Release() override {
        const int32_t left = --references_;
        if (left == 0) delete this;
        return left;
    }

    CQBScope* CreateChildScope() override {
        auto* child = new CQBScopeImpl(this);
        child->AddRef();
        return child;
    }

    CQBValueReference* Lookup(const char* name) override;
    bool HasName(const char* name) override { return name && Find(name, std::strlen(name)) >= 0; }

    void AddTextFunction(const char* name, void* userData, QBTextFunctionProc function, int32_t minArgs,
                         int32_t maxArgs) override {
        functions_.push_back({userData, nullptr, function, minArgs, maxArgs});
        AddValue(name, QBValue::Function(static_cast<int32_t>(functions_.size() - 1)));
    }
    void AddValueFunction(const char* name, void* userData, QBValueFunctionProc function) override {
        functions_.push_back({userData, function, nullptr, 0, 0});
        AddValue(name, QBValue::Function(static_cast<int32_t>(functions_.size() - 1)));
    }
    void AddDouble(const char* name, double value) override { AddValue(name, QBValue::Double(value)); }
    void AddFloat(const char* name, float value) override { AddValue(name, QBValue::Float(value)); }
    void AddInt(const char* name, int32_t value) override { AddValue(name, QBValue::Int(value)); }

    bool AddValue(const char* name, const QBValue& value) override {
        const int32_t number = Enter(name ? name : "");
        if (values_.size() < static_cast<size_t>(number - 1)) values_.resize(static_cast<size_t>(number - 1));
        values_.push_back(value);
        return true;
    }

    // For the references: the value of an entry, and the function record of a Function value.
    QBValue& ValueAt(int32_t index) { return values_[static_cast<size_t>(index)]; }
    const FunctionRecord* RecordOf(const QBValue& value) const {
        if (value.type != QBValueFunction || value.function < 0 ||
            static_cast<size_t>(value.function) >= functions_.size())
            return nullptr;
        return &functions_[static_cast<size_t>(value.function)];
    }

private:
    ~CQBScopeImpl() override {
        if (parent_) parent_->Release();
    }

    int32_t Enter(const char* name) {
        const size_t length = std::strlen(name);
        const auto offset = static_cast<int32_t>(text_.size());
        for (size_t i = 0; i < length; ++i)
            text_.push_back(static_cast<char>(std::toupper(static_cast<unsigned char>(name[i]))));
        text_.push_back('\0');
        const uint32_t bucket = HashName(text_.data() + offset, length);
        entries_.push_back({offset, static_cast<int32_t>(length), heads_[bucket]});
        heads_[bucket] = static_cast<int32_t>(entries_.size());
        return heads_[bucket];
    }

    // The 0-based value index of the newest entry of the name, -1 when absent.
    int32_t Find(const char* name, size_t length) const {
        for (int32_t number = heads_[HashName(name, length)]; number != 0;) {
            const NameEntry& entry = entries_[static_cast<size_t>(number - 1)];
            if (static_cast<size_t>(entry.length) == length &&
                std::memcmp(text_.data() + entry.offset, name, length) == 0)
                return number - 1;
            number = entry.next;
        }
        return -1;
    }

    int32_t references_ = 0;
    CQBScopeImpl* parent_;
    std::vector<char> text_;
    std::array<int32_t, kBuckets> heads_;
    std::vector<NameEntry> entries_;
    std::vector<QBValue> values_;
    std::vector<FunctionRecord> functions_;
};

class CQBValueReferenceImpl final : public CQBValueReference {
public:
    CQBValueReferenceImpl(CQBScopeImpl* scope, int32_t index) : scope_(scope), index_(index) {
        scope_->AddRef();
    }

    int32_t AddRef() override {
        scope_->AddRef();
        return ++references_;
    }
    int32_t Release() override {
        scope_->Release();
        const int32_t left = --references_;
        if (left == 0) delete this;
        return left;
    }
    CQBScope* GetScope() override { return scope_; }
    void SetDouble(double value) override { SetValue(QBValue::Double(value)); }
    void SetFloat(float value) override { SetValue(QBValue::Float(value)); }
    void SetInt(int32_t value) override { SetValue(QBValue::Int(value)); }
    void SetValue(const QBValue& value) override { scope_->ValueAt(index_) = value; }
    void GetValue(QBValue* value) override {
        if (value) *value = scope_->ValueAt(index_);
    }
    int32_t GetInt() override { return Get<int32_t>(&QBValueToInt); }
    float GetFloat() override { return Get<float>(&QBValueToFloat); }
    double GetDouble() override { return Get<double>(&QBValueToDouble); }
    bool GetBool() override {
        bool out = false;
        QBValueToBool(scope_->ValueAt(index_), &out);
        return out;
    }
    bool IsFunction() override {
        const QBValue& v = scope_->ValueAt(index_);
        return v.type == QBValueFunction && v.function >= 0;
    }
    bool CallValueFunction(const QBValue* argument, QBValue* result) override {
        const FunctionRecord* record = scope_->RecordOf(scope_->ValueAt(index_));
        if (!record || !record->valueFunction) return false;
        return record->valueFunction(record->userData, argument, result);
    }
    bool IsValueFunction() override {
        const FunctionRecord* record = scope_->RecordOf(scope_->ValueAt(index_));
        return record && record->valueFunction;
    }
    bool IsKeyword() override {
        const QBValue& v = scope_->ValueAt(index_);
        return v.type == QBValueFunction && v.function < 0;
    }
    bool GetArgumentRange(int32_t* minArgs, int32_t* maxArgs) override {
        const FunctionRecord* record = scope_->RecordOf(scope_->ValueAt(index_));
        if (!record) return false;
        const bool value = record->valueFunction != nullptr;
        if (minArgs) *minArgs = value ? 1 : record->minArgs;
        if (maxArgs) *maxArgs = value ? 1 : record->maxArgs;
        return true;
    }
    bool CallTextFunction(CQBScope* scope, const std::vector<std::string>& arguments,
                          QBValue* result) override {
        const FunctionRecord* record = scope_->RecordOf(scope_->ValueAt(index_));
        if (!record || !record->textFunction) return false;
        return record->textFunction(record->userData, scope, arguments, result);
    }

private:
    ~CQBValueReferenceImpl() override = default;

    // The named value as a number; a Bool reads as 1 or 0.
    template <typename T> T Get(bool (*convert)(const QBValue&, T*)) {
        const QBValue& v = scope_->ValueAt(index_);
        if (v.type == QBValueBool) return static_cast<T>(v.b ? 1 : 0);
        T out = 0;
        convert(v, &out);
        return out;
    }

    int32_t references_ = 1;
    CQBScopeImpl* scope_;
    int32_t index_;
};

CQBValueReference* CQBScopeImpl::Lookup(const char* name) {
    if (!name) return nullptr;
    const size_t length = std::strlen(name);
    for (CQBScopeImpl* scope = this; scope; scope = scope->parent_) {
        const int32_t index = scope->Find(name, length);
        if (index >= 0) return new CQBValueReferenceImpl(scope, index);
    }
    return nullptr;
}

} // namespace

CQBScope* CreateExpressionScope() {
    auto* scope = new CQBScopeImpl(nullptr);
    scope->AddRef();
    static constexpr struct {
        UINT text;
        int32_t keyword;
    } kKeywords[] = {{54052, kKeywordNot}, {54053, kKeywordAnd}, {54054, kKeywordOr}};
    for (const auto& keyword : kKeywords) {
        std::string text;
        // Without the language library the keywords are simply absent.
        if (persistence::util::LoadResourceText(keyword.text, text) && !text.empty())
            scope->AddValue(text.c_str(), QBValue::Function(keyword.keyword));
    }
    return scope;
}
