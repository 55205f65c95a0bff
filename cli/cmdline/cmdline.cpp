#include "cli/cmdline/cmdline.h"

#include "platform/win32/modules.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

bool EqualNoCase(const std::string& a, const std::string& b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}

// The description column: names of up to 12 characters put it at column 14.
constexpr int kDescriptionColumn = 13;

} // namespace

bool CCmdLineParameter::GetUsageName(std::string& out, bool bracketOptional) const {
    std::string name;
    if (!GetName(name)) return false;
    out = (!required_ && bracketOptional) ? "[" + name + "]" : name;
    return true;
}

bool CCmdLineParameter::GetDescription(std::string& out) const {
    if (description_.empty()) return false;
    out = description_;
    return true;
}

bool CCmdLineParamFlag::MatchesOption(const std::string& name, const std::string*, bool) {
    return EqualNoCase(name, name_);
}

int CCmdLineParamFlag::ParseOption(const std::string& name, const std::string* value, bool isLast) {
    if (!MatchesOption(name, value, isLast)) return kCmdLineRefused;
    given_ = true;
    if (!AcceptsValue(value != nullptr)) return kCmdLineBadValue;
    const int result = ParseValue(value);
    valid_ = result == kCmdLineOk;
    return result;
}

bool CCmdLineParamFlag::GetName(std::string& out) const {
    out = "/" + name_;
    return true;
}

int CCmdLineParamFloatVal::ParseValue(const std::string* value) {
    if (!value || !ReadDecimalReal(value->c_str(), &value_)) return kCmdLineBadValue;
    return kCmdLineOk;
}

bool ReadDecimalReal(const char* text, double* value) {
    if (!text) return false;
    // Only decimal forms: strtod would also take hexadecimal numbers and leading blanks.
    for (const char* c = text; *c; ++c)
        if (!std::isdigit(static_cast<unsigned char>(*c)) && !std::strchr("+-.eE", *c)) return false;
    char* end = nullptr;
    const double read = std::strtod(text, &end);
    if (end == text || *end != '\0' || !std::isfinite(read)) return false;
    *value = read;
    return true;
}

bool ScanDecimalInteger(const std::string& text, long long* value) {
    size_t i = 0;
    while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i])))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    if (i >= text.size() || !std::isdigit(static_cast<unsigned char>(text[i]))) return false;
    long long n = 0;
    bool nonZero = false;
    for (; i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])); ++i) {
        nonZero = nonZero || text[i] != '0';
        if (n < 1000000000000LL) n = n * 10 + (text[i] - '0');
    }
    // Huge numbers keep only their sign and that they are not zero.
    if (nonZero && n == 0) n = 1;
    *value = negative ? -n : n;
    return true;
}

int CCmdLineParamNFString::ParsePositional(const std::string& text, bool isLast) {
    if (!MatchesPositional(text, isLast)) return kCmdLineRefused;
    text_ = text;
    given_ = valid_ = true;
    return kCmdLineOk;
}

bool CCmdLineParamNFString::GetName(std::string& out) const {
    const std::string& d = DescriptionText();
    if (d.empty()) return false;
    out = d.substr(0, d.find('\n'));
    return true;
}

bool CCmdLineParamNFString::GetDescription(std::string& out) const {
    const std::string& d = DescriptionText();
    const size_t line = d.find('\n');
    if (line == std::string::npos) return false;
    out = d.substr(line + 1);
    return true;
}

template <class P> P* CommandLineParser::Add(std::unique_ptr<P> parameter) {
    P* raw = parameter.get();
    parameters_.push_back(std::move(parameter));
    return raw;
}

CCmdLineParamNFString* CommandLineParser::AddString(std::string* target, bool required,
                                                    std::string description) {
    return Add(std::make_unique<CCmdLineParamNFString>(target, required, std::move(description)));
}

CCmdLineParamFloatVal* CommandLineParser::AddFloat(std::string name, double* target, bool required,
                                                   std::string description) {
    return Add(
        std::make_unique<CCmdLineParamFloatVal>(std::move(name), target, required, std::move(description)));
}

CCmdLineParamFNumVal<bool, 1, 0>* CommandLineParser::AddBool(std::string name, bool* target, bool required,
                                                             std::string description) {
    return Add(std::make_unique<CCmdLineParamFNumVal<bool, 1, 0>>(std::move(name), target, required,
                                                                  std::move(description)));
}

bool IsOptionArgument(const std::string& argument) {
    if (argument.empty() || (argument[0] != '/' && argument[0] != '-')) return false;
    const std::string rest = argument.substr(1);
    return rest.substr(0, rest.find(':')).find_first_of("/\\") == std::string::npos;
}

int CommandLineParser::Parse() {
    const auto required =
        std::count_if(parameters_.begin(), parameters_.end(), [](const auto& p) { return p->IsRequired(); });
    problem_.clear();
    if (required >= argc_) {
        problem_ = "too few arguments";
        return kCmdLineMissing;
    }

    for (int i = 1; i < argc_; ++i) {
        const std::string argument = argv_[i] ? argv_[i] : "";
        const bool isLast = i == argc_ - 1;
        int result = kCmdLineUnknown;
        CCmdLineParameter* taker = nullptr;
        bool option = IsOptionArgument(argument);
        std::string name, valueText;
        const std::string* value = nullptr;
        if (option) {
            const std::string rest = argument.substr(1);
            const size_t colon = rest.find(':');
            name = rest.substr(0, colon);
            if (colon != std::string::npos) valueText = rest.substr(colon + 1);
            value = valueText.empty() ? nullptr : &valueText;
            for (auto& parameter : parameters_) {
                if (!name.empty() && parameter->MatchesOption(name, value, isLast)) {
                    taker = parameter.get();
                    break;
                }
            }
            // Paths begin with "/" here: a "/" word that is none of the options is a file.
            option = taker || argument[0] == '-';
        }
        if (option) {
            if (name.empty()) {
                problem_ = "an option without a name: " + argument;
                return kCmdLineBadValue;
            }
            if (taker) result = taker->ParseOption(name, value, isLast);
        } else {
            for (auto& parameter : parameters_) {
                if (parameter->MatchesPositional(argument, isLast)) {
                    result = parameter->ParsePositional(argument, isLast);
                    break;
                }
            }
        }
        if (result != kCmdLineOk) {
            problem_ = !option                     ? "unexpected argument " + argument
                       : result == kCmdLineUnknown ? "unknown option " + argument
                       : result == kCmdLineBadValue
                           ? (value ? "a value that cannot be read: " : "a value is needed: ") + argument
                           : "refused: " + argument;
            return result;
        }
    }
    for (const auto& parameter : parameters_) {
        if (parameter->IsRequired() && !parameter->IsGiven()) {
            std::string name;
            parameter->GetName(name);
            problem_ = name + " is missing";
            return kCmdLineMissing;
        }
    }
    return kCmdLineOk;
}

void CommandLineParser::Apply() {
    for (auto& parameter : parameters_)
        if (parameter->IsGiven() && parameter->IsValid()) parameter->Apply();
}

std::string CommandLineParser::Usage(const std::string& programName) const {
    std::string synopsis;
    std::string details;
    for (const auto& parameter : parameters_) {
        std::string name;
        if (parameter->GetUsageName(name, true)) synopsis += " " + name;
    }
    for (const auto& parameter : parameters_) {
        std::string name;
        std::string description;
        if (!parameter->GetUsageName(name, false) || !parameter->GetUsageDescription(description)) continue;
        const int width = std::max<int>(kDescriptionColumn - static_cast<int>(name.size()), 1);
        details += name + std::string(static_cast<size_t>(width), ' ') + description + "\n";
    }
    return programName + " " + synopsis + "\n" + details + "\n";
}

std::string ProgramBaseName(const std::string& path) {
    const size_t slash = path.find_last_of("\\/");
    std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    const size_t dot = name.rfind('.');
    if (dot != std::string::npos && dot > 0) name.erase(dot);
    return name;
}

std::string RunningProgramName() {
    char path[MAX_PATH * 4];
    const DWORD n = GetModuleFileNameA(nullptr, path, sizeof path);
    if (n == 0 || n >= sizeof path) return {};
    return ProgramBaseName(path);
}
