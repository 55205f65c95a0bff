// The converter's profile: an ini file read and written the way the application framework's
// profile calls do (integers as decimal text, texts as they are). Reals are kept as "%G" texts.
#pragma once

#include <string>

class SettingsProfile {
public:
    explicit SettingsProfile(std::string file) : file_(std::move(file)) {}

    const std::string& File() const { return file_; }

    // The stored integer, or the default when the key is missing or empty.
    int GetInt(const char* section, const char* key, int defaultValue) const;
    // The stored text, or the default when the key is missing.
    std::string GetString(const char* section, const char* key, const std::string& defaultValue) const;
    // Keeps the current value when the key is missing, empty or does not begin with a number.
    float GetReal(const char* section, const char* key, float currentValue) const;

    // Writes create the file's folder when it is missing; false when the value could not be stored.
    bool WriteInt(const char* section, const char* key, int value);
    bool WriteString(const char* section, const char* key, const std::string& value);
    bool WriteReal(const char* section, const char* key, float value);

private:
    bool EnsureFolder();

    std::string file_;
    bool folderChecked_ = false;
};

// The folder and base name of the converter's files.
constexpr char kConverterAppName[] = "WQ5Converter";

// The per-user profile: the application data folder, "WQ5Converter", "WQ5Converter.ini". Empty when
// the application data folder cannot be told.
std::string DefaultConverterProfileFile();

// "%G" in the "C" locale, whatever the process locale says.
std::string FormatProfileReal(float value);
// The leading decimal real of the text ("C" locale, blanks before it skipped); false when the text
// does not begin with a number.
bool ParseProfileReal(const std::string& text, float* value);
