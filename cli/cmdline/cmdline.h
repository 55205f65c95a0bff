// Typed command-line parameters: each parameter knows its name, whether it is required, how to
// recognise and parse its argument, how to describe itself in the usage text and where its value
// goes. Options begin with "/" or "-", are recognised without regard to case and carry their value
// after ":"; other arguments are taken in order by the positional parameters. A word beginning with
// "/" is an option only when it names one of the parser's options: "/x.dae" is a file in the root
// folder.
#pragma once

#include <memory>
#include <string>
#include <vector>

// Parser results.
enum CmdLineResult : int {
    kCmdLineOk = 0,
    kCmdLineMissing = 2,  // too few arguments, or a required parameter not given
    kCmdLineUnknown = 4,  // an argument that no parameter takes
    kCmdLineBadValue = 5, // an option without a name, or a value that is missing or not readable
    kCmdLineRefused = 6,  // a parameter that refused the argument
};

class CCmdLineParameter {
public:
    CCmdLineParameter(bool required, std::string description)
        : required_(required), description_(std::move(description)) {}
    virtual ~CCmdLineParameter() = default;
    CCmdLineParameter(const CCmdLineParameter&) = delete;
    CCmdLineParameter& operator=(const CCmdLineParameter&) = delete;

    // value is null when the option has none.
    virtual bool MatchesOption(const std::string& name, const std::string* value, bool isLast) {
        return false;
    }
    virtual int ParseOption(const std::string& name, const std::string* value, bool isLast) {
        return kCmdLineRefused;
    }
    virtual bool MatchesPositional(const std::string& text, bool isLast) { return false; }
    virtual int ParsePositional(const std::string& text, bool isLast) { return kCmdLineRefused; }
    // The name, in brackets when the parameter is optional and bracketOptional is set.
    virtual bool GetUsageName(std::string& out, bool bracketOptional) const;
    virtual bool GetUsageDescription(std::string& out) const { return GetDescription(out); }
    virtual bool GetName(std::string& out) const { return false; }
    // The whole description text; false when it is empty.
    virtual bool GetDescription(std::string& out) const;
    // Stores the value in its target, when there is one.
    virtual void Apply() {}

    bool IsRequired() const { return required_; }
    bool IsGiven() const { return given_; }
    bool IsValid() const { return valid_; }

protected:
    const std::string& DescriptionText() const { return description_; }
    bool required_;
    std::string description_;
    bool given_ = false;
    bool valid_ = false;
};

// An option "/name" or "-name", with or without ":value".
class CCmdLineParamFlag : public CCmdLineParameter {
public:
    CCmdLineParamFlag(std::string name, bool required, std::string description)
        : CCmdLineParameter(required, std::move(description)), name_(std::move(name)) {}

    bool MatchesOption(const std::string& name, const std::string* value, bool isLast) override;
    int ParseOption(const std::string& name, const std::string* value, bool isLast) override;
    bool GetName(std::string& out) const override;

    // Whether the option takes its argument with or without a value.
    virtual bool AcceptsValue(bool present) const = 0;
    virtual int ParseValue(const std::string* value) = 0;

private:
    std::string name_;
};

// An option whose value is a decimal real number; a value is required, and text that is not
// wholly a finite number is refused (an angle of "abc" would otherwise silently become 0).
class CCmdLineParamFloatVal : public CCmdLineParamFlag {
public:
    CCmdLineParamFloatVal(std::string name, double* target, bool required, std::string description)
        : CCmdLineParamFlag(std::move(name), required, std::move(description)), target_(target) {}
    bool AcceptsValue(bool present) const override { return present; }
    int ParseValue(const std::string* value) override;
    void Apply() override {
        if (target_) *target_ = value_;
    }
    double Value() const { return value_; }

private:
    double* target_;
    double value_ = 0;
};

// An option that takes an optional decimal integer: without a value it becomes TrueValue (the
// option given as the usage shows it, "/P", switches it on), with one it becomes TrueValue when the
// integer is not 0 and FalseValue otherwise; a value that is no integer is an error.
template <class T, int TrueValue, int FalseValue> class CCmdLineParamFNumVal : public CCmdLineParamFlag {
public:
    CCmdLineParamFNumVal(std::string name, T* target, bool required, std::string description)
        : CCmdLineParamFlag(std::move(name), required, std::move(description)), target_(target) {}
    bool AcceptsValue(bool) const override { return true; }
    int ParseValue(const std::string* value) override;
    void Apply() override {
        if (target_) *target_ = value_;
    }

private:
    T* target_;
    T value_ = static_cast<T>(FalseValue);
};

// The leading decimal integer of text as "%d" reads it; false when there is none.
bool ScanDecimalInteger(const std::string& text, long long* value);
// The whole text as a finite decimal real number ("30", "-2.5", "1e2"); false for anything else,
// an empty text, trailing characters, infinities and NaN included.
bool ReadDecimalReal(const char* text, double* value);

template <class T, int TrueValue, int FalseValue>
int CCmdLineParamFNumVal<T, TrueValue, FalseValue>::ParseValue(const std::string* value) {
    if (!value) {
        value_ = static_cast<T>(TrueValue);
        return kCmdLineOk;
    }
    long long n = 0;
    if (!ScanDecimalInteger(*value, &n)) return kCmdLineBadValue;
    value_ = static_cast<T>(n != 0 ? TrueValue : FalseValue);
    return kCmdLineOk;
}

// Base of the positional parameters.
class CCmdLineParamNoFlag : public CCmdLineParameter {
public:
    using CCmdLineParameter::CCmdLineParameter;
};

// A positional text. Its description holds two lines: the name, then what it is.
class CCmdLineParamNFString : public CCmdLineParamNoFlag {
public:
    CCmdLineParamNFString(std::string* target, bool required, std::string description)
        : CCmdLineParamNoFlag(required, std::move(description)), target_(target) {}

    bool MatchesPositional(const std::string& text, bool isLast) override { return !given_; }
    int ParsePositional(const std::string& text, bool isLast) override;
    bool GetName(std::string& out) const override;
    bool GetDescription(std::string& out) const override;
    void Apply() override {
        if (target_) *target_ = text_;
    }

private:
    std::string* target_;
    std::string text_;
};

class CommandLineParser {
public:
    // The arguments of the program, its name first.
    CommandLineParser(int argc, const char* const* argv) : argc_(argc), argv_(argv) {}

    CCmdLineParamNFString* AddString(std::string* target, bool required, std::string description);
    CCmdLineParamFloatVal* AddFloat(std::string name, double* target, bool required, std::string description);
    CCmdLineParamFNumVal<bool, 1, 0>* AddBool(std::string name, bool* target, bool required,
                                              std::string description);

    // One of the CmdLineResult values.
    int Parse();
    // Stores the values of the parameters that were given and are valid.
    void Apply();
    // The usage text for the program name (without folder and extension).
    std::string Usage(const std::string& programName) const;
    // After a failed Parse: what was wrong, naming the argument ("unknown option -Q:1").
    const std::string& Problem() const { return problem_; }

    const std::vector<std::unique_ptr<CCmdLineParameter>>& Parameters() const { return parameters_; }

private:
    template <class P> P* Add(std::unique_ptr<P> parameter);

    int argc_;
    const char* const* argv_;
    std::vector<std::unique_ptr<CCmdLineParameter>> parameters_;
    std::string problem_;
};

// Whether an argument has the form of an option: it begins with "/" or "-", and its name (the text
// before the first ":") holds no path separator. The second rule keeps absolute paths such as
// "/tmp/a.3ds" positional on systems whose paths begin with "/"; the parser also takes a "/" word
// that names none of its options as positional.
bool IsOptionArgument(const std::string& argument);

// The file name of a path without folder and extension.
std::string ProgramBaseName(const std::string& path);
// The running program's name without folder and extension.
std::string RunningProgramName();
